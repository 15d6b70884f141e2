// QuickSolve and its score: best-first search over position keys.
#include "solver/quick_solve.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <vector>

#include "solver/position_code.h"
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
  PositionCode<Key> code(table);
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
      const int score = table.Score(target, PlacementTable::kGrid & ~(free | target_cells),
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
  if (PositionCode<std::uint64_t>::Fits(table)) {
    return BestFirstSearch<std::uint64_t>(table, start, path, reporter, stats);
  }
  if (PositionCode<unsigned __int128>::Fits(table)) {
    return BestFirstSearch<unsigned __int128>(table, start, path, reporter, stats);
  }
  throw std::invalid_argument("layout outside the solver's limits");
}

}  // namespace

int ScorePosition(const state& position) {
  const Block& t = position.target;
  int score = ROW_WEIGHT * t.bottom;
  if (t.bottom == BoardHeight) score -= ROW_WEIGHT;
  for (int d = kUp; d <= kLeft; ++d) {
    Block moved;
    if (!t.Step(d, moved)) continue;
    int covered = 0;
    for (int i = 0; i < BlockCount; ++i) {
      const Block& b = position.blocks[i];
      const int k = moved.Overlap(b);
      if (k > 0) {
        covered += k;
        if (b.Width() * b.Height() == 1) score += SMALL_BLOCK_BONUS;
      }
    }
    score += EDGE_BONUS[(t.bottom - t.top) + 1 - covered];
  }
  return score;
}

bool QuickSolve(state& start, SolutionPath& path, SolveProgress& progress, SolveStats* stats) {
  return RunSearch(start, path, progress, stats, QuickSearch);
}

}  // namespace trellan
