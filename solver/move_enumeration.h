// MoveEnumeration: the successors of position keys in one move form, made by flipping key bits.
//
// A search keeps each position's free cells beside its key: where a piece can move depends
// only on its place and those cells. Every search walks successors through this one class: the
// target's moves first, then the blocks', each move given with the piece it moved, so that a
// search can leave out (or only count) the moves of the piece moved last.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iterator>
#include <vector>

#include "model/board_parameters.h"
#include "model/state.h"
#include "solver/key_bits.h"
#include "solver/placement_table.h"
#include "solver/position_code.h"
#include "solver/search_entry.h"

namespace trellan {

// The most successors one position can have: every piece reaching every other cell.
inline std::size_t MaxSuccessors() {
  return static_cast<std::size_t>((kMaxBoardWidth * kMaxBoardHeight - 1) * (BlockCount + 1));
}
// As many for the most blocks a layout can have.
inline constexpr std::size_t kMostSuccessors =
    (kMaxBoardWidth * kMaxBoardHeight - 1) * (kMaxBlocks + 1);

// The moves of the positions of one PositionCode, in the move form fixed when it is made. A
// visit of a successor is visit(successor key, its target place, its word: its free cells and
// the piece moved, kTargetMoved or the key bit of the place the block arrived at; see
// EntryInfo). The piece is given only where it tells what the next moves of that piece reach,
// with sliding moves along steps that can all be taken back; elsewhere it is kNothingKnown.
template <typename Key>
class MoveEnumeration : public PositionCode<Key> {
  using Code = PositionCode<Key>;

 public:
  using Code::BlockBits;
  using Code::BlockCells;
  using Code::Covered;
  using Code::SingleBits;
  using Code::TargetCells;
  using Code::TargetOf;
  using Code::TargetPlaces;

  // With `share_moves`, positions with the same two free cells share one list of every piece's
  // moves (see Memo): it pays for a search that expands many positions for each such set.
  MoveEnumeration(const PlacementTable& table, bool continuous, bool share_moves = true)
      : MoveEnumeration(table, table.Targets(), table.Blocks(), continuous, share_moves) {}
  // Moves along the links of `targets` and `blocks`, the table's places in its order with links
  // of their own (StepsBack: the moves that reach a position). Both outlive this.
  MoveEnumeration(const PlacementTable& table, const std::vector<Placement>& targets,
                  const std::vector<Placement>& blocks, bool continuous, bool share_moves)
      : Code(table),
        targets_(targets),
        blocks_(blocks),
        continuous_(continuous),
        memo_(share_moves) {
    const bool knows_moved = continuous && StepsReversible(targets) && StepsReversible(blocks);
    auto mark = [&](std::uint32_t moved) { return knows_moved ? moved : kNothingKnown; };
    target_arrival_ = EntryInfo(0, mark(kTargetMoved));
    const int bits = BlockBits();
    for (int bit = 0; bit < bits; ++bit) {
      const Placement& p = blocks[static_cast<std::size_t>(bits - 1 - bit)];
      if (p.single) {
        single_at_[std::countr_zero(p.cells)] = static_cast<std::int8_t>(bit);
        for (int d = kUp; d <= kLeft; ++d) {
          if (p.next[d] >= 0) single_steps_from_[d] |= p.cells;
        }
      }
      for (std::uint32_t cells = p.step_cells; cells != 0; cells &= cells - 1) {
        beside_[std::countr_zero(cells)] |= Key{1} << bit;
      }
      arrival_[bit] = EntryInfo(p.cells, mark(static_cast<std::uint32_t>(bit)));
    }
    grid_steps_ = std::equal(std::begin(kGridSteps), std::end(kGridSteps), single_steps_from_);
  }

  bool Continuous() const { return continuous_; }

