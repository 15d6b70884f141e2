// The live progress line and the SIGINT handling of trellan-cli solve.
#include "cli/terminal_progress.h"

namespace trellan::cli {

namespace {

// Turns Ctrl+C into a polled cancel request and keeps one progress line up to date. The signal
// handler only sets this flag, and PollCancel collects it through TakeInterrupt. SetFigures merely
// stores the figures; the next SetPercent draws them, so they must be set first.
volatile std::sig_atomic_t interrupted = 0;

extern "C" void OnInterrupt(int) { RequestInterrupt(); }

}  // namespace

void RequestInterrupt() { interrupted = 1; }

bool TakeInterrupt() {
  const bool was = interrupted != 0;
  interrupted = 0;
  return was;
}

InterruptGuard::InterruptGuard() : previous_(std::signal(SIGINT, OnInterrupt)) {}

InterruptGuard::~InterruptGuard() {
  // SIG_ERR means the handler was not installed, so there is nothing to put back.
  if (previous_ != SIG_ERR) std::signal(SIGINT, previous_);
}

std::string TerminalProgress::Line(const ProgressFigures& figures) {
  std::string line = std::to_string(figures.count) + " positions examined";
  if (figures.depth >= 0) {
    line += ", " + std::to_string(figures.depth) + (figures.depth == 1 ? " move" : " moves") +
            (figures.to_goal ? " from a goal" : " from the start");
  }
  return line;
}

void TerminalProgress::SetPercent(int) {
  if (!live_) return;
  err_ << kClearLine << Line(figures_) << std::flush;
  drawn_ = true;
}

bool TerminalProgress::PollCancel() {
  const bool asked = TakeInterrupt();
  // Stays true once set, because TakeInterrupt has already cleared the request and later polls may
  // answer false.
  cancelled_ = cancelled_ || asked;
  return asked;
}

void TerminalProgress::Close() {
  if (drawn_) err_ << kClearLine << std::flush;
  drawn_ = false;
}

}  // namespace trellan::cli
