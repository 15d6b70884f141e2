// The progress of trellan-cli solve on a terminal, and Ctrl+C as its cancel request.
#pragma once

#include <csignal>
#include <ostream>
#include <string>

#include "solver/solve_progress.h"

namespace trellan::cli {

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

// Draws the report as one line that rewrites itself ("<message> <percent>%") on `err` when
// `live`, and removes it on Close; answers PollCancel from TakeInterrupt.
class TerminalProgress : public SolveProgress {
 public:
  TerminalProgress(std::ostream& err, bool live) : err_(err), live_(live) {}

  void Open() override {}
  void SetMessage(const std::string& text) override { message_ = text; }
  void SetPercent(int percent) override;
  bool PollCancel() override;
  void Close() override;

  // Whether a PollCancel answered true: the solve ended because the user asked.
  bool Cancelled() const { return cancelled_; }

 private:
  std::ostream& err_;
  bool live_;
  bool drawn_ = false;
  bool cancelled_ = false;
  std::string message_;
};

}  // namespace trellan::cli
