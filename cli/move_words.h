// The moves of a solution in words: which block, from which cell, which way and how far.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "model/state.h"

namespace trellan::cli {

// One move, as a person follows it on the pictures.
struct MoveWords {
  // The block's letter in the picture of the position before the move (T for the target).
  char letter = 0;
  // The block's top-left cell before the move.
  int row = 0;
  int column = 0;
  // The way it goes: (direction, cells) legs in order, one leg for a straight move, more for a
  // slide round corners. The fewest one-cell steps; among those, each step tried up, right,
  // down, left.
  std::vector<std::pair<int, int>> legs;
};

// The move from `before` to `after`.
// REQUIRES: `after` is one move of one piece away from `before` (a successor of it), with the
// target placed.
MoveWords DescribeMove(const state& before, const state& after);

// "V at row 3, column 1: down 1" or "S at row 5, column 2: right 1, up 2".
std::string MoveText(const MoveWords& move);

// {"block":"V","row":3,"column":1,"legs":[["down",1]]}
std::string MoveJson(const MoveWords& move);

}  // namespace trellan::cli
