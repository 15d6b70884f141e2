// Positions of one search as single integer keys, with successors made by flipping key bits.
//
// Moves never change the shapes of a layout, so every position a search meets is fixed by where
// the target stands and by the set of places its blocks cover. PlacementTable lists every place
// of the 4x5 grid for the target's shape and for each block shape present, the block places
// ranked in canonical block order. A key is
//
//   (target place index << U) | (U bits: bit U-1-r clear exactly when block place r is covered)
//
// with U the number of block places. Sorted slot lists compare, slot by slot, like "the lowest
// rank covered by only one of the two decides, and the position covering it comes first", so
// with rank 0 as the most significant bit and covered places as clear bits, ascending keys are
// ascending LessThan order. A block moving from place r to q flips two bits; the target moving
// replaces the high part.
//
// A search keeps each position's free cells beside its key. Where a piece can slide depends
// only on its place and those cells, so PositionCode works out the moves once per set of free
// cells, for every place, and a position's successors are the moves of the places its pieces
// stand on.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "model/block.h"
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
  std::uint32_t reach = 0;
  // One bit below 20, distinct among the places of the same shape, for visited sets.
  std::uint32_t mark = 0;
  // 1x1: the score's small-block bonus.
  bool single = false;
  // A target here satisfies the goal test.
  bool goal = false;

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
  // Whether the target at that place satisfies the goal test.
  bool GoalAt(int target) const { return targets_[static_cast<std::size_t>(target)].goal; }
  // Whether every step of every piece can be taken straight back, so that every move can be
  // undone by one move. Steps bounded by a board smaller than the grid cannot always.
  bool Reversible() const;
  // ScorePosition of a position with the target at `target`, blocks covering `block_cells` and
  // single-cell blocks covering `single_cells`. REQUIRES: a 2x2 target clear of every block.
  int Score(int target, std::uint32_t block_cells, std::uint32_t single_cells) const;

  int TargetIndex(const Block& rectangle) const;
  int BlockRank(const Block& rectangle) const;

 private:
  std::vector<Placement> targets_;
  std::vector<Placement> blocks_;
  // Per target place: the row part of the score, and the cells of the target stepped in each
  // direction (0 where Step refuses).
  std::vector<int> score_base_;
  std::vector<std::uint32_t> stepped_cells_;
};

// The most successors one position can have: every piece reaching every other cell.
inline std::size_t MaxSuccessors() {
  return static_cast<std::size_t>((kMaxBoardWidth * kMaxBoardHeight - 1) * (BlockCount + 1));
}

// Index of the highest set bit of a nonzero key.
inline int HighestBit(std::uint64_t key) { return 63 - std::countl_zero(key); }
inline int HighestBit(unsigned __int128 key) {
  const auto high = static_cast<std::uint64_t>(key >> 64);
  return high != 0 ? 64 + HighestBit(high) : HighestBit(static_cast<std::uint64_t>(key));
}

// Keys of type Key (std::uint64_t or unsigned __int128) for the positions of one table.
template <typename Key>
class PositionCode {
 public:
  // The top bit of a key is never used, so ~Key{0} is free as a marker (see KeySet).
  static bool Fits(const PlacementTable& table) {
    const auto block_bits = static_cast<int>(table.Blocks().size());
    const int target_bits = std::bit_width(table.Targets().size() - 1);
    return block_bits + target_bits < static_cast<int>(sizeof(Key) * 8);
  }

  explicit PositionCode(const PlacementTable& table)
      : table_(table), block_bits_(static_cast<int>(table.Blocks().size())), lists_(64) {
    low_mask_ = block_bits_ == 0 ? Key{0} : (~Key{0} >> (sizeof(Key) * 8 - block_bits_));
    for (int rank = 0; rank < block_bits_; ++rank) {
      if (table.Blocks()[static_cast<std::size_t>(rank)].single) single_ranks_ |= BitOf(rank);
    }
    for (int bit = 0; bit < block_bits_; ++bit) {
      block_cells_.push_back(table.Blocks()[static_cast<std::size_t>(block_bits_ - 1 - bit)].cells);
    }
    for (const Placement& p : table.Targets()) target_cells_.push_back(p.cells);
  }

  // REQUIRES: `position` canonical, of the table's layout.
  Key Encode(const state& position) const {
    Key key = static_cast<Key>(table_.TargetIndex(position.target)) << block_bits_;
    key |= low_mask_;
    for (int i = 0; i < BlockCount; ++i) key ^= BitOf(table_.BlockRank(position.blocks[i]));
    return key;
  }

