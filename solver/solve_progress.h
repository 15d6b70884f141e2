// SolveProgress: the progress display of one solve, and a silent one for running headless.
#pragma once

#include <string>

namespace trellan {

// The figures behind one report, for displays that show them instead of the message.
struct ProgressFigures {
  // What the message counts, at the moment of the report.
  int count = 0;
  // How many moves from the start the positions being stored or expanded are, or from a goal
  // when `to_goal`; -1 for a search that keeps no depth.
  int depth = -1;
  bool to_goal = false;
};

// A solver calls Open once at its start, then any number of reports (SetFigures, SetMessage,
// SetPercent, PollCancel, in that order), then Close once on every way out, exceptions included.
class SolveProgress {
 public:
  virtual ~SolveProgress() = default;
  // Shows the display with an empty message and percent 0; the application takes no commands.
  virtual void Open() = 0;
  // What the coming message counts; a display that shows only the message ignores it.
  virtual void SetFigures(const ProgressFigures&) {}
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
