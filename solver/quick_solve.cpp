// QuickSolve: best-first search over position keys.
#include "solver/quick_solve.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <vector>

#include "solver/key_set.h"
#include "solver/position_code.h"
#include "solver/position_score.h"
#include "solver/search_run.h"

namespace trellan {

namespace {

template <typename Key>
struct OpenNode {
  Key key;
  int score;
  // Index of the node's entry in the node store.
  std::uint32_t node;
};

// Heap order: the node that comes first in node order (higher score, then greater position)
// is the greatest.
template <typename Key>
bool ExpandedLater(const OpenNode<Key>& a, const OpenNode<Key>& b) {
  if (a.score != b.score) return a.score < b.score;
  return a.key < b.key;
}

// Every key has a node index as the position of its entry in two deques, which grow by chunks
// and never move what they hold; the key set holds open and closed keys alike.
template <typename Key>
bool BestFirstSearch(const PlacementTable& table, const state& start, SolutionPath& path,
                     ProgressReporter& reporter, SolveStats& stats) {
  const PositionCode<Key> code(table);
  const MaskedScore scores(table);
  const bool continuous = ContinuousMove != 0;
  std::deque<Key> keys;
  std::deque<std::uint32_t> parents;
  std::vector<OpenNode<Key>> open;
  KeySet<Key> seen;
  auto finish = [&](bool solved) {
    stats.stored = static_cast<std::int64_t>(keys.size());
    return solved;
  };

  const Key root = code.Encode(start);
  keys.push_back(root);
  parents.push_back(0);
  seen.Reserve(1);
  seen.Insert(root);
  open.push_back({root, ScorePosition(start), 0});

  while (!open.empty()) {
    std::pop_heap(open.begin(), open.end(), ExpandedLater<Key>);
    const OpenNode<Key> n = open.back();
    open.pop_back();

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
      if (!seen.Insert(successor)) return true;
      const auto index = static_cast<std::uint32_t>(keys.size());
      keys.push_back(successor);
      parents.push_back(n.node);
      const std::uint32_t target_cells = table.Targets()[static_cast<std::size_t>(target)].cells;
      const int score = scores.Score(target, PlacementTable::kGrid & ~(free | target_cells),
                                     code.SingleCells(successor));
      open.push_back({successor, score, index});
      std::push_heap(open.begin(), open.end(), ExpandedLater<Key>);
      ++stats.count;
      return !(ProgressReporter::Due(stats.count) &&
               reporter.Report(QuickMessage(stats.count), stats.count));
    };
    seen.Reserve(MaxSuccessors());
    if (code.ForEachSuccessor(n.key, code.FreeCells(n.key), continuous, visit)) continue;
    if (!goal) return finish(false);
    path.Append(code.Decode(goal_key));
    for (std::uint32_t p = n.node;; p = parents[p]) {
      path.InsertFront(code.Decode(keys[p]));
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