  // Where the pieces of positions with one set of free cells can move: a list of every move of
  // every place, shared by the positions with those free cells, or else nothing, and the moves
  // are worked out per piece. Valid until the next call of Resolve.
  struct Moves {
    std::uint32_t free_cells;
    // Per place (block ranks, then target place indices after them), where its moves start in
    // `list`; null when there is no list.
    const std::uint8_t* starts;
    const std::uint8_t* list;
    // With a list: the key bits of the block places that have a move.
    Key block_places;
  };
  // Inlined: the searches call it for every position they expand.
  [[gnu::always_inline]] Moves Resolve(std::uint32_t free_cells) const {
    if (!MayList(free_cells)) return Direct(free_cells);
    return memo_.Find(*this, free_cells);
  }
  // Whether Resolve may give a list for `free_cells`. Every position of a search has as many
  // free cells, so a search where it is false may take Direct for every position.
  bool MayList(std::uint32_t free_cells) const {
    return memo_.enabled && Memo::AtMostTwo(free_cells);
  }
  // The moves with `free_cells` free, worked out per piece.
  static Moves Direct(std::uint32_t free_cells) { return {free_cells, nullptr, nullptr, Key{0}}; }

  // Calls emit(to) for every target place the target at place `from` reaches, in the order of
  // state::GetBlockSlides (continuous) or of the directions (one cell). Stops, returning false,
  // as soon as emit returns false.
  template <typename Emit>
  [[gnu::always_inline]] bool ForEachTargetMove(const Moves& moves, int from, Emit&& emit) const {
    if (moves.starts != nullptr) return Listed(moves, BlockBits() + from, emit);
    return Slides(targets_, from, moves.free_cells, emit);
  }
  // How many places the target at place `from` reaches.
  [[gnu::always_inline]] int TargetMoveCount(const Moves& moves, int from) const {
    if (moves.starts != nullptr) {
      return moves.starts[BlockBits() + from + 1] - moves.starts[BlockBits() + from];
    }
    int n = 0;
    ForEachTargetMove(moves, from, [&](int) { return ++n; });
    return n;
  }

  // The key bits of the covered places of `key` whose block may have a move: with a list,
  // exactly those that have one; without, those with a free cell one step away.
  [[gnu::always_inline]] Key MovableBlocks(Key key, const Moves& moves) const {
    if (moves.starts != nullptr) return moves.block_places & Covered(key);
    Key near{0};
    for (std::uint32_t cells = moves.free_cells; cells != 0; cells &= cells - 1) {
      near |= beside_[std::countr_zero(cells)];
    }
    return near & Covered(key);
  }
  // MovableBlocks but for the piece `moved` (or none, for kTargetMoved and kNothingKnown), the
  // moves of which are added to `left_out`.
  [[gnu::always_inline]] Key MovableBlocksBut(Key key, const Moves& moves, std::uint32_t moved,
                                              int& left_out) const {
    Key movable = MovableBlocks(key, moves);
    if (moved < kTargetMoved && (movable >> moved & 1) != 0) {
      left_out += BlockMoveCount(moves, static_cast<int>(moved));
      movable ^= Key{1} << moved;
    }
    return movable;
  }

  // As ForEachTargetMove for the block on key bit `bit`, calling emit with the key bit of each
  // place it reaches.
  template <typename Emit>
  bool ForEachBlockMove(const Moves& moves, int bit, Emit&& emit) const {
    const int rank = BlockBits() - 1 - bit;
    if (moves.starts != nullptr) return Listed(moves, rank, emit);
    return Slides(blocks_, rank, moves.free_cells,
                  [&](int to) { return emit(BlockBits() - 1 - to); });
  }
  // How many places the block on key bit `bit` reaches. Inlined, as Resolve.
  [[gnu::always_inline]] int BlockMoveCount(const Moves& moves, int bit) const {
    const int rank = BlockBits() - 1 - bit;
    if (moves.starts != nullptr) return moves.starts[rank + 1] - moves.starts[rank];
    if ((SingleBits() >> bit & 1) != 0) return std::popcount(SingleMoves(bit, moves));
    int n = 0;
    ForEachBlockMove(moves, bit, [&](int) { return ++n; });
    return n;
  }

