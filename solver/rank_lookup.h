// The quick solver's numbered node lookup: a search key's rank in the numbering of the
// positions of its pieces (PositionRank), and a bitmap of the ranks stored.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>

#include "model/board_parameters.h"
#include "model/state.h"
#include "solver/key_bits.h"
#include "solver/key_hash.h"
#include "solver/position_code.h"
#include "solver/position_rank.h"

namespace trellan {

// One bit per rank, all clear as made.
class RankBitmap {
 public:
  RankBitmap() = default;
  explicit RankBitmap(std::uint64_t ranks)
      : words_(std::make_unique<std::uint64_t[]>(static_cast<std::size_t>(ranks / 64 + 1))) {}

  // The bytes a bitmap of `ranks` bits holds.
  static std::uint64_t BytesFor(std::uint64_t ranks) { return (ranks / 64 + 1) * 8; }

  // Sets the bit of `rank`; returns whether it was clear.
  bool Insert(std::uint64_t rank) {
    std::uint64_t& word = words_[rank / 64];
    const std::uint64_t bit = std::uint64_t{1} << (rank % 64);
    const bool clear = (word & bit) == 0;
    word |= bit;
    return clear;
  }
  bool Contains(std::uint64_t rank) const { return (words_[rank / 64] >> (rank % 64) & 1) != 0; }
  void Prefetch(std::uint64_t rank) const { __builtin_prefetch(words_.get() + rank / 64, 1); }

 private:
  std::unique_ptr<std::uint64_t[]> words_;
};

// The combination rank of the numbering for a set of 1x1 cells given as the bits of their
// indices among the free cells (at most 16: the target covers four of the board's 20), read
// in two table steps: the low byte's terms, then the high byte's, which depend on how many
// blocks the low byte has.
struct PatternRanks {
  std::uint16_t low[256] = {};
  std::uint8_t low_count[256] = {};
  std::uint16_t high[256][9] = {};
  constexpr PatternRanks() {
    for (int byte = 0; byte < 256; ++byte) {
      int count = 0;
      for (int bit = 0; bit < 8; ++bit) {
        if ((byte >> bit & 1) != 0) low[byte] += kBinomials.c[bit][++count];
      }
      low_count[byte] = static_cast<std::uint8_t>(count);
      for (int before = 0; before <= 8; ++before) {
        int i = before;
        for (int bit = 0; bit < 8; ++bit) {
          if ((byte >> bit & 1) != 0) high[byte][before] += kBinomials.c[8 + bit][++i];
        }
      }
    }
  }
  std::uint64_t Rank(std::uint32_t pattern) const {
    const std::uint32_t low_byte = pattern & 0xFF;
    return low[low_byte] + high[pattern >> 8][low_count[low_byte]];
  }
};
inline constexpr PatternRanks kPatternRanks;

// The numbered lookup of one search: the ranks of its keys in the numbering of the positions
// of its pieces, and a bit for each rank stored. The rank of a key is its joint placement's
// first rank (that of the pieces that are not 1x1) plus the combination rank of its 1x1
// blocks' cells among the cells that placement leaves free. Joint placements are few beside
// positions, so each one met is ranked once by the numbering and kept in a small table with
// the index of each free cell among the free: a key's rank is then a table read, a bit per
// 1x1 block and two reads of PatternRanks. Most moves are a 1x1 block's, which keep the joint
// placement and flip two of those bits: a key that differs from the last one ranked near only
// in 1x1 blocks is ranked from that one's bits.
template <typename Key>
class RankLookup {
 public:
  // The lookup of the positions of `start`'s pieces on the current board, whose keys `code`
  // makes; `code` outlives it. None when a piece of `start` lies off the board (moves within
  // the grid may then leave it), or when the pieces have more than `max_ranks` positions or
  // none.
  // Make, the constructor, Approach and Meet, which run once per search, position expanded or
  // joint placement met, are made in rank_lookup.cpp for both widths of key, so that a
  // search's unit holds only the lookup's hot path.
  static std::optional<RankLookup> Make(const PositionCode<Key>& code, const state& start,
                                        std::uint64_t max_ranks);

