// QuickSolve: best-first search over position keys.
#include "solver/quick_solve.h"

#include <cstdint>
#include <functional>

#include "solver/move_enumeration.h"
#include "solver/node_store.h"
#include "solver/open_set.h"
#include "solver/position_score.h"
#include "solver/search_run.h"

namespace trellan {

namespace {

// Every node is stored once, open and closed alike; a node's parent is its index.
template <typename Key>
class BestFirstSearch {
 public:
  // Too few positions are expanded for shared move lists to pay. The numbering of the
  // positions of `start`'s pieces is made only when the node store turns to it.
  BestFirstSearch(const PlacementTable& table, const state& start, NumberedLookup numbered,
                  ProgressReporter& reporter, SolveStats& stats)
      : table_(table),
        code_(table, ContinuousMove != 0, false),
        scores_(table),
        nodes_(PositionCode<Key>::KeyBits(table), &code_, &start, numbered),
        reporter_(reporter),
        stats_(stats) {}

  // The open set holds node indices while the store hashes, as small as an entry can be, and
  // keys with their nodes once it is numbered: a search turns numbered only where it has grown
  // large, and its keys, then held as ranks, are read only through the open set.
  bool Run(const state& start, SolutionPath& path) {
    const Key first = code_.Encode(start);
    const std::uint32_t root = nodes_.Add(first, nodes_.Locate(first, first), 0);
    KeyedOpenSet keyed;
    Outcome outcome = Outcome::kExpanded;
    if (nodes_.Numbered()) {
      keyed.Push(KeyedOf(root), ScorePosition(start));
    } else {
      HashedOpenSet hashed(ByStoredKey{&nodes_});
      hashed.Push(root, ScorePosition(start));
      while (outcome == Outcome::kExpanded && !hashed.Empty() && !nodes_.Numbered()) {
        outcome = Expand(hashed, hashed.Pop());
        nodes_.Settle();
      }
      if (outcome != Outcome::kExpanded || hashed.Empty()) return Finish(outcome, path);
      keyed.TakeAll(hashed, [&](std::uint32_t node) { return KeyedOf(node); });
    }
    while (outcome == Outcome::kExpanded && !keyed.Empty()) outcome = Expand(keyed, keyed.Pop());
    return Finish(outcome, path);
  }

 private:
  enum class Outcome { kExpanded, kGoal, kCancelled };

  bool Finish(Outcome outcome, SolutionPath& path) {
    if (outcome == Outcome::kGoal) TracePath(path);
    stats_.stored = static_cast<std::int64_t>(nodes_.Size());
    return outcome == Outcome::kGoal;
  }

  struct Made {
    Key key;
    int target;
    std::uint32_t free;
    // Where its lookup goes, from NodeStore::Locate.
    std::uint64_t place;
  };

  // Orders node indices by their keys in the store.
  struct ByStoredKey {
    const NodeStore<Key>* nodes;
    bool operator()(std::uint32_t a, std::uint32_t b) const {
      return nodes->HashedKeyOf(a) < nodes->HashedKeyOf(b);
    }
  };
  using HashedOpenSet = OpenSet<std::uint32_t, ByStoredKey>;
  using KeyedOpenSet = OpenSet<KeyedEntry<Key>, std::less<KeyedEntry<Key>>>;

  // The entry in an open set of `node`, of key `key`, made from the node of key `parent`.
  KeyedEntry<Key> Keyed(Key key, std::uint32_t node, Key parent, std::uint32_t free_cells) const {
    return KeyedEntry<Key>(key, node, code_.StepBetween(parent, key), free_cells);
  }
  // The same of a node already stored, read from the store.
  KeyedEntry<Key> KeyedOf(std::uint32_t node) const {
    const Key key = nodes_.KeyOf(node);
    return Keyed(key, node, nodes_.KeyOf(nodes_.ParentOf(node)), code_.FreeCells(key));
  }
  KeyedEntry<Key> EntryOf(const KeyedOpenSet&, const Made& s, std::uint32_t node,
                          Key parent) const {
    return Keyed(s.key, node, parent, s.free);
  }
  static std::uint32_t EntryOf(const HashedOpenSet&, const Made&, std::uint32_t node, Key) {
    return node;
  }

  // The node of an entry, its key, its parent's key (the start is its own parent) and its free
  // cells. Where the expanded node came from is stored, and is most often one of its
  // successors: a lookup saved.
  struct Expanded {
    std::uint32_t node;
    Key key;
    Key back;
    std::uint32_t free_cells;
  };
  Expanded Read(std::uint32_t node) const {
    const Key key = nodes_.HashedKeyOf(node);
    return {node, key, nodes_.HashedKeyOf(nodes_.ParentOf(node)), code_.FreeCells(key)};
  }
  Expanded Read(const KeyedEntry<Key>& entry) const {
    return {entry.node(), entry.key(), code_.Across(entry.key(), entry.step()), entry.free_cells()};
  }

