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

 private:
  std::unique_ptr<std::uint64_t[]> words_;
};

// The numbered lookup of one search: the ranks of its keys in the numbering of the positions
// of its pieces, and a bit for each rank stored. The rank of a key is its joint placement's
// first rank (that of the pieces that are not 1x1) plus the combination rank of its 1x1
// blocks' cells among the cells that placement leaves free. Joint placements are few beside
// positions, and most moves are a 1x1 block's, which keep it: so each placement met is ranked
// once by the numbering, its first rank and where each free cell stands among the free kept in
// a small table, and a key's rank costs a table read and a read per 1x1 block. A key one 1x1
// block's move from the key ranked last is ranked from that one's rank: only the moved block
// and those it passes in cell order change their terms.
template <typename Key>
class RankLookup {
 public:
  // The lookup of the positions of `start`'s pieces on the current board, whose keys `code`
  // makes; `code` outlives it. None when a piece of `start` lies off the board (moves within
  // the grid may then leave it), or when the pieces have more than `max_ranks` positions or
  // none.
  static std::optional<RankLookup> Make(const PositionCode<Key>& code, const state& start,
                                        std::uint64_t max_ranks) {
    if (!OnBoard(start.target)) return std::nullopt;
    for (int i = 0; i < BlockCount; ++i) {
      if (!OnBoard(start.blocks[i])) return std::nullopt;
    }
    std::optional<PositionRank> numbering = PositionRank::Make(PiecesOf(start), max_ranks);
    if (!numbering) return std::nullopt;
    return RankLookup(code, std::make_unique<PositionRank>(std::move(*numbering)));
  }

  // The rank of `key` in the numbering. REQUIRES: `key` a position of the lookup's pieces.
  std::uint64_t Rank(Key key) const {
    const Joint& joint = JointOf(key);
    return joint.first + SingleRank(key, joint);
  }

  // The rank of `key`, worked out from the rank of `near` where one 1x1 block's move takes one
  // to the other. REQUIRES: both positions of the lookup's pieces.
  std::uint64_t RankNear(Key near, Key key) {
    if (near != near_.key) Approach(near);
    // One 1x1 block moved: one 1x1 place left (its bit covered, so clear, in `near`) and one
    // entered.
    const Key left = key & ~near;
    const Key entered = near & ~key;
    const bool one_single = ((left | entered) & ~code_.SingleBits()) == 0 && left != 0 &&
                            entered != 0 && (left & (left - 1)) == 0 &&
                            (entered & (entered - 1)) == 0;
    return one_single ? RankAfterSingleMove(HighestBit(left), HighestBit(entered)) : Rank(key);
  }

  // Marks `key` stored; returns whether it was not. InsertNear ranks it with RankNear.
  bool Insert(Key key) { return stored_.Insert(Rank(key)); }
  bool InsertNear(Key near, Key key) { return stored_.Insert(RankNear(near, key)); }
  bool Contains(Key key) const { return stored_.Contains(Rank(key)); }

  // How many positions the numbering has.
  std::uint64_t Size() const { return numbering_->Size(); }
  // The bytes held: the numbering's tables, the joint placements met and the bitmap.
  std::uint64_t Bytes() const {
    return numbering_->Bytes() + sizeof(Joint) * kJoints + RankBitmap::BytesFor(Size());
  }

 private:
  // A joint placement met: its key without 1x1 blocks (~Key{0}, which no key is, for none), its
  // first rank, and per grid cell how many free cells of the board come before it.
  struct Joint {
    Key key = ~Key{0};
    std::uint64_t first = 0;
    std::uint8_t free_before[kMaxBoardWidth * kMaxBoardHeight] = {};
  };
  // Joint placements are kept by their key's hash, a later one over an earlier: most searches
  // that turn numbered meet fewer than this many.
  static constexpr int kJointBits = 12;
  static constexpr std::size_t kJoints = std::size_t{1} << kJointBits;
  static constexpr int kJointShift = 64 - kJointBits;

  // The key ranked last by RankNear (~Key{0} for none), its covered 1x1 key bits, its rank, its
  // joint placement's free_before, and per covered 1x1 key bit the block's place among the
  // 1x1 blocks in cell order, from 1.
  struct Near {
    Key key = ~Key{0};
    Key singles{};
    std::uint64_t rank = 0;
    std::uint8_t free_before[kMaxBoardWidth * kMaxBoardHeight] = {};
    std::uint8_t order[128] = {};
  };

