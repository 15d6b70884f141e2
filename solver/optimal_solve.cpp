// OptimalSolve: breadth-first search over sorted layers of position keys.
#include "solver/optimal_solve.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "solver/position_code.h"
#include "solver/search_run.h"

namespace trellan {

namespace {

// One layer in ascending key order (ascending LessThan order of positions); parents[k] is the
// index in the previous layer of the entry whose expansion first stored keys[k], free[k] the
// cells no piece covers there.
template <typename Key>
struct Layer {
  std::vector<Key> keys;
  std::vector<std::uint32_t> parents;
  std::vector<std::uint32_t> free;
};

template <typename Key>
bool LayeredSearch(const PlacementTable& table, const state& start, SolutionPath& path,
                   ProgressReporter& reporter, SolveStats& stats) {
  PositionCode<Key> code(table);
  const bool continuous = ContinuousMove != 0;
  std::vector<Layer<Key>> layers;
  const Key root = code.Encode(start);
  layers.push_back({{root}, {0}, {code.FreeCells(root)}});
  struct Candidate {
    Key key;
    std::uint32_t parent;
    std::uint32_t free;
  };
  // Layer i while it is being filled, in the order its entries were stored.
  std::vector<Candidate> fresh;
  auto finish = [&](bool solved) {
    stats.stored = static_cast<std::int64_t>(fresh.size());
    for (const Layer<Key>& layer : layers)
      stats.stored += static_cast<std::int64_t>(layer.keys.size());
    return solved;
  };
  // Layers i - 2 and i - 1, and whatever layer i has stored so far.
  KeySet<Key> recent;
  for (int i = 1; i < LAYER_LIMIT; ++i) {
    const std::size_t older = i >= 2 ? layers[static_cast<std::size_t>(i - 2)].keys.size() : 0;
    const std::vector<Key>& expanded = layers[static_cast<std::size_t>(i - 1)].keys;
    const std::vector<std::uint32_t>& expanded_free = layers[static_cast<std::size_t>(i - 1)].free;
    recent.Clear();
    recent.Reserve(older + 2 * expanded.size());
    if (i >= 2) {
      for (const Key key : layers[static_cast<std::size_t>(i - 2)].keys) recent.Insert(key);
    }
    for (const Key key : expanded) recent.Insert(key);
    fresh.clear();

    bool goal = false;
    Key goal_key{};
    std::uint32_t entry = 0;
    // Entries are never at the goal, so a successor can be only when the target moved.
    auto visit = [&](Key successor, int target, std::uint32_t free, bool target_moved) {
      if (target_moved && table.GoalAt(target)) {
        goal = true;
        goal_key = successor;
        return false;
      }
      if (recent.Insert(successor)) fresh.push_back({successor, entry, free});
      ++stats.count;
      return !(ProgressReporter::Due(stats.count) &&
               reporter.Report(OptimalMessage(i, stats.count), stats.count));
    };
    for (; entry < expanded.size(); ++entry) {
      if (code.ForEachSuccessor(expanded[entry], expanded_free[entry], continuous, visit)) continue;
      if (!goal) return finish(false);
      path.InsertFront(code.Decode(goal_key));
      for (int j = i - 1; j >= 0; --j) {
        const Layer<Key>& layer = layers[static_cast<std::size_t>(j)];
        path.InsertFront(code.Decode(layer.keys[entry]));
        entry = layer.parents[entry];
      }
      return finish(true);
    }
    // Once a layer stays empty every later one does too.
    if (fresh.empty()) return finish(false);

    std::sort(fresh.begin(), fresh.end(),
              [](const Candidate& a, const Candidate& b) { return a.key < b.key; });
    Layer<Key> layer;
    layer.keys.reserve(fresh.size());
    layer.parents.reserve(fresh.size());
    layer.free.reserve(fresh.size());
    for (const Candidate& c : fresh) {
      layer.keys.push_back(c.key);
      layer.parents.push_back(c.parent);
      layer.free.push_back(c.free);
    }
    layers.push_back(std::move(layer));
  }
  return finish(false);
}

bool OptimalSearch(const state& start, SolutionPath& path, ProgressReporter& reporter,
                   SolveStats& stats) {
  if (start.IsGoal()) {
    path.Append(start);
    return true;
  }
  const PlacementTable table(start);
  if (PositionCode<std::uint64_t>::Fits(table)) {
    return LayeredSearch<std::uint64_t>(table, start, path, reporter, stats);
  }
  if (PositionCode<unsigned __int128>::Fits(table)) {
    return LayeredSearch<unsigned __int128>(table, start, path, reporter, stats);
  }
  throw std::invalid_argument("layout outside the solver's limits");
}

}  // namespace

bool OptimalSolve(state& start, SolutionPath& path, SolveProgress& progress, SolveStats* stats) {
  return RunSearch(start, path, progress, stats, OptimalSearch);
}

}  // namespace trellan
