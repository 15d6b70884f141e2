// A SolveProgress that records every call, and can cancel or fail at a chosen report.
#pragma once

#include <new>
#include <string>
#include <vector>

#include "solver/solve_progress.h"

namespace trellan::testing {

class RecordingProgress : public SolveProgress {
 public:
  // Calls in order: "Open", "message <text>", "percent <n>", "poll", "Close".
  std::vector<std::string> calls;
  // 1-based report whose PollCancel answers true; 0 for none.
  int cancel_at_report = 0;
  // 1-based report whose SetPercent throws std::bad_alloc; 0 for none.
  int fail_at_report = 0;
  // Off: only the counts below are kept, so the display allocates nothing during a solve.
  bool record = true;

  void Open() override {
    ++opens_;
    Record("Open");
  }
  void SetMessage(const std::string& text) override {
    ++reports_;
    if (record) Record("message " + text);
  }
  void SetPercent(int percent) override {
    if (record) Record("percent " + std::to_string(percent));
    if (reports_ == fail_at_report) throw std::bad_alloc();
  }
  bool PollCancel() override {
    Record("poll");
    return reports_ == cancel_at_report;
  }
  void Close() override {
    ++closes_;
    Record("Close");
  }

  int Opens() const { return opens_; }
  int Reports() const { return reports_; }
  int Closes() const { return closes_; }
  // The display was closed last of all: nothing reached it after Close.
  bool ClosedLast() const { return last_was_close_; }

 private:
  void Record(const std::string& call) {
    last_was_close_ = call == "Close";
    if (record) calls.push_back(call);
  }

  int opens_ = 0;
  int reports_ = 0;
  int closes_ = 0;
  bool last_was_close_ = false;
};

}  // namespace trellan::testing
