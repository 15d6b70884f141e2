// OptimalSolve: breadth-first search over layers of position keys.
//
// A layer, as a set, does not depend on the order in which the previous layer is expanded, nor
// does the number of successors examined for it. The order shows only in the parent each
// position is stored under (the first entry, in ascending key order, to reach it), and in the
// layer that reaches the goal: where the search stops, what it counted and stored by then. So
// layers are expanded in the order they were filled and their reports made once each is done.
// In the layer that reaches the goal, the entry of least key whose target reaches it is found,
// and only the entries of lesser key are expanded, with that entry's target moves up to the
// goal: what an expansion in key order makes up to there, reported as it goes.
// The path is then traced back through the first parents.
#include "solver/optimal_solve.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <vector>

#include "solver/key_bits.h"
#include "solver/key_set.h"
#include "solver/packed_key.h"
#include "solver/position_code.h"
#include "solver/search_run.h"

namespace trellan {

namespace {

// What a layer entry keeps beside its key: its free cells, and which piece its last move
// moved: the key bit of a block's place, or one of the two marks.
constexpr std::uint32_t kFreeMask = PlacementTable::kGrid;
constexpr int kMovedShift = 24;
constexpr std::uint32_t kTargetMoved = 254;
constexpr std::uint32_t kNothingKnown = 255;

// Past this many slots the key set outgrows the nearer caches, and each lookup is started
// early.
constexpr std::size_t kPrefetchSlots = std::size_t{1} << 16;

// Packed: a layer holds most of what a search stores, and padding would make an entry a third
// larger (a 64-bit key) or more (a 128-bit key). The key is held as Stored (see KeySet).
template <typename Key, typename Stored>
struct [[gnu::packed]] LayerEntry {
  Stored key;
  std::uint32_t info;
};

constexpr std::uint32_t kNoEntry = ~std::uint32_t{0};

// The most successors a position of the search from `start` can have. A piece moves to places
// of its shape within its own cells and the free ones, each covering a free cell, and a cell is
// covered by at most as many places of a shape as the shape has cells. Positions one move apart
// have as many free cells.
int MostSuccessors(const PlacementTable& table, const state& start, int free_cells) {
  auto reach = [&](const Block& piece, int places) {
    return std::min(places - 1, free_cells * piece.Width() * piece.Height());
  };
  int most = reach(start.target, static_cast<int>(table.Targets().size()));
  for (int i = 0; i < BlockCount; ++i) {
    const Block& b = start.blocks[i];
    const auto places =
        std::count_if(table.Blocks().begin(), table.Blocks().end(), [&](const Placement& p) {
          return p.rectangle.Height() == b.Height() && p.rectangle.Width() == b.Width();
        });
    most += reach(b, static_cast<int>(places));
  }
  return most;
}

template <typename Key, typename Stored>
class LayeredSearch {
  using Entry = LayerEntry<Key, Stored>;
  using Layer = std::vector<Entry>;

 public:
  LayeredSearch(const PlacementTable& table, ProgressReporter& reporter)
      : code_(table),
        reporter_(reporter),
        continuous_(ContinuousMove != 0),
        block_bits_(code_.BlockBits()),
        reversible_(table.Reversible()),
        slides_known_(continuous_ && reversible_),
        target_mark_((slides_known_ ? kTargetMoved : kNothingKnown) << kMovedShift),
        goal_places_(table.GoalPlaces()),
        table_(table) {
    const std::vector<Placement>& targets = table.Targets();
    std::uint32_t goal_cells = PlacementTable::kGrid;
    for (std::size_t t = 0; t < targets.size(); ++t) {
      if (table.GoalAt(static_cast<int>(t))) goal_cells &= targets[t].cells;
    }
    // A place the target reaches covers only its own cells and free ones: from place t the
    // goal needs the cells of every goal place outside t free (more when there are several).
    for (const Placement& t : targets) goal_needs_.push_back(goal_cells & ~t.cells);
    arrival_.resize(static_cast<std::size_t>(block_bits_));
    for (int bit = 0; bit < block_bits_; ++bit) {
      const std::uint32_t mark = slides_known_ ? static_cast<std::uint32_t>(bit) : kNothingKnown;
      arrival_[static_cast<std::size_t>(bit)] = code_.BlockCells(bit) | mark << kMovedShift;
    }
  }

