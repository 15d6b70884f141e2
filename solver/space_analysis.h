// AnalyzeSpace: every position reachable from a layout, and how far each one is from a goal.
#pragma once

#include <cstdint>

#include "model/state.h"
#include "solver/solve_progress.h"

namespace trellan {

// The figures of one search space. Positions are canonical, the same when the solvers take
// them for the same; distances are counted in moves of one form, along the directed graph of
// moves (a move cannot always be undone).
struct SpaceAnalysis {
  // Reachable from the start, the start included.
  std::int64_t positions = 0;
  // Of those, how many have the target at the goal.
  std::int64_t goal_positions = 0;
  // The length of a shortest solution from the start, as OptimalSolve finds it; -1 for none.
  int moves = -1;
  // The most moves that a reachable position which can reach a goal needs to reach one; -1
  // when no goal is reachable.
  int farthest = -1;
  // How many reachable positions need exactly `farthest` moves, and the least of them in
  // LessThan order (canonical; zeroed when farthest is -1).
  std::int64_t farthest_positions = 0;
  state farthest_example;
  // Reachable positions from which no goal can be reached.
  std::int64_t dead_positions = 0;
};

// Explores from `start`, first put into canonical order in place, with the moves that
// ContinuousMove selects. Reports progress like the solvers, every PROGRESS_INTERVAL positions
// handled; returns false, with `analysis` incomplete, when PollCancel asks to stop. The
// display is opened and closed as in a solve, also when a failed allocation leaves by
// exception.
// REQUIRES: a valid layout with its target placed.
bool AnalyzeSpace(state& start, SpaceAnalysis& analysis, SolveProgress& progress);

}  // namespace trellan