  // Makes the successors of the node of `entry`, then takes them in turn into `open`.
  template <typename Open, typename Entry>
  Outcome Expand(Open& open, const Entry& entry) {
    const std::int64_t examined_before = stats_.examined;
    const int count_before = stats_.count;
    const std::size_t nodes_before = nodes_.Size();
    const auto [parent, expanded, back, free_cells] = Read(entry);
    int left_out = 0;
    const std::size_t n = MakeSuccessors(expanded, back, free_cells, left_out);
    for (std::size_t k = 0; k < n; ++k) made_[k].place = nodes_.Locate(made_[k].key, expanded);
    std::size_t k = 0;
    while (k < n && Take(open, made_[k], parent, expanded, back)) ++k;
    if (k == n) {
      stats_.examined += left_out;
      return Outcome::kExpanded;
    }
    if (goal_found_) {
      goal_parent_ = parent;
      return Outcome::kGoal;
    }
    CountToCancel(expanded, back, examined_before, count_before, nodes_before);
    return Outcome::kCancelled;
  }

  // The successors of `expanded` into made_, so that the lookups of all of them are under way
  // before the first is taken. Which of them are new does not depend on their order, nor where
  // they lead, so a 1x1 block's places may come in cell order, which is cheaper; but a start at
  // the goal ends at its first successor, so it takes them in the generator's order.
  std::size_t MakeSuccessors(Key expanded, Key back, std::uint32_t free_cells, int& left_out) {
    std::size_t n = 0;
    auto make = [&](Key successor, int target, std::uint32_t info) {
      made_[n++] = {successor, target, FreeCellsOf(info), 0};
      return true;
    };
    if (table_.GoalAt(code_.TargetOf(expanded))) {
      code_.ForEachSuccessor(expanded, free_cells, make);
      return n;
    }
    // With sliding moves, the places that the piece moved last reaches from here are its place
    // in the parent or places it reached from there, by way of here: all goal-tested and stored
    // when the parent was expanded. They are counted once the rest are, after any goal the
    // target reaches. The parent itself was never goal-tested if it is the start: a start at
    // the goal takes every successor.
    const bool skip = code_.Continuous() && !table_.GoalAt(code_.TargetOf(back));
    const std::uint32_t moved = skip ? code_.MovedPiece(back, expanded) : kNothingKnown;
    left_out = code_.ForEachSuccessorBut(expanded, code_.Resolve(free_cells), moved, make);
    return n;
  }

  // Goal-tests one successor of `parent` and stores it when new. False to stop: at a goal, or
  // when a report asks to cancel.
  template <typename Open>
  bool Take(Open& open, const Made& s, std::uint32_t parent, Key expanded, Key back) {
    ++stats_.examined;
    if (table_.GoalAt(s.target)) {
      goal_found_ = true;
      goal_ = s.key;
      return false;
    }
    if (s.key == back) return true;
    const std::uint32_t node = nodes_.Add(s.key, s.place, parent);
    if (node == NodeStore<Key>::kNone) return true;
    const std::uint32_t block_cells =
        PlacementTable::kGrid & ~(s.free | code_.TargetCells(s.target));
    open.Push(EntryOf(open, s, node, expanded),
              scores_.Score(s.target, block_cells, code_.SingleCells(s.key)));
    return !ProgressReporter::Advance(
        stats_.count, 1, [&](int count) { return reporter_.Report(QuickMessage(count), {count}); });
  }

  // After a cancel in the expansion of `expanded`: the count of successors examined is the
  // generator's, up to the successor that made as many new nodes; new are those not stored
  // before this expansion.
  void CountToCancel(Key expanded, Key back, std::int64_t examined_before, int count_before,
                     std::size_t nodes_before) {
    const int added = stats_.count - count_before;
    int seen = 0;
    stats_.examined = examined_before;
    code_.ForEachSuccessor(expanded, code_.FreeCells(expanded),
                           [&](Key successor, int, std::uint32_t) {
                             ++stats_.examined;
                             if (successor == back) return true;
                             if (!nodes_.StoredBefore(successor, nodes_before)) ++seen;
                             return seen < added;
                           });
  }

  void TracePath(SolutionPath& path) const {
    path.Append(code_.Decode(goal_));
    for (std::uint32_t p = goal_parent_;; p = nodes_.ParentOf(p)) {
      path.InsertFront(code_.Decode(nodes_.KeyOf(p)));
      if (p == 0) break;
    }
  }

  const PlacementTable& table_;
  const MoveEnumeration<Key> code_;
  const MaskedScore scores_;
  NodeStore<Key> nodes_;
  ProgressReporter& reporter_;
  SolveStats& stats_;
  Made made_[kMostSuccessors];
  bool goal_found_ = false;
  Key goal_{};
  std::uint32_t goal_parent_ = 0;
};

}  // namespace

bool QuickSolve(state& start, SolutionPath& path, SolveProgress& progress, SolveStats* stats) {
  return QuickSolveWith(NumberedLookup::kWherePays, start, path, progress, stats);
}

bool QuickSolveWith(NumberedLookup numbered, state& start, SolutionPath& path,
                    SolveProgress& progress, SolveStats* stats) {
  return RunSearch(start, path, progress, stats,
                   [numbered](const state& sorted, SolutionPath& found, ProgressReporter& reporter,
                              SolveStats& counted) {
                     const PlacementTable table(sorted);
                     return WithKeyType(table, [&](auto key) {
                       return BestFirstSearch<decltype(key)>(table, sorted, numbered, reporter,
                                                             counted)
                           .Run(sorted, found);
                     });
                   });
}

}  // namespace trellan
