// PositionRank: a perfect numbering of every position of one set of pieces on the current board.
//
// A position is a canonical placement of the target and the blocks, every rectangle within
// columns 1..BoardWidth and rows 1..BoardHeight, no two sharing a cell; blocks of the same shape
// are not told apart. The pieces that are not 1x1 (the target first) stand in one of a table of
// joint placements made once; the 1x1 blocks cover k of the F cells those leave free, F the same
// for every joint placement. So
//
//   rank = joint placement index * C(F, k) + combination rank of the 1x1 cells among the free
//
// and every rank in 0..Size()-1 is a position. The combination rank counts the free cells from
// the board's first cell (row 1, column 1) row by row: sum over the 1x1 cells, taken in that
// order, of C(free cells before the i-th one, i) for i = 1..k.
//
// The joint placement index walks one table per shape of blocks that are not 1x1: the target's
// place, then for each such shape the combination rank of the places its blocks take among
// every place of that shape on the board. A table has one bit per (prefix, combination), set
// where the combination fits beside the prefix, and per 64 bits how many are set before them:
// the set bits before an entry number the prefix it leads to. That is under a fifth of a byte
// per entry, so the tables stay small beside the positions.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "model/block.h"
#include "model/board_parameters.h"
#include "model/state.h"
#include "solver/key_bits.h"
#include "solver/position_code.h"

namespace trellan {

// The size of one block: columns across, rows down.
struct BlockSize {
  std::int8_t width = 0;
  std::int8_t height = 0;
  friend bool operator==(const BlockSize&, const BlockSize&) = default;
};

// The pieces of a layout: the 2x2 target, implied, and the blocks' sizes. Their order does not
// matter to the numbering; PiecesOf lists them in canonical slot order.
struct PieceSet {
  std::vector<BlockSize> blocks;
};

// The sizes of slots 0..BlockCount-1 of `layout`, in canonical block order.
PieceSet PiecesOf(const state& layout);

class PositionRank {
 public:
  // The numbering of `pieces` on the board of BoardWidth x BoardHeight at this call. None when
  // the pieces do not fit on the board together (a block size outside 1..BoardWidth by
  // 1..BoardHeight, more blocks than slots, more cells than the board, or no placement at all),
  // when there are more than `max_ranks` positions, or when the joint tables would hold more
  // entries than kMaxTableEntries. Fits tells the first case from the others.
  static std::optional<PositionRank> Make(const PieceSet& pieces, std::uint64_t max_ranks);
  // Whether at least one position of `pieces` exists on the current board.
  static bool Fits(const PieceSet& pieces);

  static constexpr std::uint64_t kMaxTableEntries = std::uint64_t{1} << 26;

  // How many positions there are; every rank below it is one.
  std::uint64_t Size() const { return joints_ * single_ranks_; }
  // How many joint placements the pieces that are not 1x1 have: the ranks of each follow one
  // another, Size() / Joints() of them.
  std::uint64_t Joints() const { return joints_; }
  // The number of blocks of the set (BlockCount of its layouts).
  int BlockCount() const { return block_count_; }

  // The rank of a position. Cost: two table reads per block; per shape of blocks that are not
  // 1x1, a table read and a count of the bits of a word; for the 1x1 blocks a pass over the free
  // cells (at most 16) and a table read. No allocation.
  // REQUIRES: `position` canonical, of these pieces, within the board of Make: slots
  // 0..BlockCount()-1 read.
  std::uint64_t Rank(const state& position) const;
  // The position of `rank`, canonical: target and slots 0..BlockCount()-1 written, the other
  // slots left as they were. Cost: a binary search per shape and a few table reads per block.
  // REQUIRES: rank < Size().
  void Unrank(std::uint64_t rank, state& out) const;

  // How many positions have the target at the goal (GoalColumn and GoalRow at this call), and
  // their ranks, which follow one another: [first, last).
  std::uint64_t GoalPositions() const;
  std::pair<std::uint64_t, std::uint64_t> GoalRanks() const;

