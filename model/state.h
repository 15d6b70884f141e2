// state: one board position, the target plus BlockCount block slots, and its operations.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "model/block.h"
#include "model/board_parameters.h"

namespace trellan {

// A piece index that names no piece: -1 is the target, 0 .. BlockCount-1 the slots.
inline constexpr int kNoPiece = -2;

// A fixed-size value without heap storage. Every operation reads only `target` and slots
// 0..BlockCount-1; slots from BlockCount on are never read and, by copies, never written.
// Whether the target is part of the layout is recorded by the document, not here.
class state {
 public:
  Block target;
  Block blocks[kMaxBlocks];

  // Target and all 20 slots zero.
  state() = default;
  // A copy is a zeroed state that then copies from the source.
  state(const state& source) { CopyFrom(source); }
  state& operator=(const state& source) {
    CopyFrom(source);
    return *this;
  }

  // Copies the target and slots 0..BlockCount-1; the other slots keep their contents.
  void CopyFrom(const state& source);
  // The target's left equals GoalColumn and its bottom equals GoalRow.
  bool IsGoal() const;
  // Puts slots 0..BlockCount-1 into canonical block order, in place.
  void SortBlocks();
  // Slot-by-slot equality of the target and the slots in use.
  bool Equals(const state& other) const;
  // Strict order: the bytes of target, slot 0, slot 1 ... compared from the front as signed.
  bool LessThan(const state& other) const;

  // The rectangle of a piece: -1 the target, else that slot.
  // REQUIRES: -1 <= piece < BlockCount.
  const Block& Piece(int piece) const { return piece == -1 ? target : blocks[piece]; }
  Block& Piece(int piece) { return piece == -1 ? target : blocks[piece]; }
  // The piece covering the cell, given column first: -1 for the target (tried first, and only
  // when `with_target`), else the first slot that covers it; none on an empty cell.
  std::optional<int> PieceAt(std::int8_t column, std::int8_t row, bool with_target) const;
  // Whether `rect` shares a cell with the target or one of slots 0..BlockCount-1, `except`
  // passed over (-1 the target, a slot, or kNoPiece).
  bool Overlaps(const Block& rect, int except) const;

  // Successor lists: each empties `out` and appends the positions one move away, in the fixed
  // generator order (the target's moves first, then slot 0, 1, ...). A successor in which a
  // block moved is canonical; one in which the target moved keeps this state's slot order.
  // Requires every rectangle within rows 1..5 and columns 1..4, BoardWidth <= 4 and
  // BoardHeight <= 5.
  //
  // By ContinuousMove at the moment of the call.
  void GetSuccessors(std::vector<state>& out) const;
  // One piece one cell.
  void GetStepSuccessors(std::vector<state>& out) const;
  // One piece to every place it can reach through empty cells, for every piece.
  void GetSlideSuccessors(std::vector<state>& out) const;
  // The slides of one piece: -1 for the target, else a slot; breadth-first discovery order.
  void GetBlockSlides(int piece, std::vector<state>& out) const;
};

}  // namespace trellan
