// PlacementTable: every place the shapes of one layout can stand on, ranked and linked by steps.
//
// Moves never change the shapes of a layout, so every position a search meets is fixed by where
// the target stands and by the set of places its blocks cover. The table lists every place of
// the 4x5 grid for the target's shape and for each block shape present, the block places ranked
// in canonical block order, and links each place to the places one step away.
#pragma once

#include <cstdint>
#include <vector>

#include "model/block.h"
#include "model/board_parameters.h"
#include "model/state.h"

namespace trellan {

// One place a piece of one shape can stand on, within rows 1..5 and columns 1..4.
struct Placement {
  Block rectangle;
  // Bit (row - 1) * 4 + (column - 1) for every cell covered.
  std::uint32_t cells = 0;
  // The place Block::Step reaches in each direction, as an index into the same list; -1 where
  // Step refuses. Read against the board parameters when the table was made.
  std::int8_t next[4] = {-1, -1, -1, -1};
  // Per direction: the cells of that place, or kNoStep where Step refuses.
  std::uint32_t next_cells[4] = {kNoStep, kNoStep, kNoStep, kNoStep};
  // Per direction: the visited mark of that place.
  std::uint32_t next_mark[4] = {0, 0, 0, 0};
  // The cells that the steps from here add to the piece: when all of them are taken, the piece
  // cannot move at all.
  std::uint32_t step_cells = 0;
  // One bit below 20, distinct among the places of the same shape, for visited sets.
  std::uint32_t mark = 0;
  // 1x1: the score's small-block bonus.
  bool single = false;

  // Above every cell bit: taken in every occupancy mask, so a missing step is never free.
  static constexpr std::uint32_t kNoStep = 1u << 31;
};

// The places of the shapes of one layout, for one search.
class PlacementTable {
 public:
  // Every cell of the 4x5 grid.
  static constexpr std::uint32_t kGrid = (1u << (kMaxBoardWidth * kMaxBoardHeight)) - 1;

  // Throws std::invalid_argument when a rectangle of `start` (the target, or a block in slots
  // 0..BlockCount-1) does not lie within rows 1..5 and columns 1..4.
  explicit PlacementTable(const state& start);

  // Every place of the target's shape, in canonical block order.
  const std::vector<Placement>& Targets() const { return targets_; }
  // Every place of every block shape present, in canonical block order: the index is the rank.
  const std::vector<Placement>& Blocks() const { return blocks_; }
  // Whether the target at that place satisfies the goal test: the searches ask it of every
  // successor they make.
  bool GoalAt(int target) const { return (goal_places_ >> target & 1) != 0; }
  // Bit t set for every target place t that satisfies the goal test.
  std::uint32_t GoalPlaces() const { return goal_places_; }
  // Whether every step of every piece can be taken straight back, so that every move can be
  // undone by one move. Steps bounded by a board smaller than the grid cannot always.
  bool Reversible() const;

  // REQUIRES: `rectangle` one of the table's places. Throws std::invalid_argument otherwise.
  int TargetIndex(const Block& rectangle) const;
  int BlockRank(const Block& rectangle) const;

 private:
  std::vector<Placement> targets_;
  std::vector<Placement> blocks_;
  // A shape has at most 20 places on the grid.
  std::uint32_t goal_places_ = 0;
};

// Whether every step of `places` can be taken straight back.
bool StepsReversible(const std::vector<Placement>& places);

// The same places with every step taken backwards: next[d] of a place is the place from which
// a step the opposite way reaches it, so that moves along the links found in one position are
// the moves that reach it.
std::vector<Placement> StepsBack(const std::vector<Placement>& places);

}  // namespace trellan