  // Bytes the numbering holds in its tables.
  std::size_t Bytes() const;

 private:
  template <typename Key>
  friend class KeyRank;

  // One shape of block that is not 1x1, with every place it has on the board.
  struct Shape {
    BlockSize size;
    int count = 0;
    // Places in canonical block order, each with its board cells (bit (row - 1) * width +
    // column - 1).
    std::vector<Block> places;
    std::vector<std::uint32_t> place_cells;
    // Per combination rank of `count` places: their cells, or kOverlap.
    std::vector<std::uint32_t> combination_cells;
    std::uint64_t combinations = 0;
    // Per (prefix, combination), prefixes in index order: whether the pair fits, as bits; per
    // word of them, how many bits are set in the words before, with the total at the end.
    std::vector<std::uint64_t> fits;
    std::vector<std::uint32_t> before;
    // How many bits of `fits` are set before bit `entry`: where `entry` leads when it is set.
    std::uint64_t Before(std::uint64_t entry) const;
    // Per grid cell (row - 1) * kMaxBoardWidth + column - 1 of a top-left corner, the place
    // index, or -1.
    std::int8_t place_at[kMaxBoardWidth * kMaxBoardHeight];
  };
  static constexpr std::uint32_t kOverlap = ~std::uint32_t{0};

  PositionRank() = default;

  // The steps of Make, in their order. The target's places and the lookup from a corner;
  // each shape's places and the cells of each combination of them, false when a shape has
  // too few places or too many combinations; the joint tables, false when they grow too large
  // or no joint placement exists; the tables of the 1x1 blocks' combination ranks.
  void PlaceTarget();
  bool AddShapes(const std::vector<std::pair<BlockSize, int>>& shapes);
  bool MakeJointTables();
  void MakeSingleTables();

  // The rank from the target's place, the combination rank of each shape's places (shapes_
  // order), the board cells of the pieces that are not 1x1, and the board cells of the 1x1.
  std::uint64_t RankOf(int target_place, const std::uint64_t* combinations, std::uint32_t big_cells,
                       std::uint32_t single_cells) const;
  // The joint placement index of the target's place and each shape's combination rank.
  std::uint64_t JointIndex(int target_place, const std::uint64_t* combinations) const;
  // The target place and each shape's combination rank of a joint placement index.
  void JointOf(std::uint64_t joint, int& target_place, std::uint64_t* combinations) const;
  // The board cells of a joint placement.
  std::uint32_t JointCells(int target_place, const std::uint64_t* combinations) const;
  // The joint placement indices [first, last) with the target at `target_place`.
  std::pair<std::uint64_t, std::uint64_t> JointsWithTarget(int target_place) const;
  // The board cells of the 1x1 blocks for a combination rank among the cells `big_cells` leave
  // free, and back.
  std::uint32_t SingleCells(std::uint64_t single_rank, std::uint32_t big_cells) const;
  // The 1x1 cells as bits of their indices among the cells `big_cells` leaves free.
  std::uint32_t Compress(std::uint32_t single_cells, std::uint32_t big_cells) const;
  // The `count` ascending indices of a combination rank.
  static void Combination(std::uint64_t combination, int count, int* chosen);
  // The place index of a rectangle of shape `shape` (-1 the target).
  int PlaceOf(int shape, const Block& rectangle) const;

