// The frame every search runs in: canonical start, progress display, and for a solve the empty
// path and the statistics.
#pragma once

#include "model/state.h"
#include "solver/progress_report.h"
#include "solver/solution_path.h"
#include "solver/solve_progress.h"
#include "solver/solve_stats.h"

namespace trellan {

// Sorts `start`, opens `progress` and runs run(start, reporter), returning what it returns. The
// display is closed exactly once on every way out, after the run has released its storage.
template <typename Run>
auto InProgressFrame(state& start, SolveProgress& progress, Run&& run) {
  start.SortBlocks();
  ProgressSession session(progress);
  ProgressReporter reporter(progress);
  return run(static_cast<const state&>(start), reporter);
}

// In InProgressFrame, empties `path` and runs
// `search(start, path, reporter, counted)`, which returns whether it stored a solution in `path`.
// The display is closed exactly once on every way out, after the search has released its
// storage; `path` is empty unless the result is true, also when the search throws. `stats`, when
// given, receives what the search counted.
template <typename Search>
bool RunSearch(state& start, SolutionPath& path, SolveProgress& progress, SolveStats* stats,
               Search search) {
  return InProgressFrame(start, progress, [&](const state& sorted, ProgressReporter& reporter) {
    SolveStats counted;
    path.Clear();
    bool solved = false;
    try {
      solved = search(sorted, path, reporter, counted);
    } catch (...) {
      path.Clear();
      throw;
    }
    if (!solved) path.Clear();
    if (stats != nullptr) *stats = counted;
    return solved;
  });
}

}  // namespace trellan