  // Visits every position one move away from `key`, whose free cells are `free_cells`, in
  // exactly the order of state::GetSuccessors: the target's moves, then each block's in slot
  // order. Stops, returning false, as soon as visit returns false. With kSinglesByCell the
  // blocks' moves come as ForEachBlockSuccessor gives them, for a caller that needs the order
  // of the target's moves only: cheaper where many cells are free.
  template <bool kSinglesByCell = false, typename Visit>
  bool ForEachSuccessor(Key key, std::uint32_t free_cells, Visit&& visit) const {
    const Moves moves = Resolve(free_cells);
    if (!ForEachTargetSuccessor(key, moves, visit)) return false;
    if constexpr (kSinglesByCell) {
      return ForEachBlockSuccessor(key, moves, MovableBlocks(key, moves), visit) >= 0;
    }
    return ForEachSetBit(MovableBlocks(key, moves), [&](int bit) {
      const Key left = key ^ (Key{1} << bit);
      const std::uint32_t cells = BlockCells(bit) ^ free_cells;
      return ForEachBlockMove(moves, bit, [&](int to) {
        return visit(left ^ (Key{1} << to), TargetOf(key), cells ^ Arrival(to));
      });
    });
  }
  // As ForEachSuccessor<true> with `moves`, leaving out the moves of the piece `moved`; visit
  // returns nothing and never stops the walk. Returns how many moves were left out.
  template <typename Visit>
  int ForEachSuccessorBut(Key key, const Moves& moves, std::uint32_t moved, Visit&& visit) const {
    auto go_on = [&](Key s, int target, std::uint32_t info) {
      visit(s, target, info);
      return true;
    };
    int left_out = 0;
    if (moved == kTargetMoved) {
      left_out = TargetMoveCount(moves, TargetOf(key));
    } else {
      ForEachTargetSuccessor(key, moves, go_on);
    }
    ForEachBlockSuccessor(key, moves, MovableBlocksBut(key, moves, moved, left_out), go_on);
    return left_out;
  }

  // The two halves of a walk, for a search that looks at the target's moves apart: the
  // successors by the target's moves, in generator order, stopping as ForEachSuccessor does;
  // and those by the moves of the blocks on the key bits `blocks` (some of MovableBlocks), in
  // any order: with a list, each block's in slot order; without, the 1x1 blocks' first. The
  // blocks' half returns how many it visited, or -1 when visit stopped it.
  template <typename Visit>
  [[gnu::always_inline]] bool ForEachTargetSuccessor(Key key, const Moves& moves,
                                                     Visit&& visit) const {
    const int target = TargetOf(key);
    const std::uint32_t left = (TargetCells(target) ^ moves.free_cells) | target_arrival_;
    return ForEachTargetMove(
        moves, target, [&](int to) __attribute__((always_inline)) {
          return visit(key ^ (static_cast<Key>(target ^ to) << BlockBits()), to,
                       left ^ TargetCells(to));
        });
  }
  template <typename Visit>
  [[gnu::always_inline]] int ForEachBlockSuccessor(Key key, const Moves& moves, Key blocks,
                                                   Visit&& visit) const {
    const int target = TargetOf(key);
    const int bits = BlockBits();
    int visited = 0;
    if (moves.starts != nullptr) {
      // Read before the visits, whose stores could otherwise be taken to change them.
      const std::uint8_t* const list = moves.list;
      // By key bit: the place of rank bits - 1 - bit starts at starts_by_bit[-bit].
      const std::uint8_t* const starts_by_bit = moves.starts + (bits - 1);
      const std::uint32_t* const arrival = arrival_;
      const std::uint32_t free_cells = moves.free_cells;
      for (Key rest = blocks; rest != 0;) {
        const int bit = HighestBit(rest);
        rest ^= Key{1} << bit;
        // One move or two (see Memo), written out: no loop over a block's moves.
        const std::uint8_t* const to = list + starts_by_bit[-bit];
        const int count = starts_by_bit[1 - bit] - starts_by_bit[-bit];
        visited += count;
        const Key left = key ^ (Key{1} << bit);
        const std::uint32_t cells = free_cells ^ BlockCells(bit);
        if (!visit(left ^ (Key{1} << to[0]), target, cells ^ arrival[to[0]])) return -1;
        if (count > 1 && !visit(left ^ (Key{1} << to[1]), target, cells ^ arrival[to[1]])) {
          return -1;
        }
      }
      return visited;
    }
    // Without a list, the 1x1 blocks first, each one's places in cell order (SingleMoves), then
    // the other blocks: which kind a block is would be a branch as hard to foresee as where it
    // goes. A 1x1 beside a free cell always moves, so what its successors share is worked out
    // before its moves; most other blocks there cannot move, and each of their moves is worked
    // out whole.
    const bool all = ForEachSetBit(blocks & SingleBits(), [&](int bit) {
      const Key left = key ^ (Key{1} << bit);
      const std::uint32_t cells = moves.free_cells ^ BlockCells(bit);
      for (std::uint32_t r = SingleMoves(bit, moves); r != 0; r &= r - 1) {
        const int to = single_at_[std::countr_zero(r)];
        ++visited;
        if (!visit(left ^ (Key{1} << to), target, cells ^ Arrival(to))) return false;
      }
      return true;
    });
    const bool rest = all && ForEachSetBit(blocks & ~SingleBits(), [&](int bit) {
                        return Slides(
                            blocks_, bits - 1 - bit,
                            moves.free_cells, [&](int rank) __attribute__((always_inline)) {
                              const int to = bits - 1 - rank;
                              ++visited;
                              return visit(key ^ (Key{1} << bit) ^ (Key{1} << to), target,
                                           moves.free_cells ^ BlockCells(bit) ^ Arrival(to));
                            });
                      });
    return rest ? visited : -1;
  }