  int width_ = 0;
  int height_ = 0;
  int block_count_ = 0;
  int singles_ = 0;
  int free_cells_ = 0;
  std::vector<Block> target_places_;
  std::vector<std::uint32_t> target_cells_;
  // Per grid cell of a top-left corner, the target place index, or -1.
  std::int8_t target_at_[kMaxBoardWidth * kMaxBoardHeight];
  // Per height and width, the index in shapes_, -1 for 1x1, -2 for none.
  std::int8_t shape_of_[kMaxBoardHeight + 1][kMaxBoardWidth + 1];
  std::vector<Shape> shapes_;
  std::uint64_t joints_ = 0;
  std::uint64_t single_ranks_ = 1;
  std::uint32_t board_cells_ = 0;
  // Per combination rank of the 1x1 blocks, the indices among the free cells they take, as
  // bits; and per such set of bits, its combination rank.
  std::vector<std::uint32_t> single_unrank_;
  std::vector<std::uint32_t> single_rank_;
};

// Binomial coefficients C(n, k) for n, k up to the cells of the grid.
struct Binomials {
  static constexpr int kMax = kMaxBoardWidth * kMaxBoardHeight;
  std::uint64_t c[kMax + 1][kMax + 1] = {};
  constexpr Binomials() {
    for (int n = 0; n <= kMax; ++n) {
      c[n][0] = 1;
      for (int k = 1; k <= n; ++k) c[n][k] = c[n - 1][k - 1] + (k < n ? c[n - 1][k] : 0);
    }
  }
};
inline constexpr Binomials kBinomials;

// Ranks of the keys of one PositionCode, for searches that hold keys. The code's table must
// have been made from a layout of the same pieces (PlacementTable takes its shapes from it),
// with the board of the numbering's Make.
template <typename Key>
class KeyRank {
 public:
  // Both outlive this.
  KeyRank(const PositionRank& rank, const PositionCode<Key>& code) : rank_(rank), code_(code) {
    const int width = rank.width_;
    auto board_cells = [&](std::uint32_t grid_cells, bool& on_board) {
      std::uint32_t cells = 0;
      on_board = true;
      for (std::uint32_t rest = grid_cells; rest != 0; rest &= rest - 1) {
        const int cell = std::countr_zero(rest);
        const int row = cell / kMaxBoardWidth;
        const int column = cell % kMaxBoardWidth;
        if (row >= rank.height_ || column >= width) on_board = false;
        cells |= 1u << (row * width + column);
      }
      return cells;
    };
    for (int t = 0; t < code.TargetPlaces(); ++t) {
      const int corner = std::countr_zero(code.TargetCells(t));
      bool on_board = false;
      board_cells(code.TargetCells(t), on_board);
      const int place = on_board ? rank.target_at_[corner] : -1;
      target_place_[t] = static_cast<std::int8_t>(place);
      if (place >= 0) code_target_[place] = static_cast<std::int8_t>(t);
    }
    place_bit_.resize(rank.shapes_.size());
    for (std::size_t s = 0; s < rank.shapes_.size(); ++s) {
      place_bit_[s].resize(rank.shapes_[s].places.size());
    }
    const int bits = code.BlockBits();
    low_mask_ = bits == 0 ? Key{0} : (~Key{0} >> (sizeof(Key) * 8 - bits));
    for (int bit = 0; bit < bits; ++bit) {
      const std::uint32_t grid = code.BlockCells(bit);
      const int corner = std::countr_zero(grid);
      bool on_board = false;
      const std::uint32_t cells = board_cells(grid, on_board);
      // The shape of the place, from its cells: the last row and column covered.
      const int last = HighestBit(std::uint64_t{grid});
      const int height = last / kMaxBoardWidth - corner / kMaxBoardWidth + 1;
      const int width_of = last % kMaxBoardWidth - corner % kMaxBoardWidth + 1;
      BitPlace& b = bits_[bit];
      b.cells = cells;
      b.shape = on_board ? rank.shape_of_[height][width_of] : std::int8_t{-2};
      if (b.shape >= 0) {
        b.place = rank.shapes_[static_cast<std::size_t>(b.shape)].place_at[corner];
        place_bit_[static_cast<std::size_t>(b.shape)][static_cast<std::size_t>(b.place)] =
            static_cast<std::uint8_t>(bit);
      } else if (b.shape == -1) {
        single_bit_[std::countr_zero(cells)] = static_cast<std::uint8_t>(bit);
      }
    }
  }

