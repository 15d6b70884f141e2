// AnalyzeSpace: every position reachable from a layout, and how far each one is from a goal.
#pragma once

#include <cstdint>
#include <vector>

#include "model/state.h"
#include "solver/big_count.h"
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
  // The most moves from the start to a reachable position, and how many positions lie exactly
  // that far (0 and 1 when no move leaves the start).
  int farthest_from_start = 0;
  std::int64_t farthest_from_start_positions = 0;
  // Entry d: how many reachable positions need exactly d moves to reach a goal, for d from 0
  // to farthest; empty when no goal is reachable.
  std::vector<std::int64_t> distance_counts;
  // How many different move sequences of the fewest moves lead from the start to a goal (a
  // move being the pair of positions it joins): 0 when no goal is reachable, 1 when the start
  // is at the goal; counted also where `moves` is -1 for lying beyond the optimal solver's
  // last layer.
  BigCount shortest_solutions;
  // With FarthestList::kEvery, every position counted in farthest_positions, in LessThan order;
  // else empty.
  std::vector<state> all_farthest;
};

// Whether AnalyzeSpace lists every farthest position or gives only the least.
enum class FarthestList { kLeast, kEvery };

// Explores from `start`, first put into canonical order in place, with the moves that
// ContinuousMove selects. Reports progress like the solvers, every PROGRESS_INTERVAL positions
// handled; returns false, with `analysis` incomplete, when PollCancel asks to stop. The
// display is opened and closed as in a solve, also when a failed allocation leaves by
// exception.
// REQUIRES: a valid layout with its target placed.
bool AnalyzeSpace(state& start, SpaceAnalysis& analysis, SolveProgress& progress,
                  FarthestList list = FarthestList::kLeast);

}  // namespace trellan