  bool Run(const state& start, SolutionPath& path, SolveStats& stats) {
    const Key root = code_.Encode(start);
    const std::uint32_t free = code_.FreeCells(root);
    // At least one: the key set holds the root in any case.
    room_ = std::max<std::size_t>(
        1, static_cast<std::size_t>(MostSuccessors(table_, start, std::popcount(free))));
    layers_.push_back({{root, free | kNothingKnown << kMovedShift}});
    recent_ = KeySet<Key, Stored>(!keeps_old_);
    recent_.Reserve(room_);
    recent_.Insert(root);
    const bool solved = Search(path);
    stats.count = count_;
    stats.examined = count_ + (solved ? 1 : 0);
    stats.stored = static_cast<std::int64_t>(stored_);
    for (const Layer& layer : layers_) stats.stored += static_cast<std::int64_t>(layer.size());
    return solved;
  }

 private:
  // kGoalAhead: expanding without a goal key met an entry that reaches the goal.
  enum class Outcome { kExpanded, kGoal, kGoalAhead, kCancelled };

  bool Search(SolutionPath& path) {
    for (int i = 1; i < LAYER_LIMIT; ++i) {
      // Layers i - 2 and i - 1 stay in the key set, with what layer i stores.
      if (i >= 3 && !keeps_old_) {
        EraseLayer(layers_[static_cast<std::size_t>(i - 3)]);
        // Layers that grow smaller leave the key set mostly empty: it is made again to fit.
        if (recent_.Size() < recent_.SlotCount() / 8) RebuildRecent(i, room_);
      }
      const Layer& expanded = layers_[static_cast<std::size_t>(i - 1)];
      // A layer large beside those before it is first looked over for an entry that reaches the
      // goal. A small one is expanded at once and, should it reach the goal, expanded again:
      // cheaper than looking over every layer when the search has many.
      std::uint32_t goal_entry = kNoEntry;
      if (8 * expanded.size() > held_) goal_entry = GoalEntry(expanded);
      const int before = count_;
      if (goal_entry == kNoEntry && Expand(expanded, i, std::nullopt) == Outcome::kGoalAhead) {
        for (std::size_t k = 0; k < stored_; ++k) recent_.Erase(fresh_[k].key);
        count_ = before;
        goal_entry = GoalEntry(expanded);
      }
      if (goal_entry != kNoEntry) {
        if (Expand(expanded, i, expanded[goal_entry].key) == Outcome::kCancelled) return false;
        TracePath(i, path);
        return true;
      }
      for (int due = ProgressReporter::NextDue(before); due <= count_; due += PROGRESS_INTERVAL) {
        if (reporter_.Report(OptimalMessage(i, due), {due, i})) {
          count_ = due;
          return false;
        }
      }
      // Once a layer stays empty every later one does too.
      if (stored_ == 0) return false;
      layers_.emplace_back(fresh_.begin(), fresh_.begin() + static_cast<std::ptrdiff_t>(stored_));
      held_ += stored_;
      // Likewise the room for layer i, which grows again as needed.
      if (fresh_.size() > 4 * (stored_ + room_)) Layer().swap(fresh_);
      stored_ = 0;
    }
    return false;
  }

  // The index in `layer` of the entry of least key whose target reaches a goal place, or
  // kNoEntry. Most entries lack a free cell the goal needs.
  std::uint32_t GoalEntry(const Layer& layer) const {
    std::uint32_t best = kNoEntry;
    const std::uint32_t* const needs = goal_needs_.data();
    const std::size_t size = layer.size();
    for (std::uint32_t k = 0; k < size; ++k) {
      const Key key = layer[k].key;
      const std::uint32_t free = layer[k].info & kFreeMask;
      const int target = code_.TargetOf(key);
      if ((needs[target] & ~free) != 0) continue;
      if (best != kNoEntry && !(key < layer[best].key)) continue;
      const typename PositionCode<Key>::Moves direct{free, continuous_, nullptr, nullptr, Key{0}};
      const bool reaches = !code_.ForEachTargetMove(
          direct, target, [&](int to) { return (goal_places_ >> to & 1) == 0; });
      if (reaches) best = k;
    }
    return best;
  }

  // Takes the keys of `layer` out of the key set, each lookup started a few keys early once the
  // key set outgrows the caches.
  void EraseLayer(const Layer& layer) {
    constexpr std::size_t kAhead = 8;
    const std::size_t size = layer.size();
    if (recent_.SlotCount() > kPrefetchSlots) {
      for (std::size_t k = 0; k < std::min(kAhead, size); ++k) recent_.Prefetch(layer[k].key);
      for (std::size_t k = 0; k < size; ++k) {
        if (k + kAhead < size) recent_.Prefetch(layer[k + kAhead].key);
        recent_.Erase(layer[k].key);
      }
      return;
    }
    for (const Entry& e : layer) recent_.Erase(e.key);
  }