  // The rank of `key` in the numbering. REQUIRES: `key` a position of the lookup's pieces.
  std::uint64_t Rank(Key key) const {
    const Joint& joint = JointOf(key);
    return joint.first + kPatternRanks.Rank(PatternOf(key, joint.index));
  }
  // The same, worked out from `near` when the two differ only in 1x1 blocks, as a key and its
  // parent do after a 1x1 block's move. REQUIRES: both positions of the lookup's pieces.
  std::uint64_t RankNear(Key near, Key key) {
    if (near != near_.key) Approach(near);
    const Key moved = near ^ key;
    if ((moved & ~code_.SingleBits()) != 0) return Rank(key);
    std::uint32_t pattern = near_.pattern;
    ForEachSetBitLowestFirst(moved,
                             [&](int bit) { pattern ^= 1u << near_.index[single_cell_[bit]]; });
    return near_.first + kPatternRanks.Rank(pattern);
  }

  // Marks `key`, or the key of `rank`, stored; returns whether it was not.
  bool Insert(Key key) { return stored_.Insert(Rank(key)); }
  bool InsertRank(std::uint64_t rank) { return stored_.Insert(rank); }
  bool Contains(Key key) const { return stored_.Contains(Rank(key)); }
  // Starts loading the bit of `rank`, for a later InsertRank.
  void Prefetch(std::uint64_t rank) const { stored_.Prefetch(rank); }

  // The key of `rank`. REQUIRES: rank < Size().
  Key KeyOf(std::uint64_t rank) const { return key_rank_.KeyOf(rank); }

  // How many positions the numbering has.
  std::uint64_t Size() const { return numbering_->Size(); }
  // The bytes held: the numbering's tables, the joint placements met and the bitmap.
  std::uint64_t Bytes() const {
    return numbering_->Bytes() + sizeof(Joint) * kJoints + RankBitmap::BytesFor(Size());
  }

 private:
  // A joint placement met: its key without 1x1 blocks (~Key{0}, which no key is, for none), its
  // first rank, and per grid cell on the board how many free cells of the board come before it.
  struct Joint {
    Key key = ~Key{0};
    std::uint64_t first = 0;
    std::uint8_t index[kMaxBoardWidth * kMaxBoardHeight] = {};
  };
  // Joint placements are kept by their key's hash, a later one over an earlier: most searches
  // that turn numbered meet fewer than this many.
  static constexpr int kJointBits = 12;
  static constexpr std::size_t kJoints = std::size_t{1} << kJointBits;
  static constexpr int kJointShift = 64 - kJointBits;

  // The key ranked last by Approach (~Key{0} for none), its joint placement's first rank and
  // indices, and its 1x1 cells as bits of their indices.
  struct Near {
    Key key = ~Key{0};
    std::uint64_t first = 0;
    std::uint32_t pattern = 0;
    std::uint8_t index[kMaxBoardWidth * kMaxBoardHeight] = {};
  };

  RankLookup(const PositionCode<Key>& code, std::unique_ptr<PositionRank> numbering);

  static bool OnBoard(const Block& b) {
    return 1 <= b.top && b.bottom <= BoardHeight && 1 <= b.left && b.right <= BoardWidth;
  }

  // The 1x1 cells of `key` as bits of their indices in `index`.
  std::uint32_t PatternOf(Key key, const std::uint8_t* index) const {
    std::uint32_t pattern = 0;
    ForEachSetBitLowestFirst(code_.Covered(key) & code_.SingleBits(),
                             [&](int bit) { pattern |= 1u << index[single_cell_[bit]]; });
    return pattern;
  }

  // The joint placement of `key`, met if it was not.
  const Joint& JointOf(Key key) const {
    const Key joint_key = key | code_.SingleBits();
    Joint& joint = joints_[KeyHash(joint_key) >> kJointShift];
    if (joint.key != joint_key) Meet(joint, key, joint_key);
    return joint;
  }

  // Ranks `near` into near_.
  void Approach(Key near);

  // Fills `joint` for the joint placement of `key`, whose key without 1x1 blocks is
  // `joint_key`.
  void Meet(Joint& joint, Key key, Key joint_key) const;

  const PositionCode<Key>& code_;
  // Held apart, so that key_rank_'s reference to it outlives a move of the lookup.
  std::unique_ptr<PositionRank> numbering_;
  KeyRank<Key> key_rank_;
  // Per grid cell, its board cell; per key bit of a 1x1 place, its grid cell.
  std::uint8_t board_cell_[kMaxBoardWidth * kMaxBoardHeight] = {};
  std::uint8_t single_cell_[128] = {};
  // Filled as keys are ranked, by Contains too: it changes no answer.
  std::unique_ptr<Joint[]> joints_;
  Near near_;
  RankBitmap stored_;
};

}  // namespace trellan
