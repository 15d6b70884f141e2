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
#include "solver/key_hash.h"
#include "solver/key_set.h"
#include "solver/move_enumeration.h"
#include "solver/packed_key.h"
#include "solver/search_entry.h"
#include "solver/search_run.h"

namespace trellan {

namespace {

// Past this many slots the key set outgrows the nearer caches, and each lookup is started
// early.
constexpr std::size_t kPrefetchSlots = std::size_t{1} << 16;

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
  using Entry = SearchEntry<Key, Stored>;
  using Layer = std::vector<Entry>;
  using Moves = typename MoveEnumeration<Key>::Moves;

 public:
  LayeredSearch(const PlacementTable& table, ProgressReporter& reporter)
      : code_(table, ContinuousMove != 0),
        reporter_(reporter),
        reversible_(table.Reversible()),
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
  }

  bool Run(const state& start, SolutionPath& path, SolveStats& stats) {
    const Key root = code_.Encode(start);
    const std::uint32_t free = code_.FreeCells(root);
    lists_moves_ = code_.MayList(free);
    // At least one: the key set holds the root in any case.
    most_successors_ = std::max<std::size_t>(
        1, static_cast<std::size_t>(MostSuccessors(table_, start, std::popcount(free))));
    layers_.push_back({{root, EntryInfo(free, kNothingKnown)}});
    recent_ = KeySet<Key, Stored>(!keeps_old_);
    recent_.Reserve(most_successors_);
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
      if (i >= 3 && !keeps_old_) ForgetLayer(i);
      const Layer& expanded = layers_[static_cast<std::size_t>(i - 1)];
      const int before = count_;
      const std::uint32_t goal_entry = FillLayer(expanded, i);
      if (goal_entry != kNoEntry) {
        const Key goal = expanded[goal_entry].key;
        if (Expand(expanded, i, &goal) == Outcome::kCancelled) return false;
        TracePath(i, path);
        return true;
      }
      if (ReportLayer(i, before)) return false;
      // Once a layer stays empty every later one does too.
      if (stored_ == 0) return false;
      KeepLayer();
    }
    return false;
  }

  // Takes layer i - 3 out of the key set; layers that grow smaller leave the key set mostly
  // empty, and it is made again to fit.
  void ForgetLayer(int i) {
    EraseLayer(layers_[static_cast<std::size_t>(i - 3)]);
    if (recent_.Size() < recent_.SlotCount() / 8) RebuildRecent(i, most_successors_);
  }

  // Fills layer i from `expanded` as fresh_[0, stored_) and returns kNoEntry; or, when an entry
  // of `expanded` reaches the goal, returns the index of the least such entry. A layer large
  // beside those before it is first looked over for such an entry. A small one is expanded at
  // once and, should it reach the goal, taken back: cheaper than looking over every layer when
  // the search has many.
  std::uint32_t FillLayer(const Layer& expanded, int i) {
    if (8 * expanded.size() > held_) {
      const std::uint32_t goal_entry = GoalEntry(expanded);
      if (goal_entry != kNoEntry) return goal_entry;
    }
    const int before = count_;
    if (Expand(expanded, i, nullptr) != Outcome::kGoalAhead) return kNoEntry;
    for (std::size_t k = 0; k < stored_; ++k) recent_.Erase(fresh_[k].key);
    count_ = before;
    return GoalEntry(expanded);
  }

  // The reports due for layer i, expanded without reporting from the count `before`; true when
  // one asks to cancel, the count then stopping there.
  bool ReportLayer(int i, int before) {
    for (int due = ProgressReporter::NextDue(before); due <= count_; due += PROGRESS_INTERVAL) {
      if (reporter_.Report(OptimalMessage(i, due), {due, i})) {
        count_ = due;
        return true;
      }
    }
    return false;
  }

  // Keeps the filled layer i, and gives back the room held for it when it was far larger.
  void KeepLayer() {
    layers_.emplace_back(fresh_.begin(), fresh_.begin() + static_cast<std::ptrdiff_t>(stored_));
    held_ += stored_;
    if (fresh_.size() > 4 * (stored_ + most_successors_)) Layer().swap(fresh_);
    stored_ = 0;
  }

  // The index in `layer` of the entry of least key whose target reaches a goal place, or
  // kNoEntry. Most entries lack a free cell the goal needs.
  std::uint32_t GoalEntry(const Layer& layer) const {
    std::uint32_t best = kNoEntry;
    const std::uint32_t* const needs = goal_needs_.data();
    const std::size_t size = layer.size();
    for (std::uint32_t k = 0; k < size; ++k) {
      const Key key = layer[k].key;
      const std::uint32_t free = layer[k].FreeCells();
      const int target = code_.TargetOf(key);
      if ((needs[target] & ~free) != 0) continue;
      if (best != kNoEntry && !(key < layer[best].key)) continue;
      const bool reaches = !code_.ForEachTargetMove(
          code_.Direct(free), target, [&](int to) { return (goal_places_ >> to & 1) == 0; });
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
  // `goal`, the key of the entry GoalEntry found, only entries of lesser key are expanded, and
  // of that entry its target moves up to the first at the goal, which is kept as goal_ with the
  // index of its entry; the reports due are then made as the count reaches them. Without one
  // (null), it stops at the first entry it meets that reaches the goal (kGoalAhead). A pointer,
  // not an optional: the compiler keeps it in a register through the loop.
  Outcome Expand(const Layer& expanded, int i, const Key* goal) {
    return lists_moves_ ? ExpandLayer<true>(expanded, i, goal)
                        : ExpandLayer<false>(expanded, i, goal);
  }
  // Expand where the moves may be listed (kListed), or are worked out per piece for every
  // entry: made apart, so that the code of either walk takes no registers from the other's.
  template <bool kListed>
  Outcome ExpandLayer(const Layer& expanded, int i, const Key* goal) {
    const bool reporting = goal != nullptr;
    // The successors of one entry, made before any is looked up: the lookups then run in one
    // loop, whose stores the compiler can keep apart from the search's own fields.
    Entry made[kMostSuccessors];
    const bool prefetch = recent_.SlotCount() > kPrefetchSlots;
    // Locals, where fields would be read again after every store; kept at the one exit.
    std::size_t stored = 0;
    std::size_t limit = MakeRoom(i, stored);
    Outcome outcome = goal ? Outcome::kGoal : Outcome::kExpanded;
    const Entry* const entries = expanded.data();
    const auto entry_count = static_cast<std::uint32_t>(expanded.size());
    for (std::uint32_t entry = 0; entry < entry_count; ++entry) {
      if (stored > limit) limit = MakeRoom(i, stored);
      const Key key = entries[entry].key;
      if (goal && *goal < key) continue;
      const std::uint32_t free = entries[entry].FreeCells();
      const std::uint32_t moved = entries[entry].Moved();
      Expansion done;
      if constexpr (kListed) {
        const Moves moves = code_.Resolve(free);
        done = moves.starts != nullptr
                   ? ExpandEntry(key, moves, moved, entry, goal, made, prefetch, stored)
                   : ExpandUnlisted(key, free, moved, entry, goal, made, prefetch, stored);
      } else {
        done = ExpandEntry(key, MoveEnumeration<Key>::Direct(free), moved, entry, goal, made,
                           prefetch, stored);
      }
      stored = done.stored;
      if (done.goal_ahead) {
        outcome = Outcome::kGoalAhead;
        break;
      }
      if (Count(done.examined, i, reporting, count_)) {
        outcome = Outcome::kCancelled;
        break;
      }
    }
    stored_ = stored;
    return outcome;
  }

  // What the expansion of one entry stored and examined, and whether it met the goal without
  // a goal key.
  struct Expansion {
    std::size_t stored;
    int examined;
    bool goal_ahead;
  };

  // Stores the new successors of the entry `entry`, of `key`, with `moves`, in Expand's way
  // (see there), after the `stored` entries stored so far.
  [[gnu::always_inline]] Expansion ExpandEntry(Key key, const Moves& moves, std::uint32_t moved,
                                               std::uint32_t entry, const Key* goal, Entry* made,
                                               bool prefetch, std::size_t stored) {
    int examined = 0;
    if (goal && key == *goal) {
      // The entry itself is never at the goal: its target moves up to the goal count.
      StoreTargetMoves(key, moves, entry, made, prefetch, stored, examined);
      return {stored, examined, false};
    }
    if (moved == kTargetMoved) {
      examined = code_.TargetMoveCount(moves, code_.TargetOf(key));
    } else if (StoreTargetMoves(key, moves, entry, made, prefetch, stored, examined)) {
      return {stored, examined, true};
    }
    examined += StoreBlockMoves(key, moves, moved, made, prefetch, stored);
    return {stored, examined, false};
  }
  // As ExpandEntry for an entry whose moves are worked out per piece in a search where most
  // are listed: a function of its own, for the reason ExpandLayer is made twice.
  [[gnu::noinline]] Expansion ExpandUnlisted(Key key, std::uint32_t free, std::uint32_t moved,
                                             std::uint32_t entry, const Key* goal, Entry* made,
                                             bool prefetch, std::size_t stored) {
    return ExpandEntry(key, MoveEnumeration<Key>::Direct(free), moved, entry, goal, made, prefetch,
                       stored);
  }

  // Layer i and the key set grow by the same entries, so both have room for the successors of
  // one more entry exactly while `stored` is at most the bound this returns.
  std::size_t MakeRoom(int i, std::size_t stored) {
    const std::size_t room = most_successors_;
    if (fresh_.size() < stored + room) fresh_.resize(std::max(2 * fresh_.size(), stored + room));
    if (!recent_.HasRoom(room)) {
      stored_ = stored;
      RebuildRecent(i, room);
    }
    return std::min(fresh_.size() - room, stored + recent_.Room() - room);
  }

  // Stores the new successors by the target's moves of the entry `entry`, of `key`, up to the
  // first at the goal, which is kept as goal_; returns whether there was one. Their number is
  // `examined`. The target's moves come first, so that the goal ends the layer where an
  // expansion in key order would.
  [[gnu::always_inline]] bool StoreTargetMoves(Key key, const Moves& moves, std::uint32_t entry,
                                               Entry* made, bool prefetch, std::size_t& stored,
                                               int& examined) {
    std::size_t n = 0;
    bool at_goal = false;
    code_.ForEachTargetSuccessor(
        key, moves, [&](Key successor, int to, std::uint32_t info) __attribute__((always_inline)) {
          if ((goal_places_ >> to & 1) != 0) {
            goal_ = successor;
            goal_entry_ = entry;
            at_goal = true;
            return false;
          }
          if (prefetch) recent_.Prefetch(successor);
          made[n++] = {successor, info};
          return true;
        });
    StoreNew(made, n, stored);
    examined = static_cast<int>(n);
    return at_goal;
  }

  // Stores the new successors by the blocks' moves of `key`, and returns how many were
  // examined. Which of them are stored first matters not: they share this entry as parent.
  // When every move can be undone, the places that the piece moved last reaches from an entry
  // are the places it reached from the parent: those successors lie in layer i - 2 or i - 1,
  // so they are counted and never looked up.
  [[gnu::always_inline]] int StoreBlockMoves(Key key, const Moves& moves, std::uint32_t moved,
                                             Entry* made, bool prefetch, std::size_t& stored) {
    int examined = 0;
    const Key blocks = code_.MovableBlocksBut(key, moves, moved, examined);
    if (moves.starts != nullptr) {
      // The moves are listed, the common case of few free cells: each successor is stored as it
      // comes, written in any case and kept only when new, so no branch asks which.
      Entry* const out = fresh_.data();
      auto inserter = recent_.Inserting();
      examined += code_.ForEachBlockSuccessor(key, moves, blocks,
                                              [&](Key successor, int, std::uint32_t info) {
                                                out[stored] = {successor, info};
                                                stored += inserter.Insert(successor);
                                                return true;
                                              });
      recent_.Take(inserter);
      return examined;
    }
    std::size_t n = 0;
    code_.ForEachBlockSuccessor(key, moves, blocks, [&](Key successor, int, std::uint32_t info) {
      if (prefetch) recent_.Prefetch(successor);
      made[n++] = {successor, info};
      return true;
    });
    StoreNew(made, n, stored);
    return examined + static_cast<int>(n);
  }

  // Stores the new ones of made[0, n) as layer i's next entries: each written in any case and
  // kept only when new.
  [[gnu::always_inline]] void StoreNew(const Entry* made, std::size_t n, std::size_t& stored) {
    Entry* const out = fresh_.data();
    auto inserter = recent_.Inserting();
    for (std::size_t k = 0; k < n; ++k) {
      out[stored] = made[k];
      stored += inserter.Insert(made[k].key);
    }
    recent_.Take(inserter);
  }

  // Counts `n` more examined successors of layer i into `count`; true when a report due among
  // them, made when `reporting`, cancels.
  [[gnu::always_inline]] bool Count(int n, int i, bool reporting, int& count) {
    if (!reporting) {
      count += n;
      return false;
    }
    return ProgressReporter::Advance(count, n, [&](int due) {
      return reporter_.Report(OptimalMessage(i, due), {due, i});
    });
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
  Key FirstParent(Key key, const Layer& layer) const {
    return reversible_ ? FirstParentAmongSuccessors(key, layer) : FirstParentByMoves(key, layer);
  }

  // Each move can be undone by one move: the parents are among the successors of `key`.
  Key FirstParentAmongSuccessors(Key key, const Layer& layer) const {
    std::vector<Key> successors;
    code_.ForEachSuccessor(key, code_.FreeCells(key), [&](Key s, int, std::uint32_t) {
      successors.push_back(s);
      return true;
    });
    // One bit per successor, picked by the top bits of its hash: the layer's entries are
    // mostly no successor, and most are passed over on that one bit; the rest are looked for
    // among the few successors.
    auto bit_of = [](Key k) { return std::uint64_t{1} << (KeyHash(k) >> 58); };
    std::uint64_t seen = 0;
    for (const Key s : successors) seen |= bit_of(s);
    std::optional<Key> least;
    for (const Entry& e : layer) {
      const Key parent = e.key;
      if ((seen & bit_of(parent)) == 0 || (least && !(parent < *least))) continue;
      if (std::find(successors.begin(), successors.end(), parent) != successors.end()) {
        least = parent;
      }
    }
    return least.value_or(Key{});
  }

  // One move changes the target's place alone or two block places alone: most entries differ
  // from `key` otherwise, and only the rest make their successors.
  Key FirstParentByMoves(Key key, const Layer& layer) const {
    const Key blocks = code_.Covered(Key{0});
    auto one_move_apart = [&](Key other) {
      const Key d = key ^ other;
      const Key rest = d & (d - 1);
      return (d & blocks) == 0 ? d != 0
                               : (d & ~blocks) == 0 && rest != 0 && (rest & (rest - 1)) == 0;
    };
    std::optional<Key> least;
    for (const Entry& e : layer) {
      const Key parent = e.key;
      if (!one_move_apart(parent) || (least && !(parent < *least))) continue;
      const bool found = !code_.ForEachSuccessor(
          parent, e.FreeCells(), [&](Key s, int, std::uint32_t) { return s != key; });
      if (found) least = parent;
    }
    return least.value_or(Key{});
  }

  MoveEnumeration<Key> code_;
  ProgressReporter& reporter_;
  const bool reversible_;
  const std::uint32_t goal_places_;
  // Per target place, the cells that must be free for the target to reach a goal place.
  std::vector<std::uint32_t> goal_needs_;
  const PlacementTable& table_;
  // Whether the moves of the search's positions may be listed (MayList).
  bool lists_moves_ = false;
  // The most successors of one entry: the room kept free in layer i and the key set.
  std::size_t most_successors_ = 0;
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