  // The position in canonical slot order; slots from BlockCount on stay zero.
  state Decode(Key key) const {
    state position;
    position.target = table_.Targets()[static_cast<std::size_t>(TargetOf(key))].rectangle;
    Key covered = ~key & low_mask_;
    for (int slot = 0; covered != 0; ++slot) {
      const int bit = HighestBit(covered);
      covered ^= Key{1} << bit;
      position.blocks[slot] =
          table_.Blocks()[static_cast<std::size_t>(block_bits_ - 1 - bit)].rectangle;
    }
    return position;
  }

  int TargetOf(Key key) const { return static_cast<int>(key >> block_bits_); }

  // The cells of the grid that no piece covers.
  std::uint32_t FreeCells(Key key) const {
    std::uint32_t taken = table_.Targets()[static_cast<std::size_t>(TargetOf(key))].cells;
    for (Key covered = ~key & low_mask_; covered != 0;) {
      const int bit = HighestBit(covered);
      covered ^= Key{1} << bit;
      taken |= table_.Blocks()[static_cast<std::size_t>(block_bits_ - 1 - bit)].cells;
    }
    return PlacementTable::kGrid & ~taken;
  }

  // The cells covered by single-cell blocks.
  std::uint32_t SingleCells(Key key) const {
    std::uint32_t cells = 0;
    for (Key covered = ~key & low_mask_ & single_ranks_; covered != 0;) {
      const int bit = HighestBit(covered);
      covered ^= Key{1} << bit;
      cells |= table_.Blocks()[static_cast<std::size_t>(block_bits_ - 1 - bit)].cells;
    }
    return cells;
  }

  // Every move of every piece for positions whose free cells are `free_cells`. Places are
  // numbered block ranks first, then target place indices from the block count on. The moves of
  // a piece at place p are moves[starts[p]] up to moves[starts[p + 1]]: for a block the key bit
  // of each place it reaches, for the target each place index; each piece's places come in
  // breadth-first discovery order (continuous) or in direction order (one cell). block_places
  // holds the key bits of the block places that have a move. Valid until the next call.
  struct MoveList {
    const std::uint16_t* starts;
    const std::uint8_t* moves;
    Key block_places;
  };
  MoveList MovesFor(std::uint32_t free_cells, bool continuous) {
    const CachedList& list = MovesWith(free_cells, continuous);
    return {starts_.data() + list.first_start, moves_.data() + list.first_move, list.block_places};
  }

  int BlockBits() const { return block_bits_; }
  // The cells of the block place with key bit `bit`, of the target place `index`.
  std::uint32_t BlockCells(int bit) const { return block_cells_[static_cast<std::size_t>(bit)]; }
  std::uint32_t TargetCells(int index) const {
    return target_cells_[static_cast<std::size_t>(index)];
  }

  // Calls visit(successor, its target place, its free cells) for every position one move away
  // from `key`, whose free cells are `free_cells`, in exactly the order of
  // state::GetSuccessors: the target's moves, then each block's in slot order. Stops,
  // returning false, as soon as visit returns false.
  template <typename Visit>
  bool ForEachSuccessor(Key key, std::uint32_t free_cells, bool continuous, Visit&& visit) {
    const int target = TargetOf(key);
    const MoveList list = MovesFor(free_cells, continuous);
    {
      const int place = block_bits_ + target;
      const std::uint32_t cells = TargetCells(target) ^ free_cells;
      for (int i = list.starts[place]; i != list.starts[place + 1]; ++i) {
        const int to = list.moves[i];
        if (!visit(key ^ (static_cast<Key>(target ^ to) << block_bits_), to,
                   cells ^ TargetCells(to))) {
          return false;
        }
      }
    }
    // Blocks in slot order are covered places in rank order: highest key bit first.
    for (Key movable = ~key & list.block_places; movable != 0;) {
      const int bit = HighestBit(movable);
      const Key from = Key{1} << bit;
      movable ^= from;
      const int place = block_bits_ - 1 - bit;
      const Key left = key ^ from;
      const std::uint32_t cells = BlockCells(bit) ^ free_cells;
      for (int i = list.starts[place]; i != list.starts[place + 1]; ++i) {
        const int to = list.moves[i];
        if (!visit(left ^ (Key{1} << to), target, cells ^ BlockCells(to))) return false;
      }
    }
    return true;
  }

