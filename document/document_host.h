// DocumentHost: everything the document needs from the outside, and nothing more.
#pragma once

#include <memory>
#include <string>

#include "solver/solve_progress.h"

namespace trellan {

// The desktop shell implements this; tests implement it with a recording fake.
class DocumentHost {
 public:
  virtual ~DocumentHost() = default;
  // Asks every view to repaint on its next paint cycle.
  virtual void UpdateAllViews() = 0;
  // A message box owned by the view: the application title as caption, an OK button, no icon.
  // Returns when the user has closed it. `text` is UTF-8 and may hold "\n".
  virtual void MessageBox(const std::string& text) = 0;
  // The automatic demonstration: BeginDemonstration, then DrawViewNow and Pause only, then
  // EndDemonstration, whether it ran to its last step or was stopped. In between the user's
  // input to the program is ignored, except the request to stop.
  virtual void BeginDemonstration() = 0;
  // Draws the view from the document at once, without waiting for a paint cycle.
  virtual void DrawViewNow() = 0;
  // Holds the drawing for `milliseconds`. Returns false, possibly early, once the user has asked
  // the demonstration to stop, in this pause or before it.
  virtual bool Pause(int milliseconds) = 0;
  virtual void EndDemonstration() = 0;
  // The progress display for one solve; it lives until the solver returns.
  virtual std::unique_ptr<SolveProgress> CreateSolveProgress() = 0;
};

}  // namespace trellan
