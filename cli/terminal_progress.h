// The progress of trellan-cli solve on a terminal, and Ctrl+C as its cancel request.
#pragma once

#include <csignal>
#include <ostream>
#include <string>

#include "solver/solve_progress.h"

namespace trellan::cli {

// Back to the start of the line, and the line erased: how every progress line redraws itself.
inline constexpr const char* kClearLine = "\r\033[K";

// Marks a cancel request; what the SIGINT handler does. Async-signal-safe.
void RequestInterrupt();
// Whether a cancel request is pending; forgets it.
bool TakeInterrupt();

// Routes SIGINT to RequestInterrupt while it lives, then puts the previous handler back.
class InterruptGuard {
 public:
  InterruptGuard();
  ~InterruptGuard();
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;

 private:
  void (*previous_)(int);
};

// Draws each report's figures as one line that rewrites itself on `err` when `live` ("90112
// positions examined, 57 moves from the start"), and removes it on Close; answers PollCancel
// from TakeInterrupt. The dialog's message and percent are not shown: the percent falls back
// each time its scale doubles, which reads as going backwards.
class TerminalProgress : public SolveProgress {
 public:
  TerminalProgress(std::ostream& err, bool live) : err_(err), live_(live) {}

  // The line for one report's figures.
  static std::string Line(const ProgressFigures& figures);

  void Open() override {}
  void SetFigures(const ProgressFigures& figures) override { figures_ = figures; }
  void SetMessage(const std::string&) override {}
  void SetPercent(int) override;
  bool PollCancel() override;
  void Close() override;

  // Whether a PollCancel answered true: the solve ended because the user asked.
  bool Cancelled() const { return cancelled_; }

 private:
  std::ostream& err_;
  bool live_;
  bool drawn_ = false;
  bool cancelled_ = false;
  ProgressFigures figures_;
};

}  // namespace trellan::cli