  // The rank of a key. Cost: as PositionRank::Rank, with one table read per block less.
  // REQUIRES: `key` a position of the numbering (every piece within its board).
  std::uint64_t Rank(Key key) const {
    std::uint32_t big_cells = 0;
    const std::uint64_t joint = JointIndexOf(key, big_cells);
    std::uint32_t single_cells = 0;
    ForEachSetBitLowestFirst(code_.Covered(key) & code_.SingleBits(),
                             [&](int bit) { single_cells |= bits_[bit].cells; });
    return joint * rank_.single_ranks_ +
           rank_.single_rank_[rank_.Compress(single_cells, big_cells)];
  }

  // What the positions of one joint placement share, for a search that walks many ranks of one
  // joint placement: loaded once, each rank's key and each 1x1 move's rank take a few table
  // reads.
  struct Joint {
    std::uint64_t index = ~std::uint64_t{0};
    // The rank of its first position.
    std::uint64_t first = 0;
    // The key with every 1x1 place free, and the grid cells that the other pieces leave free.
    Key key{};
    std::uint32_t free_cells = 0;
    // Per index among the free board cells: the key bit of the 1x1 place there and its grid
    // cell.
    std::uint8_t single_bit[kMaxBoardWidth * kMaxBoardHeight] = {};
    std::uint32_t grid_cell[kMaxBoardWidth * kMaxBoardHeight] = {};
    // Per key bit of a 1x1 place on a free board cell, the bit of its index.
    std::uint32_t index_bit[128] = {};
    // Per key bit of a piece that is not 1x1, its number among them.
    std::uint8_t piece[128] = {};
    // The joint placements one move of a piece that is not 1x1 leads to, found when first
    // asked: per place of the target, then per piece and place of its shape. Valid where the
    // stamp is the load's.
    struct Move {
      std::uint64_t stamp = 0;
      std::uint32_t joint = 0;
      // How the indices of the free cells change: the indices of the cells the piece takes,
      // highest first, then those of the cells it leaves, among the free cells after the move,
      // lowest first; kNone where there are fewer. A slide can carry a piece clear of its old
      // cells, so it may take and leave as many cells as the piece covers.
      std::uint8_t taken[kMaxBoardWidth * kMaxBoardHeight];
      std::uint8_t left[kMaxBoardWidth * kMaxBoardHeight];
    };
    Move moves[kMaxBoardWidth * kMaxBoardHeight * (1 + kMaxBlocks)] = {};
    std::uint64_t stamp = 0;
    // The board cells of the pieces that are not 1x1.
    std::uint32_t big_cells = 0;
  };
  // Makes `joint` that of joint placement `index`.
  void Load(std::uint64_t index, Joint& joint) const {
    joint.index = index;
    ++joint.stamp;
    joint.first = index * rank_.single_ranks_;
    int target = 0;
    std::uint64_t combinations[kMaxBlocks];
    rank_.JointOf(index, target, combinations);
    Key key = static_cast<Key>(code_target_[target]) << code_.BlockBits() | low_mask_;
    std::uint32_t grid_taken = code_.TargetCells(code_target_[target]);
    int chosen[kMaxBlocks];
    int pieces = 0;
    for (std::size_t s = 0; s < rank_.shapes_.size(); ++s) {
      PositionRank::Combination(combinations[s], rank_.shapes_[s].count, chosen);
      for (int i = 0; i < rank_.shapes_[s].count; ++i) {
        const int bit = place_bit_[s][static_cast<std::size_t>(chosen[i])];
        key ^= Key{1} << bit;
        grid_taken |= code_.BlockCells(bit);
        joint.piece[bit] = static_cast<std::uint8_t>(pieces++);
      }
    }
    joint.key = key;
    joint.free_cells = PlacementTable::kGrid & ~grid_taken;
    const std::uint32_t big_cells = rank_.JointCells(target, combinations);
    joint.big_cells = big_cells;
    // Without 1x1 blocks the code has no 1x1 places.
    if (rank_.singles_ == 0) return;
    int i = 0;
    for (std::uint32_t free = rank_.board_cells_ & ~big_cells; free != 0; free &= free - 1, ++i) {
      const int bit = single_bit_[std::countr_zero(free)];
      joint.single_bit[i] = static_cast<std::uint8_t>(bit);
      joint.grid_cell[i] = code_.BlockCells(bit);
      joint.index_bit[bit] = 1u << i;
    }
  }
  // The rank of `key` of the joint placement of `joint`, where a move of a 1x1 block led from
  // the position `from` (with `chosen`, its 1x1 cells as ChosenOf gives them) to it.
  std::uint64_t SingleMoveRank(const Joint& joint, std::uint32_t chosen, Key from, Key key) const {
    const Key moved = from ^ key;
    const int a = HighestBit(moved);
    const int b = HighestBit(moved ^ (Key{1} << a));
    return joint.first + rank_.single_rank_[chosen ^ joint.index_bit[a] ^ joint.index_bit[b]];
  }
  // The rank of `key`, where a move of a piece that is not 1x1 led from the position `from` of
  // `joint`, with 1x1 cells `chosen` (as ChosenOf gives them), to it.
  std::uint64_t BigMoveRank(Joint& joint, std::uint32_t chosen, Key from, Key key) const {
    const int target = code_.TargetOf(key);
    std::size_t entry = static_cast<std::size_t>(target);
    if (target == code_.TargetOf(from)) {
      const Key moved = (from ^ key) & ~code_.SingleBits();
      const int arrived = HighestBit(moved & from);
      const int left = HighestBit(moved & ~from);
      entry = static_cast<std::size_t>(kMaxBoardWidth * kMaxBoardHeight * (1 + joint.piece[left]) +
                                       bits_[arrived].place);
    }
    typename Joint::Move& m = joint.moves[entry];
    if (m.stamp != joint.stamp) Learn(joint, key, m);
    // The 1x1 cells keep their board cells: their indices close over the cells taken and open
    // for those left, all free of 1x1 blocks.
    for (const std::uint8_t index : m.taken) {
      if (index == kNone) break;
      const std::uint32_t below = (1u << index) - 1;
      chosen = (chosen & below) | ((chosen >> 1) & ~below);
    }
    for (const std::uint8_t index : m.left) {
      if (index == kNone) break;
      const std::uint32_t below = (1u << index) - 1;
      chosen = (chosen & below) | ((chosen & ~below) << 1);
    }
    return m.joint * rank_.single_ranks_ + rank_.single_rank_[chosen];
  }
  // The 1x1 cells of `rank`, of the joint placement of `joint`, as bits of their indices among
  // the free board cells.
  std::uint32_t ChosenOf(const Joint& joint, std::uint64_t rank) const {
    return rank_.single_unrank_[rank - joint.first];
  }
  // The key and free grid cells of the position with 1x1 cells `chosen` in `joint`.
  Key KeyOf(const Joint& joint, std::uint32_t chosen, std::uint32_t& free_cells) const {
    Key key = joint.key;
    free_cells = joint.free_cells;
    for (; chosen != 0; chosen &= chosen - 1) {
      const int i = std::countr_zero(chosen);
      key ^= Key{1} << joint.single_bit[i];
      free_cells ^= joint.grid_cell[i];
    }
    return key;
  }