 private:
  // Every move that some position with exactly `free_cells` free can make. For each place
  // (block ranks, then target place indices after them) the moves of a piece there are
  // moves_[first_move + starts_[first_start + place]] up to the start of the next place: for a
  // block the key bit of each place it reaches, for the target each place index. block_places
  // holds the key bits of the block places that can move.
  struct CachedList {
    std::uint32_t free_cells = kNone;
    std::uint32_t first_start = 0;
    std::uint32_t first_move = 0;
    Key block_places{};
  };
  static constexpr std::uint32_t kNone = ~std::uint32_t{0};
  // More moves than this, or the list table full at its largest, and the store starts again
  // from empty, so that layouts with many different sets of free cells keep to a bounded
  // memory.
  static constexpr std::size_t kMoveLimit = 1 << 16;
  static constexpr std::size_t kListLimit = 1 << 13;

  Key BitOf(int rank) const { return Key{1} << (block_bits_ - 1 - rank); }

  // Fibonacci hashing: the top bits of the product pick the slot.
  std::size_t ListHome(std::uint32_t free_cells) const {
    return (free_cells * 0x9E3779B1u) >> (32 - std::countr_zero(lists_.size()));
  }

  // The first empty slot of the probe run of `free_cells`.
  std::size_t FreeSlot(std::uint32_t free_cells) const {
    std::size_t i = ListHome(free_cells);
    while (lists_[i].free_cells != kNone) i = (i + 1) & (lists_.size() - 1);
    return i;
  }

  // What a piece reaches depends on its place and the free cells alone, and few sets of free
  // cells recur in a search (the classic layout has 190), so the moves are worked out once per
  // set, for every place a piece might stand on. The lists are found through an open-addressed
  // table at most half full.
  const CachedList& MovesWith(std::uint32_t free_cells, bool continuous) {
    const std::size_t mask = lists_.size() - 1;
    for (std::size_t i = ListHome(free_cells); lists_[i].free_cells != kNone; i = (i + 1) & mask) {
      if (lists_[i].free_cells == free_cells) return lists_[i];
    }
    return AddList(free_cells, continuous);
  }

  const CachedList& AddList(std::uint32_t free_cells, bool continuous) {
    const bool crowded = 2 * (list_count_ + 1) > lists_.size();
    if (moves_.size() > kMoveLimit || (crowded && lists_.size() >= kListLimit)) {
      std::fill(lists_.begin(), lists_.end(), CachedList{});
      moves_.clear();
      starts_.clear();
      list_count_ = 0;
    } else if (crowded) {
      std::vector<CachedList> old(2 * lists_.size());
      old.swap(lists_);
      for (const CachedList& l : old) {
        if (l.free_cells != kNone) lists_[FreeSlot(l.free_cells)] = l;
      }
    }
    CachedList& list = lists_[FreeSlot(free_cells)];
    ++list_count_;
    list.free_cells = free_cells;
    list.first_start = static_cast<std::uint32_t>(starts_.size());
    list.first_move = static_cast<std::uint32_t>(moves_.size());
    list.block_places = 0;
    const std::vector<Placement>& blocks = table_.Blocks();
    const std::vector<Placement>& targets = table_.Targets();
    for (std::size_t from = 0; from < blocks.size(); ++from) {
      if (AddRun(blocks, from, free_cells, continuous, false, list)) {
        list.block_places |= BitOf(static_cast<int>(from));
      }
    }
    for (std::size_t from = 0; from < targets.size(); ++from) {
      AddRun(targets, from, free_cells, continuous, true, list);
    }
    starts_.push_back(static_cast<std::uint16_t>(moves_.size() - list.first_move));
    return list;
  }

  // Starts the run of the piece at places[from]; returns whether it has any move.
  bool AddRun(const std::vector<Placement>& places, std::size_t from, std::uint32_t free_cells,
              bool continuous, bool target, const CachedList& list) {
    starts_.push_back(static_cast<std::uint16_t>(moves_.size() - list.first_move));
    const Placement& p = places[from];
    // Cannot move: covers a free cell, or no step from here reaches one.
    if ((p.cells & free_cells) != 0 || (p.reach & free_cells) == 0) return false;
    const std::size_t begin = moves_.size();
    Slides(places, static_cast<int>(from), PlacementTable::kGrid & ~(free_cells | p.cells),
           continuous, [&](int to) {
             moves_.push_back(static_cast<std::uint8_t>(target ? to : block_bits_ - 1 - to));
           });
    return moves_.size() != begin;
  }