  // Fills layer i from the entries of `expanded`, in their order, as fresh_[0, stored_). With a
  // `goal` key, the key of the entry GoalEntry found, only entries of lesser key are expanded,
  // and of that entry its target moves up to the first at the goal, which is kept as goal_ with
  // the index of its entry; the reports due are then made as the count reaches them. Without
  // one, it stops at the first entry it meets that reaches the goal (kGoalAhead).
  Outcome Expand(const Layer& expanded, int i, std::optional<Key> goal) {
    stored_ = 0;
    const bool reporting = goal.has_value();
    const std::size_t room = room_;
    // Counts `n` more examined successors; true when a report due among them cancels. Inlined
    // in the loops, which call it for every entry.
    auto advance = [&](int n) __attribute__((always_inline)) {
      const int next = count_ + n;
      if (!reporting) {
        count_ = next;
        return false;
      }
      const int due = ProgressReporter::NextDue(count_);
      if (next < due) {
        count_ = next;
        return false;
      }
      count_ = due;
      if (reporter_.Report(OptimalMessage(i, count_), {count_, i})) return true;
      count_ = next;
      return false;
    };
    // The successors of one entry, made before any is looked up: the lookups then run in one
    // loop, whose stores the compiler can keep apart from the search's own fields.
    Entry made[kMostSuccessors];
    const bool prefetch = recent_.SlotCount() > kPrefetchSlots;
    std::size_t stored = stored_;
    // Layer i and the key set grow by the same entries, so both have room for the successors of
    // one more entry exactly while `stored` is at most the bound this returns. Given `stored` by
    // value, so that it can stay in a register in the loops below.
    auto make_room = [&](std::size_t now_stored) {
      if (fresh_.size() < now_stored + room) {
        fresh_.resize(std::max(2 * fresh_.size(), now_stored + room));
      }
      if (!recent_.HasRoom(room)) {
        stored_ = now_stored;
        RebuildRecent(i, room);
      }
      return std::min(fresh_.size() - room, now_stored + recent_.Room() - room);
    };
    std::size_t limit = make_room(stored);
    const Entry* const entries = expanded.data();
    const auto entry_count = static_cast<std::uint32_t>(expanded.size());
    for (std::uint32_t entry = 0; entry < entry_count; ++entry) {
      if (stored > limit) limit = make_room(stored);
      auto inserter = recent_.Inserting();
      // Stores the new ones of made[0, n) as layer i's next entries.
      auto store = [&](std::size_t n) {
        Entry* const out = fresh_.data();
        for (std::size_t k = 0; k < n; ++k) {
          // Written in any case, kept only when new: no branch on the outcome.
          out[stored] = made[k];
          stored += inserter.Insert(made[k].key);
        }
        recent_.Take(inserter);
      };
      auto make = [&](std::size_t& n, Key successor, std::uint32_t info) {
        if (prefetch) recent_.Prefetch(successor);
        made[n++] = {successor, info};
      };
      std::size_t n = 0;
      const Key key = entries[entry].key;
      if (goal && *goal < key) continue;
      const bool goal_entry = goal && key == *goal;
      const std::uint32_t free = entries[entry].info & kFreeMask;
      const std::uint32_t moved = entries[entry].info >> kMovedShift;
      const int target = code_.TargetOf(key);
      const auto moves = code_.Resolve(free, continuous_);

      // The target's moves come first, and in the entry that reaches the goal only those before
      // the goal count; the entry itself is never at the goal. When every move can be undone,
      // the places that the piece moved last reaches from an entry are the places it reached
      // from the parent: those successors lie in layer i - 2 or i - 1, so they are counted and
      // never looked up.
      int examined = 0;
      if (moved == kTargetMoved && !goal_entry) {
        examined = code_.TargetMoveCount(moves, target);
      } else {
        const std::uint32_t cells = code_.TargetCells(target) ^ free;
        bool ahead = false;
        code_.ForEachTargetMove(moves, target, [&](int to) {
          const Key successor = key ^ (static_cast<Key>(target ^ to) << block_bits_);
          if ((goal_places_ >> to & 1) != 0) {
            goal_ = successor;
            goal_entry_ = entry;
            ahead = !goal_entry;
            return false;
          }
          make(n, successor, (cells ^ code_.TargetCells(to)) | target_mark_);
          return true;
        });
        store(n);
        if (ahead) {
          stored_ = stored;
          return Outcome::kGoalAhead;
        }
        examined = static_cast<int>(n);
        n = 0;
        if (goal_entry) {
          if (advance(examined)) {
            stored_ = stored;
            return Outcome::kCancelled;
          }
          continue;
        }
      }

      // Which successors of the blocks are stored first matters not: they share this entry as
      // parent. Only their number matters, for the reports.
      // The blocks that can move, but for the one moved last, whose moves are counted only.
      auto movable_blocks = [&]() __attribute__((always_inline)) {
        Key movable = code_.MovableBlocks(key, moves);
        if (moved < kTargetMoved && (movable >> moved & 1) != 0) {
          examined += code_.BlockMoveCount(moves, static_cast<int>(moved));
          movable ^= Key{1} << moved;
        }
        return movable;
      };
      if (moves.starts != nullptr) {
        // The moves are listed: the common case of few free cells, read straight off the lists.
        Entry* const out = fresh_.data();
        const std::uint32_t* const arrival = arrival_.data();
        const int block_bits = block_bits_;
        Key movable = movable_blocks();
        while (movable != 0) {
          const int bit = HighestBit(movable);
          movable ^= Key{1} << bit;
          const Key left = key ^ (Key{1} << bit);
          const std::uint32_t cells = code_.BlockCells(bit) ^ free;
          const int rank = block_bits - 1 - bit;
          const std::uint8_t* const begin = moves.list + moves.starts[rank];
          const std::uint8_t* const end = moves.list + moves.starts[rank + 1];
          for (const std::uint8_t* to = begin; to != end; ++to) {
            out[stored] = {left ^ (Key{1} << *to), cells ^ arrival[*to]};
            stored += inserter.Insert(out[stored].key);
          }
          examined += static_cast<int>(end - begin);
        }
        recent_.Take(inserter);
        if (advance(examined)) {
          stored_ = stored;
          return Outcome::kCancelled;
        }
        continue;
      }
      code_.ForEachMoveOfBlocks(moves, movable_blocks(), [&](int bit, int to) {
        make(n, key ^ (Key{1} << bit) ^ (Key{1} << to),
             free ^ code_.BlockCells(bit) ^ arrival_[static_cast<std::size_t>(to)]);
        return true;
      });
      store(n);
      if (advance(examined + static_cast<int>(n))) {
        stored_ = stored;
        return Outcome::kCancelled;
      }
    }
    stored_ = stored;
    return goal ? Outcome::kGoal : Outcome::kExpanded;
  }