  // The key of a rank. REQUIRES: rank < Size() of the numbering.
  Key KeyOf(std::uint64_t rank) const {
    int target = 0;
    std::uint64_t combinations[kMaxBlocks];
    rank_.JointOf(rank / rank_.single_ranks_, target, combinations);
    Key key = static_cast<Key>(code_target_[target]) << code_.BlockBits() | low_mask_;
    int chosen[kMaxBlocks];
    for (std::size_t s = 0; s < rank_.shapes_.size(); ++s) {
      PositionRank::Combination(combinations[s], rank_.shapes_[s].count, chosen);
      for (int i = 0; i < rank_.shapes_[s].count; ++i) {
        key ^= Key{1} << place_bit_[s][static_cast<std::size_t>(chosen[i])];
      }
    }
    const std::uint32_t big_cells = rank_.JointCells(target, combinations);
    for (std::uint32_t rest = rank_.SingleCells(rank % rank_.single_ranks_, big_cells); rest != 0;
         rest &= rest - 1) {
      key ^= Key{1} << single_bit_[std::countr_zero(rest)];
    }
    return key;
  }

 private:
  static constexpr std::uint8_t kNone = 0xFF;

  // Works out the move of `joint` to `key`, a position one move of a piece that is not 1x1 away.
  void Learn(const Joint& joint, Key key, typename Joint::Move& m) const {
    m.stamp = joint.stamp;
    std::uint32_t big_cells = 0;
    m.joint = static_cast<std::uint32_t>(JointIndexOf(key, big_cells));
    auto index_among = [&](std::uint32_t free_cells, int cell) {
      int index = 0;
      for (std::uint32_t rest = free_cells & ((1u << cell) - 1); rest != 0; rest &= rest - 1) {
        ++index;
      }
      return static_cast<std::uint8_t>(index);
    };
    const std::uint32_t free_before = rank_.board_cells_ & ~joint.big_cells;
    const std::uint32_t free_after = rank_.board_cells_ & ~big_cells;
    std::fill(std::begin(m.taken), std::end(m.taken), kNone);
    std::fill(std::begin(m.left), std::end(m.left), kNone);
    int n = 0;
    for (std::uint32_t taken = big_cells & ~joint.big_cells; taken != 0; ++n) {
      const int cell = HighestBit(std::uint64_t{taken});
      taken ^= 1u << cell;
      m.taken[n] = index_among(free_before, cell);
    }
    n = 0;
    for (std::uint32_t left = joint.big_cells & ~big_cells; left != 0; left &= left - 1, ++n) {
      m.left[n] = index_among(free_after, std::countr_zero(left));
    }
  }

