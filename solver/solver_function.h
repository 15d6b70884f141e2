// SolverFunction: the signature QuickSolve and OptimalSolve share, for callers that pick one.
#pragma once

#include "model/state.h"
#include "solver/solution_path.h"
#include "solver/solve_progress.h"
#include "solver/solve_stats.h"

namespace trellan {

// Solves from `start` into `path`, reporting to `progress`; see quick_solve.h and
// optimal_solve.h for the contract both keep.
using SolverFunction = bool (*)(state& start, SolutionPath& path, SolveProgress& progress,
                                SolveStats* stats);

}  // namespace trellan