  // Grows the key set by making it again from what it holds: layers i - 2 and i - 1 and what
  // layer i has stored so far. The old table is gone before the new one is made, so growing
  // never holds both.
  void RebuildRecent(int i, std::size_t room) {
    const int first = std::max(0, i - 2);
    std::size_t size = stored_;
    for (int j = first; j < i; ++j) size += layers_[static_cast<std::size_t>(j)].size();
    keeps_old_ = reversible_ && sizeof(Key) == 8 &&
                 KeySet<Key, Stored>::kSparseShare * (2 * size + room) <= kPrefetchSlots &&
                 2 * size <= held_;
    // A set that keeps old keys is small beside what the search holds: it is kept sparse,
    // for short probes.
    recent_ = KeySet<Key, Stored>(!keeps_old_);
    recent_.Reserve(size + (keeps_old_ ? size : 0) + room);
    for (int j = first; j < i; ++j) {
      for (const Entry& e : layers_[static_cast<std::size_t>(j)]) recent_.Insert(e.key);
    }
    for (std::size_t k = 0; k < stored_; ++k) recent_.Insert(fresh_[k].key);
  }

  // The path from the start to goal_, found in layer i from entry goal_entry_ of layer i - 1.
  void TracePath(int i, SolutionPath& path) {
    path.InsertFront(code_.Decode(goal_));
    Key key = layers_[static_cast<std::size_t>(i - 1)][goal_entry_].key;
    for (int j = i - 1; j > 0; --j) {
      path.InsertFront(code_.Decode(key));
      key = FirstParent(key, layers_[static_cast<std::size_t>(j - 1)]);
    }
    path.InsertFront(code_.Decode(key));
  }

