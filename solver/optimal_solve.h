// OptimalSolve: layered breadth-first search; finds a shortest solution within 4999 moves.
#pragma once

#include "model/state.h"
#include "solver/solution_path.h"
#include "solver/solve_progress.h"
#include "solver/solve_stats.h"

namespace trellan {

inline constexpr int LAYER_LIMIT = 5000;

// Searches from `start`, which is first put into canonical order in place. A start already at
// the goal gives a path of that one position. Fills `path` and returns true on success; false
// with `path` empty when no solution within LAYER_LIMIT - 1 moves exists or the user cancels at
// a report. Progress and allocation failures as for QuickSolve; `stats` as there, its count being
// the successors examined that failed the goal test.
// REQUIRES: a valid layout with its target placed.
bool OptimalSolve(state& start, SolutionPath& path, SolveProgress& progress,
                  SolveStats* stats = nullptr);

}  // namespace trellan
