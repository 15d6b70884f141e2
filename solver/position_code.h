// PositionCode: positions of one search as single integer keys.
//
// Over the places of a PlacementTable, a key is
//
//   (target place index << U) | (U bits: bit U-1-r clear exactly when block place r is covered)
//
// with U the number of block places. Sorted slot lists compare, slot by slot, like "the lowest
// rank covered by only one of the two decides, and the position covering it comes first", so
// with rank 0 as the most significant bit and covered places as clear bits, ascending keys are
// ascending LessThan order. A block moving from place r to q flips two bits; the target moving
// replaces the high part.
#pragma once

#include <bit>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "model/state.h"
#include "solver/key_bits.h"
#include "solver/placement_table.h"
#include "solver/search_entry.h"

namespace trellan {

// Keys of type Key (std::uint64_t or unsigned __int128) for the positions of one table.
template <typename Key>
class PositionCode {
 public:
  // The top bit of a key is never used, so ~Key{0} is free as a marker (see KeySet).
  static bool Fits(const PlacementTable& table) {
    return KeyBits(table) < static_cast<int>(sizeof(Key) * 8);
  }
  // The bits a key of `table` uses: one per block place, and the target place's index.
  static int KeyBits(const PlacementTable& table) {
    return static_cast<int>(table.Blocks().size()) + std::bit_width(table.Targets().size() - 1);
  }

  explicit PositionCode(const PlacementTable& table)
      : table_(table), block_bits_(static_cast<int>(table.Blocks().size())) {
    low_mask_ = block_bits_ == 0 ? Key{0} : (~Key{0} >> (sizeof(Key) * 8 - block_bits_));
    for (int bit = 0; bit < block_bits_; ++bit) {
      const Placement& p = table.Blocks()[static_cast<std::size_t>(block_bits_ - 1 - bit)];
      block_cells_.push_back(p.cells);
      if (p.single) single_bits_ |= Key{1} << bit;
    }
    for (const Placement& p : table.Targets()) target_cells_.push_back(p.cells);
  }

  // REQUIRES: `position` canonical, of the table's layout.
  Key Encode(const state& position) const {
    Key key = static_cast<Key>(table_.TargetIndex(position.target)) << block_bits_;
    key |= low_mask_;
    for (int i = 0; i < BlockCount; ++i) {
      key ^= Key{1} << (block_bits_ - 1 - table_.BlockRank(position.blocks[i]));
    }
    return key;
  }

  // The position in canonical slot order; slots from BlockCount on stay zero.
  state Decode(Key key) const {
    state position;
    position.target = table_.Targets()[static_cast<std::size_t>(TargetOf(key))].rectangle;
    int slot = 0;
    ForEachSetBit(Covered(key), [&](int bit) {
      position.blocks[slot++] =
          table_.Blocks()[static_cast<std::size_t>(block_bits_ - 1 - bit)].rectangle;
    });
    return position;
  }

  int TargetOf(Key key) const { return static_cast<int>(key >> block_bits_); }
  // The key bits of the block places covered.
  Key Covered(Key key) const { return ~key & low_mask_; }

  // The piece moved from `before` to `after`, one move apart or the same: kTargetMoved, the key
  // bit of the place a block arrived at (covered in `after`, free in `before`), or kNothingKnown
  // for the same key.
  std::uint32_t MovedPiece(Key before, Key after) const {
    const Key moved = before ^ after;
    if (TargetOf(moved) != 0) return kTargetMoved;
    const Key arrived = moved & before & low_mask_;
    return arrived != 0 ? static_cast<std::uint32_t>(HighestBit(arrived)) : kNothingKnown;
  }

  // The move between two keys one move apart or the same, in 16 bits: 0 for the same key, the
  // target's as the xor of its two place indices (below 2^5) with the top bit set, a block's as
  // the key bits of its two places (below 2^7), the lowest bit set. Across gives the key at the
  // other end of the move.
  static constexpr std::uint32_t kStepBits = 16;
  static constexpr std::uint32_t kTargetStep = std::uint32_t{1} << (kStepBits - 1);
  std::uint32_t StepBetween(Key a, Key b) const {
    const Key moved = a ^ b;
    if (moved == 0) return 0;
    if (TargetOf(moved) != 0) return kTargetStep | static_cast<std::uint32_t>(TargetOf(moved));
    return 1 | static_cast<std::uint32_t>(LowestBit(moved)) << 1 |
           static_cast<std::uint32_t>(HighestBit(moved)) << 8;
  }
  Key Across(Key key, std::uint32_t step) const {
    if (step == 0) return key;
    if ((step & kTargetStep) != 0) {
      return key ^ static_cast<Key>(step & ~kTargetStep) << block_bits_;
    }
    return key ^ Key { 1 } << (step >> 1 & 0x7F) ^ Key { 1 } << (step >> 8);
  }

  // The cells of the grid that no piece covers.
  std::uint32_t FreeCells(Key key) const {
    std::uint32_t taken = TargetCells(TargetOf(key));
    ForEachSetBitLowestFirst(Covered(key), [&](int bit) { taken |= BlockCells(bit); });
    return PlacementTable::kGrid & ~taken;
  }

  // The cells covered by single-cell blocks.
  std::uint32_t SingleCells(Key key) const {
    std::uint32_t cells = 0;
    ForEachSetBitLowestFirst(Covered(key) & single_bits_,
                             [&](int bit) { cells |= BlockCells(bit); });
    return cells;
  }

  int BlockBits() const { return block_bits_; }
  int TargetPlaces() const { return static_cast<int>(target_cells_.size()); }
  // The key bits of the places of 1x1 blocks.
  Key SingleBits() const { return single_bits_; }
  // The cells of the block place with key bit `bit`, of the target place `index`.
  std::uint32_t BlockCells(int bit) const { return block_cells_[static_cast<std::size_t>(bit)]; }
  std::uint32_t TargetCells(int index) const {
    return target_cells_[static_cast<std::size_t>(index)];
  }

 private:
  const PlacementTable& table_;
  int block_bits_;
  Key low_mask_;
  Key single_bits_{};
  // The cells of each block place by its key bit, and of each target place by its index.
  std::vector<std::uint32_t> block_cells_;
  std::vector<std::uint32_t> target_cells_;
};

// Calls search(Key{}) with the narrower of the two key types that holds every position of
// `table`, and returns what it returns. Throws std::invalid_argument when neither does.
template <typename Search>
auto WithKeyType(const PlacementTable& table, Search&& search) {
  if (PositionCode<std::uint64_t>::Fits(table)) return search(std::uint64_t{});
  if (PositionCode<unsigned __int128>::Fits(table)) {
    return search(static_cast<unsigned __int128>(0));
  }
  throw std::invalid_argument("layout outside the solver's limits");
}

}  // namespace trellan