  // The entry of `layer` that `key`, of the layer after it, was first stored under: the one
  // with the least key of those it is one move away from.
  Key FirstParent(Key key, const Layer& layer) {
    bool found = false;
    Key least{};
    auto consider = [&](Key parent) {
      if (!found || parent < least) least = parent;
      found = true;
    };
    if (reversible_) {
      // Each move can be undone by one move: the parents are among the successors of `key`.
      std::vector<Key> successors;
      code_.ForEachSuccessor(key, code_.FreeCells(key), continuous_,
                             [&](Key s, int, std::uint32_t) {
                               successors.push_back(s);
                               return true;
                             });
      // One bit per successor, picked by the top bits of its hash: the layer's entries are
      // mostly no successor, and most are passed over on that one bit; the rest are looked for
      // among the few successors.
      auto bit_of = [](Key k) { return std::uint64_t{1} << (KeySet<Key>::Hash(k) >> 58); };
      std::uint64_t seen = 0;
      for (const Key s : successors) seen |= bit_of(s);
      for (const Entry& e : layer) {
        if ((seen & bit_of(e.key)) != 0 &&
            std::find(successors.begin(), successors.end(), e.key) != successors.end()) {
          consider(e.key);
        }
      }
    } else {
      // One move changes the target's place alone or two block places alone: most entries
      // differ from `key` otherwise, and only the rest make their successors.
      const Key blocks = code_.Covered(Key{0});
      auto one_move_apart = [&](Key other) {
        const Key d = key ^ other;
        const Key rest = d & (d - 1);
        return (d & blocks) == 0 ? d != 0
                                 : (d & ~blocks) == 0 && rest != 0 && (rest & (rest - 1)) == 0;
      };
      for (const Entry& e : layer) {
        if (!one_move_apart(e.key)) continue;
        code_.ForEachSuccessor(e.key, e.info & kFreeMask, continuous_,
                               [&](Key s, int, std::uint32_t) {
                                 if (s != key) return true;
                                 consider(e.key);
                                 return false;
                               });
      }
    }
    return least;
  }

  PositionCode<Key> code_;
  ProgressReporter& reporter_;
  const bool continuous_;
  const int block_bits_;
  const bool reversible_;
  const bool slides_known_;
  const std::uint32_t target_mark_;
  // Per key bit of a block place: the place's cells, and above them the mark of a block that
  // arrives there. One exclusive or with the free cells and the cells it left makes the info of
  // the successor.
  std::vector<std::uint32_t> arrival_;
  const std::uint32_t goal_places_;
  // Per target place, the cells that must be free for the target to reach a goal place.
  std::vector<std::uint32_t> goal_needs_;
  const PlacementTable& table_;
  // The most successors of one entry: the room kept free in layer i and the key set.
  std::size_t room_ = 0;
  std::vector<Layer> layers_;
  // Layer i while it is being filled: its first stored_ entries in the order they were stored,
  // and room for the successors of one more entry.
  Layer fresh_;
  std::size_t stored_ = 0;
  // The entries of layers 0 to i - 1.
  std::size_t held_ = 1;
  int count_ = 0;
  KeySet<Key, Stored> recent_;
  // Where every move can be undone, the successors of layer i - 1 lie in layers i - 2 to i, so
  // older keys in the key set change nothing: a small set keeps them until it is full, and is
  // then made again from layers i - 2 and i - 1 with room for as many again, which costs less
  // than taking out each layer. A set past the nearer caches, large beside what the
  // search holds, or of 128-bit keys, holds those layers only.
  bool keeps_old_ = reversible_ && sizeof(Key) == 8;
  Key goal_{};
  std::uint32_t goal_entry_ = 0;
};

bool OptimalSearch(const state& start, SolutionPath& path, ProgressReporter& reporter,
                   SolveStats& stats) {
  if (start.IsGoal()) {
    path.Append(start);
    return true;
  }
  const PlacementTable table(start);
  return WithKeyType(table, [&](auto key) {
    using Key = decltype(key);
    if constexpr (sizeof(Key) > 8) {
      if (PositionCode<Key>::KeyBits(table) < PackedKey96::kBits) {
        return LayeredSearch<Key, PackedKey96>(table, reporter).Run(start, path, stats);
      }
    }
    return LayeredSearch<Key, Key>(table, reporter).Run(start, path, stats);
  });
}

}  // namespace

bool OptimalSolve(state& start, SolutionPath& path, SolveProgress& progress, SolveStats* stats) {
  return RunSearch(start, path, progress, stats, OptimalSearch);
}

}  // namespace trellan
