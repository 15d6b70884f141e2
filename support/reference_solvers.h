// The plain solvers: full positions in ordered sets, successors from GetSuccessors. Tests check
// the fast solvers against them and the benchmarks measure against them; nothing ships them.
#pragma once

#include "model/state.h"
#include "solver/solution_path.h"
#include "solver/solve_progress.h"
#include "solver/solve_stats.h"

namespace trellan::reference {

// Same contracts as trellan::QuickSolve and trellan::OptimalSolve.
bool QuickSolve(state& start, SolutionPath& path, SolveProgress& progress,
                SolveStats* stats = nullptr);
bool OptimalSolve(state& start, SolutionPath& path, SolveProgress& progress,
                  SolveStats* stats = nullptr);

}  // namespace trellan::reference