  // The joint placement index of `key` and the board cells of its pieces that are not 1x1.
  std::uint64_t JointIndexOf(Key key, std::uint32_t& big_cells) const {
    const int target = target_place_[code_.TargetOf(key)];
    big_cells = rank_.target_cells_[static_cast<std::size_t>(target)];
    std::uint64_t combinations[kMaxBlocks];
    int counts[kMaxBlocks];
    const std::size_t shapes = rank_.shapes_.size();
    for (std::size_t s = 0; s < shapes; ++s) {
      combinations[s] = 0;
      counts[s] = 0;
    }
    ForEachSetBit(code_.Covered(key) & ~code_.SingleBits(), [&](int bit) {
      const BitPlace& b = bits_[bit];
      combinations[b.shape] += kBinomials.c[b.place][++counts[b.shape]];
      big_cells |= b.cells;
    });
    return rank_.JointIndex(target, combinations);
  }

  // A block place of the code: its shape in the numbering (-1 1x1, -2 off the board), its place
  // index there, its board cells.
  struct BitPlace {
    std::int8_t shape = -2;
    std::int8_t place = 0;
    std::uint32_t cells = 0;
  };

  const PositionRank& rank_;
  const PositionCode<Key>& code_;
  Key low_mask_{};
  // Per target place of the code, the numbering's, or -1 off the board; and back.
  std::int8_t target_place_[kMaxBoardWidth * kMaxBoardHeight] = {};
  std::int8_t code_target_[kMaxBoardWidth * kMaxBoardHeight] = {};
  // A key has fewer than 128 bits.
  BitPlace bits_[128];
  // Per shape and place of the numbering, and per board cell of a 1x1, the key bit.
  std::vector<std::vector<std::uint8_t>> place_bit_;
  std::uint8_t single_bit_[kMaxBoardWidth * kMaxBoardHeight] = {};
};

}  // namespace trellan
