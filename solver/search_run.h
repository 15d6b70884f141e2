// The frame every solve runs in: canonical start, progress display, empty path, statistics.
#pragma once

#include "model/state.h"
#include "solver/progress_report.h"
#include "solver/solution_path.h"
#include "solver/solve_progress.h"
#include "solver/solve_stats.h"

namespace trellan {

// Sorts `start`, opens `progress`, empties `path` and runs
// `search(start, path, reporter, counted)`, which returns whether it stored a solution in `path`.
// The display is closed exactly once on every way out, after the search has released its
// storage; `path` is empty unless the result is true, also when the search throws. `stats`, when
// given, receives what the search counted.
template <typename Search>
bool RunSearch(state& start, SolutionPath& path, SolveProgress& progress, SolveStats* stats,
               Search search) {
  start.SortBlocks();
  ProgressSession session(progress);
  ProgressReporter reporter(progress);
  SolveStats counted;
  path.Clear();
  bool solved = false;
  try {
    solved = search(static_cast<const state&>(start), path, reporter, counted);
  } catch (...) {
    path.Clear();
    throw;
  }
  if (!solved) path.Clear();
  if (stats != nullptr) *stats = counted;
  return solved;
}

}  // namespace trellan
