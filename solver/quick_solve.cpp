// QuickSolve: best-first search over position keys.
#include "solver/quick_solve.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "solver/node_store.h"
#include "solver/position_code.h"
#include "solver/position_score.h"
#include "solver/search_run.h"

namespace trellan {

namespace {

// The open set: per score, a max-heap of keys. Among equal scores the greatest position comes
// first, and ascending keys are ascending LessThan order, so the heaps' tops in the highest
// score are the next node. Scores are small and never negative.
template <typename Key>
class OpenSet {
 public:
  bool Empty() const { return size_ == 0; }
  void Push(Key key, int score) {
    const auto s = static_cast<std::size_t>(score);
    if (s >= buckets_.size()) buckets_.resize(s + 1);
    std::vector<Key>& bucket = buckets_[s];
    bucket.push_back(key);
    std::push_heap(bucket.begin(), bucket.end());
    top_ = std::max(top_, s);
    ++size_;
  }
  // REQUIRES: not empty.
  Key Pop() {
    while (buckets_[top_].empty()) --top_;
    std::vector<Key>& bucket = buckets_[top_];
    std::pop_heap(bucket.begin(), bucket.end());
    const Key key = bucket.back();
    bucket.pop_back();
    --size_;
    return key;
  }

 private:
  std::vector<std::vector<Key>> buckets_;
  std::size_t top_ = 0;
  std::size_t size_ = 0;
};

// Every node is stored once, open and closed alike; a node's parent is its index.
template <typename Key>
bool BestFirstSearch(const PlacementTable& table, const state& start, SolutionPath& path,
                     ProgressReporter& reporter, SolveStats& stats) {
  const PositionCode<Key> code(table);
  const MaskedScore scores(table);
  const bool continuous = ContinuousMove != 0;
  NodeStore<Key> nodes;
  OpenSet<Key> open;
  auto finish = [&](bool solved) {
    stats.stored = static_cast<std::int64_t>(nodes.Size());
    return solved;
  };

  const Key root = code.Encode(start);
  nodes.Add(root, 0);
  open.Push(root, ScorePosition(start));

  while (!open.Empty()) {
    const Key expanded = open.Pop();
    const std::uint32_t parent = nodes.NodeOf(expanded);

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
      if (nodes.Add(successor, parent) == NodeStore<Key>::kNone) return true;
      const int score =
          scores.Score(target, PlacementTable::kGrid & ~(free | code.TargetCells(target)),
                       code.SingleCells(successor));
      open.Push(successor, score);
      ++stats.count;
      return !(ProgressReporter::Due(stats.count) &&
               reporter.Report(QuickMessage(stats.count), stats.count));
    };
    if (code.ForEachSuccessor(expanded, code.FreeCells(expanded), continuous, visit)) continue;
    if (!goal) return finish(false);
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
