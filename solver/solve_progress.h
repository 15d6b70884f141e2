// SolveProgress: the progress display of one solve, and a silent one for running headless.
#pragma once

#include <string>

namespace trellan {

// A solver calls Open once at its start, then any number of reports (SetMessage, SetPercent,
// PollCancel, in that order), then Close once on every way out, exceptions included.
class SolveProgress {
 public:
  virtual ~SolveProgress() = default;
  // Shows the display with an empty message and percent 0; the application takes no commands.
  virtual void Open() = 0;
  // Replaces the message line (UTF-8).
  virtual void SetMessage(const std::string& text) = 0;
  // Processes pending user-interface events, then shows `percent` (0..100).
  virtual void SetPercent(int percent) = 0;
  // Processes pending events, then returns whether cancel was asked since the last call.
  virtual bool PollCancel() = 0;
  // Removes the display and gives the application its commands back.
  virtual void Close() = 0;
};

// No display; never cancels.
class SilentProgress : public SolveProgress {
 public:
  void Open() override {}
  void SetMessage(const std::string&) override {}
  void SetPercent(int) override {}
  bool PollCancel() override { return false; }
  void Close() override {}
};

}  // namespace trellan