  // The places one piece reaches from `start` with `occupied` cells taken by the other pieces:
  // a queue of places, directions up, right, down, left; a place is marked visited when first
  // tried, whether or not it is free. Without `continuous` only the start's neighbours count.
  template <typename Emit>
  static void Slides(const std::vector<Placement>& places, int start, std::uint32_t occupied,
                     bool continuous, Emit&& emit) {
    occupied |= Placement::kNoStep;
    int queue[kMaxBoardWidth * kMaxBoardHeight];
    int head = 0;
    int tail = 0;
    queue[tail++] = start;
    std::uint32_t visited = places[static_cast<std::size_t>(start)].mark;
    while (head < tail) {
      const Placement& current = places[static_cast<std::size_t>(queue[head++])];
      // A taken place stays taken whichever way it is reached, so testing it before the visited
      // mark lists the same places in the same order.
      for (int d = kUp; d <= kLeft; ++d) {
        if ((current.next_cells[d] & occupied) != 0 || (visited & current.next_mark[d]) != 0) {
          continue;
        }
        visited |= current.next_mark[d];
        if (continuous) queue[tail++] = current.next[d];
        emit(current.next[d]);
      }
    }
  }

  const PlacementTable& table_;
  int block_bits_;
  Key low_mask_;
  // The key bits of the places of 1x1 blocks.
  Key single_ranks_{};
  // The cells of each block place by its key bit, and of each target place by its index.
  std::vector<std::uint32_t> block_cells_;
  std::vector<std::uint32_t> target_cells_;
  std::vector<CachedList> lists_;
  std::size_t list_count_ = 0;
  std::vector<std::uint16_t> starts_;
  std::vector<std::uint8_t> moves_;
};

// A set of keys: open addressing with linear probing, at most a quarter full: probes seldom go
// past the first slot.
template <typename Key>
class KeySet {
 public:
  // Removes `key`, which must be in the set. Backward-shift deletion: later keys of the probe
  // run move up into the gap, so no tombstones build up.
  void Erase(Key key) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t gap = Find(key);
    for (std::size_t i = (gap + 1) & mask; slots_[i] != kEmpty; i = (i + 1) & mask) {
      // A key may fill the gap unless its home lies cyclically in (gap, i].
      const std::size_t home = Hash(slots_[i]) >> shift_;
      if (((i - home) & mask) < ((i - gap) & mask)) continue;
      slots_[gap] = slots_[i];
      gap = i;
    }
    slots_[gap] = kEmpty;
    --size_;
  }
  // Makes room for `more` insertions.
  void Reserve(std::size_t more) {
    if (4 * (size_ + more) > slots_.size()) {
      std::size_t room = std::max<std::size_t>(64, slots_.size());
      while (4 * (size_ + more) > room) room *= 2;
      Grow(room);
    }
  }
  bool Contains(Key key) const { return !slots_.empty() && slots_[Find(key)] == key; }
  // Adds `key`; returns false when it was already there. REQUIRES: room reserved.
  bool Insert(Key key) {
    const std::size_t i = Find(key);
    const bool added = slots_[i] == kEmpty;
    // Stored over itself when present: found or not, the caller's work takes no branch.
    slots_[i] = key;
    size_ += added;
    return added;
  }

 private:
  static constexpr Key kEmpty = ~Key{0};

  // The slot holding `key`, or else the empty slot that ends its probe run.
  std::size_t Find(Key key) const {
    const Key* const slots = slots_.data();
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = Hash(key) >> shift_;
    Key held = slots[i];
    // One branch for "found or empty": whether the key is there is not predictable, and most
    // probes end at the first slot.
    while (std::min<Key>(held ^ key, held - kEmpty) != 0) {
      i = (i + 1) & mask;
      held = slots[i];
    }
    return i;
  }

  // Fibonacci hashing: the top bits of the product pick the slot.
  static std::uint64_t Hash(Key key) {
    std::uint64_t h = static_cast<std::uint64_t>(key);
    if constexpr (sizeof(Key) > 8)
      h ^= static_cast<std::uint64_t>(key >> 64) * 0xC2B2AE3D27D4EB4Full;
    return h * 0x9E3779B97F4A7C15ull;
  }

  void Grow(std::size_t room) {
    std::vector<Key> old(room, kEmpty);
    old.swap(slots_);
    shift_ = 64 - std::countr_zero(room);
    size_ = 0;
    for (const Key key : old) {
      if (key != kEmpty) Insert(key);
    }
  }

  std::vector<Key> slots_;
  std::size_t size_ = 0;
  int shift_ = 64;
};

}  // namespace trellan
