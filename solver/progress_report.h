// The progress report both solvers make every PROGRESS_INTERVAL counted positions.
#pragma once

#include <string>

#include "solver/solve_progress.h"

namespace trellan {

inline constexpr int PROGRESS_INTERVAL = 8192;
inline constexpr int PROGRESS_SCALE = 20000;

// The report texts: "已经检查了<count>个状态..." and "已经检查了<layer>层、<count>个状态...".
std::string QuickMessage(int count);
std::string OptimalMessage(int layer, int count);

// Keeps the progress scale of one run; the percent falls back each time the scale doubles.
class ProgressReporter {
 public:
  explicit ProgressReporter(SolveProgress& progress) : progress_(progress) {}

  // Whether `count` calls for a report.
  static bool Due(int count) { return count % PROGRESS_INTERVAL == 0; }
  // The first count above `count` that calls for a report.
  static int NextDue(int count) { return (count / PROGRESS_INTERVAL + 1) * PROGRESS_INTERVAL; }
  // Adds `n`, at most PROGRESS_INTERVAL, to `count`. Where that passes a count due, the count
  // stops there for report(count), a Report; when it asks to cancel, Advance returns true with
  // `count` left at the report. Inlined: the searches count every successor.
  template <typename MakeReport>
  [[gnu::always_inline]] static bool Advance(int& count, int n, MakeReport&& report) {
    const int next = count + n;
    const int due = NextDue(count);
    if (next < due) {
      count = next;
      return false;
    }
    count = due;
    if (report(count)) return true;
    count = next;
    return false;
  }
  // SetFigures, SetMessage, the scale doubled at most once, SetPercent with figures.count,
  // PollCancel. Returns true when the user asked to cancel.
  bool Report(const std::string& message, const ProgressFigures& figures);

 private:
  SolveProgress& progress_;
  int scale_ = PROGRESS_SCALE;
};

// Opens the display on construction and closes it on destruction, so that every way out of a
// solve, an exception included, closes it exactly once.
class ProgressSession {
 public:
  explicit ProgressSession(SolveProgress& progress) : progress_(progress) { progress_.Open(); }
  ~ProgressSession() { progress_.Close(); }
  ProgressSession(const ProgressSession&) = delete;
  ProgressSession& operator=(const ProgressSession&) = delete;

 private:
  SolveProgress& progress_;
};

}  // namespace trellan
