// QuickSolve: best-first search over position keys.
#include "solver/quick_solve.h"

#include <cstdint>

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

  bool Run(const state& start, SolutionPath& path) {
    const Key first = code_.Encode(start);
    open_.Push(first, nodes_.Add(first, nodes_.Locate(first, first), 0), 0, ScorePosition(start));
    Outcome outcome = Outcome::kExpanded;
    while (outcome == Outcome::kExpanded && !open_.Empty()) outcome = Expand(open_.Pop());
    if (outcome == Outcome::kGoal) TracePath(path);
    stats_.stored = static_cast<std::int64_t>(nodes_.Size());
    return outcome == Outcome::kGoal;
  }

 private:
  enum class Outcome { kExpanded, kGoal, kCancelled };

  struct Made {
    Key key;
    int target;
    std::uint32_t free;
    std::uint64_t place;
  };

  // Makes the successors of `parent`, then takes them in turn.
  Outcome Expand(const typename OpenSet<Key>::Entry& entry) {
    const std::int64_t examined_before = stats_.examined;
    const int count_before = stats_.count;
    const std::size_t nodes_before = nodes_.Size();
    const std::uint32_t parent = entry.node();
    const Key expanded = entry.key();
    // Where the expanded node came from is stored, and is most often one of its successors: a
    // lookup saved. The start is its own parent and never its own successor.
    const Key back = code_.Across(expanded, entry.step());
    int left_out = 0;
    const std::size_t n = MakeSuccessors(expanded, back, left_out);
    for (std::size_t k = 0; k < n; ++k) made_[k].place = nodes_.Locate(made_[k].key, expanded);
    std::size_t k = 0;
    while (k < n && Take(made_[k], parent, expanded, back)) ++k;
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
  std::size_t MakeSuccessors(Key expanded, Key back, int& left_out) {
    std::size_t n = 0;
    auto make = [&](Key successor, int target, std::uint32_t info) {
      made_[n++] = {successor, target, FreeCellsOf(info), 0};
      return true;
    };
    const std::uint32_t free_cells = code_.FreeCells(expanded);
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
  bool Take(const Made& s, std::uint32_t parent, Key expanded, Key back) {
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
    open_.Push(s.key, node, code_.StepBetween(expanded, s.key),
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
  OpenSet<Key> open_;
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
