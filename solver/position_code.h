// PositionCode: positions of one search as single integer keys, with successors made by
// flipping key bits.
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
//
// A search keeps each position's free cells beside its key: where a piece can slide depends
// only on its place and those cells.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "model/board_parameters.h"
#include "model/state.h"
#include "solver/key_bits.h"
#include "solver/placement_table.h"

namespace trellan {

// The most successors one position can have: every piece reaching every other cell.
inline std::size_t MaxSuccessors() {
  return static_cast<std::size_t>((kMaxBoardWidth * kMaxBoardHeight - 1) * (BlockCount + 1));
}
// As many for the most blocks a layout can have.
inline constexpr std::size_t kMostSuccessors =
    (kMaxBoardWidth * kMaxBoardHeight - 1) * (kMaxBlocks + 1);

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

  // With `share_moves`, positions with the same two free cells share one list of every piece's
  // moves (see Memo): it pays for a search that expands many positions for each such set.
  explicit PositionCode(const PlacementTable& table, bool share_moves = true)
      : table_(table),
        block_bits_(static_cast<int>(table.Blocks().size())),
        share_moves_(share_moves),
        memo_(true, share_moves) {
    low_mask_ = block_bits_ == 0 ? Key{0} : (~Key{0} >> (sizeof(Key) * 8 - block_bits_));
    for (int bit = 0; bit < block_bits_; ++bit) {
      const Placement& p = table.Blocks()[static_cast<std::size_t>(block_bits_ - 1 - bit)];
      block_cells_.push_back(p.cells);
      if (p.single) {
        single_bits_ |= Key{1} << bit;
        single_at_[std::countr_zero(p.cells)] = static_cast<std::int8_t>(bit);
        for (int d = kUp; d <= kLeft; ++d) {
          if (p.next[d] >= 0) single_steps_from_[d] |= p.cells;
        }
      }
      for (std::uint32_t cells = p.reach; cells != 0; cells &= cells - 1) {
        beside_[std::countr_zero(cells)] |= Key{1} << bit;
      }
    }
    for (const Placement& p : table.Targets()) target_cells_.push_back(p.cells);
    grid_steps_ = std::equal(std::begin(kGridSteps), std::end(kGridSteps), single_steps_from_);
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

  // The cells of the grid that no piece covers.
  std::uint32_t FreeCells(Key key) const {
    std::uint32_t taken = TargetCells(TargetOf(key));
    ForEachSetBit(Covered(key), [&](int bit) { taken |= BlockCells(bit); });
    return PlacementTable::kGrid & ~taken;
  }

  // The cells covered by single-cell blocks.
  std::uint32_t SingleCells(Key key) const {
    std::uint32_t cells = 0;
    ForEachSetBit(Covered(key) & single_bits_, [&](int bit) { cells |= BlockCells(bit); });
    return cells;
  }

  int BlockBits() const { return block_bits_; }
  // The cells of the block place with key bit `bit`, of the target place `index`.
  std::uint32_t BlockCells(int bit) const { return block_cells_[static_cast<std::size_t>(bit)]; }
  std::uint32_t TargetCells(int index) const {
    return target_cells_[static_cast<std::size_t>(index)];
  }
  // Where the pieces of positions with one set of free cells can move: a list of every move of
  // every place, shared by the positions with those free cells, or else nothing, and the moves
  // are worked out per piece. Valid until the next call of Resolve.
  struct Moves {
    std::uint32_t free_cells;
    bool continuous;
    // Per place (block ranks, then target place indices after them), where its moves start in
    // `list`; null when there is no list.
    const std::uint8_t* starts;
    const std::uint8_t* list;
    // With a list: the key bits of the block places that have a move.
    Key block_places;
  };
  // Inlined: the searches call it for every position they expand.
  [[gnu::always_inline]] Moves Resolve(std::uint32_t free_cells, bool continuous) const {
    // The lists hold the moves of one move form.
    if (memo_.continuous != continuous) memo_ = Memo(continuous, share_moves_);
    if (!memo_.enabled || !Memo::AtMostTwo(free_cells)) {
      return {free_cells, continuous, nullptr, nullptr, Key{0}};
    }
    return memo_.Find(*this, free_cells, continuous);
  }

  // Calls emit(to) for every target place the target at place `from` reaches, in the order of
  // state::GetBlockSlides (continuous) or of the directions (one cell). Stops, returning false,
  // as soon as emit returns false.
  template <typename Emit>
  bool ForEachTargetMove(const Moves& moves, int from, Emit&& emit) const {
    if (moves.starts != nullptr) return Listed(moves, block_bits_ + from, emit);
    return Slides(table_.Targets(), from, moves.free_cells, moves.continuous, emit);
  }
  // The key bits of the covered places of `key` whose block may have a move: with a list,
  // exactly those that have one; without, those with a free cell one step away.
  Key MovableBlocks(Key key, const Moves& moves) const {
    if (moves.starts != nullptr) return moves.block_places & Covered(key);
    Key near{0};
    for (std::uint32_t cells = moves.free_cells; cells != 0; cells &= cells - 1) {
      near |= beside_[std::countr_zero(cells)];
    }
    return near & Covered(key);
  }

  // How many places the target at place `from` reaches.
  int TargetMoveCount(const Moves& moves, int from) const {
    if (moves.starts != nullptr)
      return moves.starts[block_bits_ + from + 1] - moves.starts[block_bits_ + from];
    int n = 0;
    ForEachTargetMove(moves, from, [&](int) { return ++n; });
    return n;
  }
  // As ForEachTargetMove for the block on key bit `bit`, calling emit with the key bit of each
  // place it reaches.
  template <typename Emit>
  bool ForEachBlockMove(const Moves& moves, int bit, Emit&& emit) const {
    const int rank = block_bits_ - 1 - bit;
    if (moves.starts != nullptr) return Listed(moves, rank, emit);
    return Slides(table_.Blocks(), rank, moves.free_cells, moves.continuous,
                  [&](int to) { return emit(block_bits_ - 1 - to); });
  }
  // Calls emit(bit, to) for every move of the blocks on the key bits `blocks`, for a caller to
  // whom their order does not matter: without a list, the 1x1 blocks come first, each one's
  // places in cell order (SingleMoves), then the other blocks. Which kind a block is would be a
  // branch as hard to foresee as where it goes. Stops, returning false, as soon as emit does.
  template <typename Emit>
  bool ForEachMoveOfBlocks(const Moves& moves, Key blocks, Emit&& emit) const {
    if (moves.starts != nullptr) {
      return ForEachSetBit(blocks, [&](int bit) {
        return Listed(moves, block_bits_ - 1 - bit, [&](int to) { return emit(bit, to); });
      });
    }
    const bool all = ForEachSetBit(blocks & single_bits_, [&](int bit) {
      for (std::uint32_t r = SingleMoves(bit, moves); r != 0; r &= r - 1) {
        if (!emit(bit, static_cast<int>(single_at_[std::countr_zero(r)]))) return false;
      }
      return true;
    });
    return all && ForEachSetBit(blocks & ~single_bits_, [&](int bit) {
             return Slides(table_.Blocks(), block_bits_ - 1 - bit, moves.free_cells,
                           moves.continuous,
                           [&](int to) { return emit(bit, block_bits_ - 1 - to); });
           });
  }

  // How many places the block on key bit `bit` reaches. Inlined, as Resolve.
  [[gnu::always_inline]] int BlockMoveCount(const Moves& moves, int bit) const {
    const int rank = block_bits_ - 1 - bit;
    if (moves.starts != nullptr) return moves.starts[rank + 1] - moves.starts[rank];
    if ((single_bits_ >> bit & 1) != 0) return std::popcount(SingleMoves(bit, moves));
    int n = 0;
    ForEachBlockMove(moves, bit, [&](int) { return ++n; });
    return n;
  }

  // Calls visit(successor, its target place, its free cells) for every position one move away
  // from `key`, whose free cells are `free_cells`, in exactly the order of
  // state::GetSuccessors: the target's moves, then each block's in slot order. Stops,
  // returning false, as soon as visit returns false. With kSinglesByCell the blocks' moves come
  // as ForEachMoveOfBlocks gives them, for a caller that needs the order of the target's moves
  // only: cheaper where many cells are free.
  template <bool kSinglesByCell = false, typename Visit>
  bool ForEachSuccessor(Key key, std::uint32_t free_cells, bool continuous, Visit&& visit) const {
    return Successors<kSinglesByCell>(key, Resolve(free_cells, continuous), false, Key{0}, visit);
  }
  // As ForEachSuccessor<true>, leaving out the moves of the piece that moved from `before`, a
  // position one move away or `key` itself, to `key`: their number is `left_out`.
  template <typename Visit>
  bool ForEachSuccessorBut(Key key, Key before, std::uint32_t free_cells, bool continuous,
                           int& left_out, Visit&& visit) const {
    const Moves moves = Resolve(free_cells, continuous);
    const Key moved = key ^ before;
    const bool target_moved = TargetOf(moved) != 0;
    // The place a block arrived at is covered in `key` and free in `before`.
    const Key arrived = moved & before & low_mask_;
    left_out = target_moved   ? TargetMoveCount(moves, TargetOf(key))
               : arrived != 0 ? BlockMoveCount(moves, HighestBit(arrived))
                              : 0;
    return Successors<true>(key, moves, target_moved, arrived, visit);
  }

 private:
  // ForEachSuccessor with the moves of `moves`, leaving out the target's when `skip_target` and
  // those of the blocks on the key bits of `skipped_blocks`.
  template <bool kSinglesByCell, typename Visit>
  bool Successors(Key key, const Moves& moves, bool skip_target, Key skipped_blocks,
                  Visit&& visit) const {
    const int target = TargetOf(key);
    const std::uint32_t free_cells = moves.free_cells;
    const std::uint32_t target_left = TargetCells(target) ^ free_cells;
    const bool all = skip_target || ForEachTargetMove(moves, target, [&](int to) {
                       return visit(key ^ (static_cast<Key>(target ^ to) << block_bits_), to,
                                    target_left ^ TargetCells(to));
                     });
    if (!all) return false;
    const Key blocks = MovableBlocks(key, moves) & ~skipped_blocks;
    if constexpr (kSinglesByCell) {
      return ForEachMoveOfBlocks(moves, blocks, [&](int bit, int to) {
        return visit(key ^ (Key{1} << bit) ^ (Key{1} << to), target,
                     free_cells ^ BlockCells(bit) ^ BlockCells(to));
      });
    }
    return ForEachSetBit(blocks, [&](int bit) {
      const Key left = key ^ (Key{1} << bit);
      const std::uint32_t cells = BlockCells(bit) ^ free_cells;
      return ForEachBlockMove(moves, bit, [&](int to) {
        return visit(left ^ (Key{1} << to), target, cells ^ BlockCells(to));
      });
    });
  }

  // The cells the 1x1 on key bit `bit` reaches with the free cells of `moves`: with continuous
  // moves, the free cells it slides to, else those a step away; found a step in every
  // direction at once. Where a block goes is hard to foresee, and so are the branches of a
  // search place by place.
  std::uint32_t SingleMoves(int bit, const Moves& moves) const {
    // On a board as large as the grid the steps are the grid's own, which cost no loads.
    if (grid_steps_) return Reach(BlockCells(bit), moves.free_cells, moves.continuous, kGridSteps);
    return Reach(BlockCells(bit), moves.free_cells, moves.continuous, single_steps_from_);
  }

  // Per direction, the cells from which a 1x1 may step that way within the grid.
  static constexpr std::uint32_t kGridSteps[4] = {
      PlacementTable::kGrid & ~((1u << kMaxBoardWidth) - 1), PlacementTable::kGrid & ~0x88888u,
      PlacementTable::kGrid >> kMaxBoardWidth, PlacementTable::kGrid & ~0x11111u};

  static std::uint32_t Reach(std::uint32_t start, std::uint32_t free_cells, bool continuous,
                             const std::uint32_t (&from)[4]) {
    auto step = [&](std::uint32_t cells) {
      return ((cells & from[kUp]) >> kMaxBoardWidth | (cells & from[kDown]) << kMaxBoardWidth |
              (cells & from[kLeft]) >> 1 | (cells & from[kRight]) << 1) &
             free_cells;
    };
    if (!continuous) return step(start);
    std::uint32_t reached = start;
    for (;;) {
      const std::uint32_t next = reached | step(reached);
      if (next == reached) return reached ^ start;
      reached = next;
    }
  }

  template <typename Emit>
  static bool Listed(const Moves& moves, int place, Emit&& emit) {
    for (int i = moves.starts[place]; i != moves.starts[place + 1]; ++i) {
      if (!emit(static_cast<int>(moves.list[i]))) return false;
    }
    return true;
  }

  // With two free cells there are at most 190 sets of them (the classic layout meets all), so
  // the moves of every place are worked out once per set and shared, which halves the cost of
  // a successor. With more free cells sets recur too seldom to pay for lists of every place,
  // and each position works out its own pieces' moves. A set gets its list when it has been
  // met kUsesBeforeList times, so sets met seldom cost no list.
  struct Memo {
    // A set of free cells: its list (null starts while it has none), and how often it was met.
    struct Entry {
      const std::uint8_t* starts = nullptr;
      const std::uint8_t* list = nullptr;
      Key block_places{};
      std::uint32_t met = 0;
    };
    // With two free cells a piece reaches at most two other places (every place it reaches
    // lies within its own cells and the free ones), so a list has at most two moves per place
    // and its starts fit in a byte. Without popcount, which the baseline processor lacks.
    static bool AtMostTwo(std::uint32_t cells) {
      const std::uint32_t rest = cells & (cells - 1);
      return (rest & (rest - 1)) == 0;
    }
    // A set met once may never come back.
    static constexpr std::uint32_t kUsesBeforeList = 2;
    // Sets of at most two cells are told apart by their lowest cell (kCells for none) and the
    // bit width of the set, so they index a table directly.
    static constexpr int kCells = kMaxBoardWidth * kMaxBoardHeight;
    static std::size_t IndexOf(std::uint32_t free_cells) {
      const int lowest = std::countr_zero(free_cells | 1u << kCells);
      return static_cast<std::size_t>(lowest * (kCells + 1) + std::bit_width(free_cells));
    }

    // Sets of at most two of the grid's cells.
    static constexpr std::size_t kSets = 1 + kCells + kCells * (kCells - 1) / 2;

    Memo(bool continuous_moves, bool on) : continuous(continuous_moves), enabled(on) {}
    // Entries point into the lists, which a copy would not own.
    Memo(const Memo&) = delete;
    Memo& operator=(const Memo&) = delete;
    Memo(Memo&&) = default;
    Memo& operator=(Memo&&) = default;

    bool continuous;
    bool enabled;
    // Made when first needed: most searches that never use it are small. The lists are given
    // room for every set at once, so they never move and entries can point into them.
    std::vector<Entry> entries;
    std::vector<std::uint8_t> starts;
    std::vector<std::uint8_t> moves;

    Moves Find(const PositionCode& code, std::uint32_t free_cells, bool continuous_moves) {
      if (!entries.empty()) {
        const Entry& e = entries[IndexOf(free_cells)];
        if (e.starts != nullptr) {
          return {free_cells, continuous_moves, e.starts, e.list, e.block_places};
        }
      }
      return Met(code, free_cells, continuous_moves);
    }

    // A set met again: its list is made once it has been met often enough.
    [[gnu::noinline]] Moves Met(const PositionCode& code, std::uint32_t free_cells,
                                bool continuous_moves) {
      const Moves direct{free_cells, continuous_moves, nullptr, nullptr, Key{0}};
      const std::size_t places =
          static_cast<std::size_t>(code.block_bits_) + code.target_cells_.size();
      if (entries.empty()) {
        entries.resize((kCells + 1) * (kCells + 1));
        starts.reserve(kSets * (places + 1));
        moves.reserve(kSets * 2 * places);
      }
      Entry& e = entries[IndexOf(free_cells)];
      if (++e.met < kUsesBeforeList) return direct;
      const std::size_t first_start = starts.size();
      const std::size_t first_move = moves.size();
      // Room for two moves per place, given back once the list is made: within what was
      // reserved, so nothing moves.
      moves.resize(first_move + 2 * places);
      std::uint8_t* const list = moves.data() + first_move;
      std::uint8_t made = 0;
      auto add = [&](int to) {
        list[made++] = static_cast<std::uint8_t>(to);
        return true;
      };
      starts.resize(first_start + places + 1);
      std::uint8_t* start = starts.data() + first_start;
      // Only blocks beside a free cell can move.
      const Key near = code.MovableBlocks(~Key{0} << code.block_bits_, direct);
      for (int bit = code.block_bits_ - 1; bit >= 0; --bit) {
        *start++ = made;
        if ((near >> bit & 1) == 0 || (code.BlockCells(bit) & free_cells) != 0) continue;
        const std::uint8_t before = made;
        code.ForEachBlockMove(direct, bit, add);
        if (made != before) e.block_places |= Key{1} << bit;
      }
      for (int t = 0; t < static_cast<int>(code.target_cells_.size()); ++t) {
        *start++ = made;
        if ((code.TargetCells(t) & free_cells) == 0) code.ForEachTargetMove(direct, t, add);
      }
      *start = made;
      moves.resize(first_move + made);
      e.starts = starts.data() + first_start;
      e.list = list;
      return {free_cells, continuous_moves, e.starts, e.list, e.block_places};
    }
  };

  // The places one piece reaches from `start` with `free_cells` free: a queue of places,
  // directions up, right, down, left; a place is marked visited when first tried, whether or
  // not it is free. Without `continuous` only the start's neighbours count.
  template <typename Emit>
  static bool Slides(const std::vector<Placement>& places, int start, std::uint32_t free_cells,
                     bool continuous, Emit&& emit) {
    const Placement& first = places[static_cast<std::size_t>(start)];
    if ((first.reach & free_cells) == 0) return true;
    const std::uint32_t occupied =
        (PlacementTable::kGrid & ~(free_cells | first.cells)) | Placement::kNoStep;
    if (!continuous) {
      for (int d = kUp; d <= kLeft; ++d) {
        if ((first.next_cells[d] & occupied) == 0 && !emit(static_cast<int>(first.next[d]))) {
          return false;
        }
      }
      return true;
    }
    int queue[kMaxBoardWidth * kMaxBoardHeight];
    int head = 0;
    int tail = 0;
    queue[tail++] = start;
    std::uint32_t visited = first.mark;
    while (head < tail) {
      const Placement& current = places[static_cast<std::size_t>(queue[head++])];
      // A taken place stays taken whichever way it is reached, so testing it before the visited
      // mark lists the same places in the same order.
      for (int d = kUp; d <= kLeft; ++d) {
        if ((current.next_cells[d] & occupied) != 0 || (visited & current.next_mark[d]) != 0) {
          continue;
        }
        visited |= current.next_mark[d];
        queue[tail++] = current.next[d];
        if (!emit(static_cast<int>(current.next[d]))) return false;
      }
    }
    return true;
  }

  const PlacementTable& table_;
  int block_bits_;
  Key low_mask_;
  // The key bits of the places of 1x1 blocks.
  Key single_bits_{};
  // Per cell, the key bit of the 1x1 place there.
  std::int8_t single_at_[kMaxBoardWidth * kMaxBoardHeight]{};
  // Per direction, the cells from which a 1x1 may step that way.
  std::uint32_t single_steps_from_[4]{};
  bool grid_steps_ = false;
  // Per cell: the key bits of the block places one step away from it.
  Key beside_[kMaxBoardWidth * kMaxBoardHeight]{};
  // The cells of each block place by its key bit, and of each target place by its index.
  std::vector<std::uint32_t> block_cells_;
  std::vector<std::uint32_t> target_cells_;
  const bool share_moves_;
  mutable Memo memo_;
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
