// A DocumentHost for tests: answers as the test scripts it and logs its calls in order.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/document_host.h"

namespace trellan::testing {

// What the progress display of the next solves does.
enum class ProgressBehaviour {
  kSilent,
  // Asks to cancel at the solver's first report.
  kCancel,
  // Fails to allocate when it opens, before the solver has emptied the path.
  kOutOfMemoryAtOpen,
  // Fails to allocate at the solver's first report.
  kOutOfMemory,
};

// Pauses, message boxes and the progress display behave as the fields below script them. Every
// call the document makes is logged in order as an event, except the creation of the progress
// display and its reports: "UpdateAllViews", "MessageBox <text>", "BeginDemonstration",
// "DrawViewNow <draw_note()>", "Pause <ms>", "EndDemonstration", "Progress Open",
// "Progress Close".
class ScriptedHost : public DocumentHost {
 public:
  void UpdateAllViews() override;
  void MessageBox(const std::string& text) override;
  void BeginDemonstration() override;
  void DrawViewNow() override;
  bool Pause(int milliseconds) override;
  void EndDemonstration() override;
  std::unique_ptr<SolveProgress> CreateSolveProgress() override;

  // How many events equal `event`.
  int Count(const std::string& event) const;
  // The texts of the message boxes, in order.
  std::vector<std::string> Messages() const;

  std::vector<std::string> events;
  ProgressBehaviour progress = ProgressBehaviour::kSilent;
  // Called while a message box is up, before MessageBox returns, with its text.
  std::function<void(const std::string&)> on_message_box = [](const std::string&) {};
  // Called at each progress report of a solve, before the display answers as scripted.
  std::function<void()> on_report = [] {};
  // The user asks to stop during this many-th pause from now (1 for the next one); 0 never.
  int stop_at_pause = 0;
  // What a DrawViewNow event records of the document at that moment.
  std::function<std::string()> draw_note = [] { return std::string(); };
};

}  // namespace trellan::testing
