// The plain survey: every placement of a set of pieces on the board, their whole graph of moves
// in memory, every figure read off it. Tests check the product's survey against it; nothing
// ships it.
#pragma once

#include <cstdint>
#include <vector>

#include "model/state.h"

namespace trellan::reference {

// The size of a block, in columns and rows.
struct Shape {
  int width;
  int height;
};

// One position with the fewest moves it needs to reach a goal position.
struct RatedPosition {
  state position;
  int moves;
};

struct SurveyFigures {
  // Canonical positions of the pieces on the board: a position is counted once however its
  // same-shaped blocks are numbered.
  std::int64_t positions = 0;
  // Those with the target at the goal.
  std::int64_t goal_positions = 0;
  // Those from which some sequence of moves reaches a goal position.
  std::int64_t solvable_positions = 0;
  // Classes of positions joined by moves taken either way.
  std::int64_t components = 0;
  // The most moves a solvable position needs to reach a goal; -1 when none is solvable.
  int hardest = -1;
  std::int64_t hardest_positions = 0;
  // The solvable positions needing the most moves, most first, the least in LessThan order
  // first among equal moves; at most the number asked for.
  std::vector<RatedPosition> top;
  // [d]: the positions that need exactly d moves, d from 0 to hardest; empty when none is
  // solvable.
  std::vector<std::int64_t> distance_counts;
};

// The shapes of slots 0 .. BlockCount-1 of `layout`, in slot order; the target is not among them.
std::vector<Shape> ShapesOf(const state& layout);

// Surveys the 2x2 target with `blocks` on the current board (BoardWidth, BoardHeight, GoalColumn,
// GoalRow), with the moves ContinuousMove selects, and lists the `top` hardest positions. Sets
// BlockCount to the number of blocks, which the listed positions hold. A set that cannot be
// placed on the board has no positions.
// REQUIRES: at most kMaxBlocks blocks, each at least 1x1; top >= 0.
SurveyFigures Survey(const std::vector<Shape>& blocks, int top);

}  // namespace trellan::reference
