// QuickSolve: best-first search over position keys.
#include "solver/quick_solve.h"

#include <cstdint>

#include "solver/node_store.h"
#include "solver/open_set.h"
#include "solver/position_code.h"
#include "solver/position_score.h"
#include "solver/search_run.h"

namespace trellan {

namespace {

// Every node is stored once, open and closed alike; a node's parent is its index.
template <typename Key>
bool BestFirstSearch(const PlacementTable& table, const state& start, SolutionPath& path,
                     ProgressReporter& reporter, SolveStats& stats) {
  // Too few positions are expanded for shared move lists to pay.
  const PositionCode<Key> code(table, false);
  const MaskedScore scores(table);
  const bool continuous = ContinuousMove != 0;
  NodeStore<Key> nodes(PositionCode<Key>::KeyBits(table));
  OpenSet<Key> open(nodes);
  auto finish = [&](bool solved) {
    stats.stored = static_cast<std::int64_t>(nodes.Size());
    return solved;
  };

  open.Push(nodes.Add(code.Encode(start), 0), ScorePosition(start));

  struct Made {
    Key key;
    int target;
    std::uint32_t free;
  };
  Made made[kMostSuccessors];
  while (!open.Empty()) {
    const std::uint32_t parent = open.Pop();
    const std::int64_t examined_before = stats.examined;
    const int count_before = stats.count;
    const std::size_t nodes_before = nodes.Size();
    const Key expanded = nodes.KeyOf(parent);
    // Where the expanded node came from is stored, and is most often one of its successors: a
    // lookup saved. The start is its own parent and never its own successor.
    const Key back = nodes.KeyOf(nodes.ParentOf(parent));

    bool goal = false;
    Key goal_key{};
    // A start at the goal is expanded too, so every successor is tested.
    auto visit = [&](Key successor, int target, std::uint32_t free) {
      ++stats.examined;
      if (table.GoalAt(target)) {
        goal = true;
        goal_key = successor;
        return false;
      }
      if (successor == back) return true;
      const std::uint32_t node = nodes.Add(successor, parent);
      if (node == NodeStore<Key>::kNone) return true;
      const int score =
          scores.Score(target, PlacementTable::kGrid & ~(free | code.TargetCells(target)),
                       code.SingleCells(successor));
      open.Push(node, score);
      ++stats.count;
      return !(ProgressReporter::Due(stats.count) &&
               reporter.Report(QuickMessage(stats.count), {stats.count}));
    };
    // The successors are made first, so that the lookups of all of them are under way before
    // the first is taken. Which of them are new does not depend on their order, nor where they
    // lead, so a 1x1 block's places may come in cell order, which is cheaper; but a start at
    // the goal ends at its first successor, so it takes them in the generator's order.
    std::size_t n = 0;
    auto make = [&](Key successor, int target, std::uint32_t free) {
      nodes.Prefetch(successor);
      made[n++] = {successor, target, free};
      return true;
    };
    const std::uint32_t free_cells = code.FreeCells(expanded);
    // With sliding moves, the places that the piece moved last reaches from here are its place
    // in the parent or places it reached from there, by way of here: all goal-tested and stored
    // when the parent was expanded. They are counted once the rest are, after any goal the
    // target reaches. The parent itself was never goal-tested if it is the start: a start at the
    // goal takes every successor.
    int left_out = 0;
    if (table.GoalAt(code.TargetOf(expanded))) {
      code.ForEachSuccessor(expanded, free_cells, continuous, make);
    } else if (continuous && !table.GoalAt(code.TargetOf(back))) {
      code.ForEachSuccessorBut(expanded, back, free_cells, continuous, left_out, make);
    } else {
      code.template ForEachSuccessor<true>(expanded, free_cells, continuous, make);
    }
    std::size_t k = 0;
    while (k < n && visit(made[k].key, made[k].target, made[k].free)) ++k;
    if (k == n) {
      stats.examined += left_out;
      continue;
    }
    if (!goal) {
      // Cancelled at a report: the count of successors examined is the generator's, up to the
      // successor that made as many new nodes; new are those not stored before this expansion.
      const int added = stats.count - count_before;
      int seen = 0;
      stats.examined = examined_before;
      code.ForEachSuccessor(expanded, free_cells, continuous,
                            [&](Key successor, int, std::uint32_t) {
                              ++stats.examined;
                              if (successor == back) return true;
                              const std::uint32_t node = nodes.Find(successor);
                              if (node == NodeStore<Key>::kNone || node >= nodes_before) ++seen;
                              return seen < added;
                            });
      return finish(false);
    }
    path.Append(code.Decode(goal_key));
    for (std::uint32_t p = parent;; p = nodes.ParentOf(p)) {
      path.InsertFront(code.Decode(nodes.KeyOf(p)));
      if (p == 0) break;
    }
    return finish(true);
  }
  return finish(false);
}

bool QuickSearch(const state& start, SolutionPath& path, ProgressReporter& reporter,
                 SolveStats& stats) {
  const PlacementTable table(start);
  return WithKeyType(table, [&](auto key) {
    return BestFirstSearch<decltype(key)>(table, start, path, reporter, stats);
  });
}

}  // namespace

bool QuickSolve(state& start, SolutionPath& path, SolveProgress& progress, SolveStats* stats) {
  return RunSearch(start, path, progress, stats, QuickSearch);
}

}  // namespace trellan