 private:
  // The word of a block arrived at the place of key bit `bit`, its own cells for free ones.
  std::uint32_t Arrival(int bit) const { return arrival_[static_cast<std::size_t>(bit)]; }

  // The cells the 1x1 on key bit `bit` reaches with the free cells of `moves`: with continuous
  // moves, the free cells it slides to, else those a step away; found a step in every
  // direction at once. Where a block goes is hard to foresee, and so are the branches of a
  // search place by place.
  std::uint32_t SingleMoves(int bit, const Moves& moves) const {
    // On a board as large as the grid the steps are the grid's own, which cost no loads.
    if (grid_steps_) return SingleReach(BlockCells(bit), moves.free_cells, kGridSteps);
    return SingleReach(BlockCells(bit), moves.free_cells, single_steps_from_);
  }

  // Per direction, the cells from which a 1x1 may step that way within the grid.
  static constexpr std::uint32_t kGridSteps[4] = {
      PlacementTable::kGrid & ~((1u << kMaxBoardWidth) - 1), PlacementTable::kGrid & ~0x88888u,
      PlacementTable::kGrid >> kMaxBoardWidth, PlacementTable::kGrid & ~0x11111u};

  std::uint32_t SingleReach(std::uint32_t start, std::uint32_t free_cells,
                            const std::uint32_t (&from)[4]) const {
    auto step = [&](std::uint32_t cells) {
      return ((cells & from[kUp]) >> kMaxBoardWidth | (cells & from[kDown]) << kMaxBoardWidth |
              (cells & from[kLeft]) >> 1 | (cells & from[kRight]) << 1) &
             free_cells;
    };
    if (!continuous_) return step(start);
    std::uint32_t reached = start;
    for (;;) {
      const std::uint32_t next = reached | step(reached);
      if (next == reached) return reached ^ start;
      reached = next;
    }
  }

  template <typename Emit>
  [[gnu::always_inline]] static bool Listed(const Moves& moves, int place, Emit&& emit) {
    for (int i = moves.starts[place]; i != moves.starts[place + 1]; ++i) {
      if (!emit(static_cast<int>(moves.list[i]))) return false;
    }
    return true;
  }