  RankLookup(const PositionCode<Key>& code, std::unique_ptr<PositionRank> numbering)
      : code_(code),
        numbering_(std::move(numbering)),
        key_rank_(*numbering_, code),
        joints_(std::make_unique<Joint[]>(kJoints)),
        stored_(numbering_->Size()) {
    for (int cell = 0; cell < kMaxBoardWidth * kMaxBoardHeight; ++cell) {
      board_cell_[cell] =
          static_cast<std::uint8_t>(cell / kMaxBoardWidth * BoardWidth + cell % kMaxBoardWidth);
    }
    for (int bit = 0; bit < code.BlockBits(); ++bit) {
      single_cell_[bit] = static_cast<std::uint8_t>(std::countr_zero(code.BlockCells(bit)));
    }
  }

  static bool OnBoard(const Block& b) {
    return 1 <= b.top && b.bottom <= BoardHeight && 1 <= b.left && b.right <= BoardWidth;
  }

  // The combination rank of the 1x1 blocks of `key` among the cells `joint` leaves free: its
  // blocks in ascending cell order are the covered 1x1 key bits from the highest down.
  std::uint64_t SingleRank(Key key, const Joint& joint) const {
    std::uint64_t rank = 0;
    int i = 0;
    ForEachSetBit(code_.Covered(key) & code_.SingleBits(), [&](int bit) {
      rank += kBinomials.c[joint.free_before[single_cell_[bit]]][++i];
    });
    return rank;
  }

  // The joint placement of `key`, met if it was not.
  const Joint& JointOf(Key key) const {
    const Key joint_key = key | code_.SingleBits();
    Joint& joint = joints_[KeyHash(joint_key) >> kJointShift];
    if (joint.key != joint_key) Meet(joint, key, joint_key);
    return joint;
  }

  [[gnu::noinline]] void Approach(Key near) {
    const Joint& joint = JointOf(near);
    near_.key = near;
    near_.singles = code_.Covered(near) & code_.SingleBits();
    std::copy(std::begin(joint.free_before), std::end(joint.free_before), near_.free_before);
    std::uint64_t rank = joint.first;
    int i = 0;
    ForEachSetBit(near_.singles, [&](int bit) {
      near_.order[bit] = static_cast<std::uint8_t>(++i);
      rank += kBinomials.c[near_.free_before[single_cell_[bit]]][i];
    });
    near_.rank = rank;
  }

  // The rank of near_.key with the 1x1 block on key bit `from` (covered there) moved to `to`.
  // The blocks whose cells lie between the two come one place later or earlier in cell order;
  // key bits descend as cells ascend.
  std::uint64_t RankAfterSingleMove(int from, int to) const {
    const auto& binomial = kBinomials.c;
    auto free_before = [&](int bit) { return near_.free_before[single_cell_[bit]]; };
    const int place = near_.order[from];
    std::uint64_t rank = near_.rank - binomial[free_before(from)][place];
    const int low = std::min(from, to);
    const int high = std::max(from, to);
    const Key between = near_.singles & ((Key{1} << high) - 1) & ~((Key{2} << low) - 1);
    if (between == 0) return rank + binomial[free_before(to)][place];
    const int step = to < from ? -1 : 1;
    int passed = 0;
    ForEachSetBit(between, [&](int bit) {
      const int i = near_.order[bit];
      rank += binomial[free_before(bit)][i + step] - binomial[free_before(bit)][i];
      ++passed;
    });
    return rank + binomial[free_before(to)][place - step * passed];
  }

  // Fills `joint` for the joint placement of `key`, whose key without 1x1 blocks is
  // `joint_key`.
  [[gnu::noinline]] void Meet(Joint& joint, Key key, Key joint_key) const {
    std::uint32_t big_cells = code_.TargetCells(code_.TargetOf(key));
    ForEachSetBit(code_.Covered(key) & ~code_.SingleBits(),
                  [&](int bit) { big_cells |= code_.BlockCells(bit); });
    int big_before = 0;
    for (int cell = 0; cell < kMaxBoardWidth * kMaxBoardHeight; ++cell) {
      joint.free_before[cell] = static_cast<std::uint8_t>(board_cell_[cell] - big_before);
      big_before += static_cast<int>(big_cells >> cell & 1);
    }
    joint.key = joint_key;
    joint.first = 0;
    joint.first = key_rank_.Rank(key) - SingleRank(key, joint);
  }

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
