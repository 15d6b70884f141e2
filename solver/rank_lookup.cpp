// RankLookup: the making of a numbered lookup, and what it does once per position or joint
// placement met.
#include "solver/rank_lookup.h"

namespace trellan {

template <typename Key>
std::optional<RankLookup<Key>> RankLookup<Key>::Make(const PositionCode<Key>& code,
                                                     const state& start, std::uint64_t max_ranks) {
  if (!OnBoard(start.target)) return std::nullopt;
  for (int i = 0; i < BlockCount; ++i) {
    if (!OnBoard(start.blocks[i])) return std::nullopt;
  }
  std::optional<PositionRank> numbering = PositionRank::Make(PiecesOf(start), max_ranks);
  if (!numbering) return std::nullopt;
  return RankLookup(code, std::make_unique<PositionRank>(std::move(*numbering)));
}

// Members are initialized in declaration order, and numbering_ is declared before key_rank_ and
// stored_, which both read it here.
template <typename Key>
RankLookup<Key>::RankLookup(const PositionCode<Key>& code, std::unique_ptr<PositionRank> numbering)
    : code_(code),
      numbering_(std::move(numbering)),
      key_rank_(*numbering_, code),
      joints_(std::make_unique<Joint[]>(kJoints)),
      stored_(numbering_->Size()) {
  // Renumbers row by row from the grid's width to the board's: with a grid 4 wide and a board 3
  // wide, cell 5 (row 1, column 1) becomes 1 * 3 + 1 = 4.
  for (int cell = 0; cell < kMaxBoardWidth * kMaxBoardHeight; ++cell) {
    board_cell_[cell] =
        static_cast<std::uint8_t>(cell / kMaxBoardWidth * BoardWidth + cell % kMaxBoardWidth);
  }
  // Bits of larger places get their lowest cell too, but lookups mask with SingleBits first, so
  // those entries go unread.
  for (int bit = 0; bit < code.BlockBits(); ++bit) {
    single_cell_[bit] = static_cast<std::uint8_t>(std::countr_zero(code.BlockCells(bit)));
  }
}

// Copies the joint placement instead of pointing at it, since a later key hashing to the same slot
// may overwrite it.
template <typename Key>
void RankLookup<Key>::Approach(Key near) {
  const Joint& joint = JointOf(near);
  near_.key = near;
  near_.first = joint.first;
  std::copy(std::begin(joint.index), std::end(joint.index), near_.index);
  near_.pattern = PatternOf(near, near_.index);
}

template <typename Key>
void RankLookup<Key>::Meet(Joint& joint, Key key, Key joint_key) const {
  std::uint32_t big_cells = code_.TargetCells(code_.TargetOf(key));
  ForEachSetBitLowestFirst(code_.Covered(key) & ~code_.SingleBits(),
                           [&](int bit) { big_cells |= code_.BlockCells(bit); });
  int big_before = 0;
  for (int cell = 0; cell < kMaxBoardWidth * kMaxBoardHeight; ++cell) {
    // With larger pieces on board cells 0 and 1 only, cell 2 gets index 2 - 2 = 0, the first free
    // one.
    joint.index[cell] = static_cast<std::uint8_t>(board_cell_[cell] - big_before);
    big_before += static_cast<int>(big_cells >> cell & 1);
  }
  joint.key = joint_key;
  // Needs the indices filled above. A key of rank 1000 whose pattern ranks 7 gives 993, as would
  // any other key of this joint placement.
  joint.first = key_rank_.Rank(key) - kPatternRanks.Rank(PatternOf(key, joint.index));
}

template class RankLookup<std::uint64_t>;
template class RankLookup<unsigned __int128>;

}  // namespace trellan