  // The places one piece reaches from `start` with `free_cells` free: a queue of places,
  // directions up, right, down, left. Without continuous moves only the start's neighbours
  // count.
  template <typename Emit>
  [[gnu::always_inline]] bool Slides(const std::vector<Placement>& places, int start,
                                     std::uint32_t free_cells, Emit&& emit) const {
    const Placement& first = places[static_cast<std::size_t>(start)];
    if ((first.step_cells & free_cells) == 0) return true;
    const std::uint32_t occupied =
        (PlacementTable::kGrid & ~(free_cells | first.cells)) | Placement::kNoStep;
    if (!continuous_) {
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

  // With two free cells there are at most 190 sets of them (the classic layout meets all), so
  // the moves of every place are worked out once per set and shared. With more free cells sets
  // recur too seldom to pay for lists of every place, and each position works out its own
  // pieces' moves. A set gets its list when it has been met kUsesBeforeList times, so sets met
  // seldom cost no list.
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

    explicit Memo(bool on) : enabled(on) {}
    // Entries point into the lists, which a copy would not own.
    Memo(const Memo&) = delete;
    Memo& operator=(const Memo&) = delete;

    bool enabled;
    // Made when first needed: most searches that never use it are small. The lists are given
    // room for every set at once, so they never move and entries can point into them.
    std::vector<Entry> entries;
    std::vector<std::uint8_t> starts;
    std::vector<std::uint8_t> moves;

    Moves Find(const MoveEnumeration& walk, std::uint32_t free_cells) {
      if (!entries.empty()) {
        const Entry& e = entries[IndexOf(free_cells)];
        if (e.starts != nullptr) return {free_cells, e.starts, e.list, e.block_places};
      }
      return Met(walk, free_cells);
    }

    // A set met again: its list is made once it has been met often enough.
    [[gnu::noinline]] Moves Met(const MoveEnumeration& walk, std::uint32_t free_cells) {
      const Moves direct = Direct(free_cells);
      const int bits = walk.BlockBits();
      const std::size_t places = static_cast<std::size_t>(bits + walk.TargetPlaces());
      if (entries.empty()) {
        entries.resize((kCells + 1) * (kCells + 1));
        starts.reserve(kSets * (places + 1));
        moves.reserve(kSets * 2 * places);
      }
      Entry& e = entries[IndexOf(free_cells)];
      if (++e.met < kUsesBeforeList) return direct;
      const std::size_t first_start = starts.size();
      const std::size_t first_move = moves.size();
      // Two moves per place at most, the unused given back once the list is made: within what
      // was reserved, so nothing moves.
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
      const Key near = walk.MovableBlocks(~Key{0} << bits, direct);
      for (int bit = bits - 1; bit >= 0; --bit) {
        *start++ = made;
        if ((near >> bit & 1) == 0 || (walk.BlockCells(bit) & free_cells) != 0) continue;
        const std::uint8_t before = made;
        walk.ForEachBlockMove(direct, bit, add);
        if (made != before) e.block_places |= Key{1} << bit;
      }
      for (int t = 0; t < walk.TargetPlaces(); ++t) {
        *start++ = made;
        if ((walk.TargetCells(t) & free_cells) == 0) walk.ForEachTargetMove(direct, t, add);
      }
      *start = made;
      moves.resize(first_move + made);
      e.starts = starts.data() + first_start;
      e.list = list;
      return {free_cells, e.starts, e.list, e.block_places};
    }
  };

  const std::vector<Placement>& targets_;
  const std::vector<Placement>& blocks_;
  const bool continuous_;
  // By key bit: EntryInfo of the place's cells and of the piece moved for a block that arrives
  // there; and the piece moved for the target.
  // Held in the object, as beside_, so that it costs a search no stored bytes: a key has fewer
  // than 128 bits.
  std::uint32_t arrival_[128]{};
  std::uint32_t target_arrival_;
  // Per cell, the key bit of the 1x1 place there.
  std::int8_t single_at_[kMaxBoardWidth * kMaxBoardHeight]{};
  // Per direction, the cells from which a 1x1 may step that way.
  std::uint32_t single_steps_from_[4]{};
  bool grid_steps_ = false;
  // Per cell: the key bits of the block places one step away from it.
  Key beside_[kMaxBoardWidth * kMaxBoardHeight]{};
  mutable Memo memo_;
};

}  // namespace trellan
