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
struct Candidate {
  Key key;
  std::uint32_t parent;
  std::uint32_t free;
};

// The first `count` candidates in ascending key order, as a layer.
template <typename Key>
Layer<Key> SortedLayer(std::vector<Candidate<Key>>& fresh, std::size_t count) {
  const auto end = fresh.begin() + static_cast<std::ptrdiff_t>(count);
  std::sort(fresh.begin(), end,
            [](const Candidate<Key>& a, const Candidate<Key>& b) { return a.key < b.key; });
  Layer<Key> layer;
  layer.keys.reserve(count);
  layer.parents.reserve(count);
  layer.free.reserve(count);
  for (auto c = fresh.begin(); c != end; ++c) {
    layer.keys.push_back(c->key);
    layer.parents.push_back(c->parent);
    layer.free.push_back(c->free);
  }
  return layer;
}

template <typename Key>
bool LayeredSearch(const PlacementTable& table, const state& start, SolutionPath& path,
                   ProgressReporter& reporter, SolveStats& stats) {
  PositionCode<Key> code(table);
  const bool continuous = ContinuousMove != 0;
  // An entry's parent lies in layer i - 2. When every move can be undone, layers hold the
  // positions by their distance from the start, and the places that the piece moved last
  // reaches from an entry are the places it reached from the parent: those successors lie in
  // layer i - 2 or i - 1. One-cell moves of that piece lead back to the parent once.
  const bool slides_known = continuous && table.Reversible();
  // The most successors one position can have.
  const std::size_t room = (kMaxBoardWidth * kMaxBoardHeight - 1) * (BlockCount + 1);
  std::vector<Layer<Key>> layers;
  const Key root = code.Encode(start);
  layers.push_back({{root}, {0}, {code.FreeCells(root)}});
  // Layer i while it is being filled: its first `stored` entries in the order they were
  // stored, and room for the successors of one more entry.
  std::vector<Candidate<Key>> fresh;
  std::size_t stored = 0;
  int count = 0;
  auto finish = [&](bool solved) {
    stats.count = count;
    stats.stored = static_cast<std::int64_t>(stored);
    for (const Layer<Key>& layer : layers)
      stats.stored += static_cast<std::int64_t>(layer.keys.size());
    return solved;
  };
  // Layers i - 2 and i - 1, and whatever layer i has stored so far: layer i - 3 leaves as
  // layer i starts.
  KeySet<Key> recent;
  recent.Insert(root);
  for (int i = 1; i < LAYER_LIMIT; ++i) {
    const Layer<Key>& expanded = layers[static_cast<std::size_t>(i - 1)];
    if (i >= 3) {
      for (const Key key : layers[static_cast<std::size_t>(i - 3)].keys) recent.Erase(key);
    }
    stored = 0;

    bool goal = false;
    Key goal_key{};
    Key parent{};
    std::uint32_t entry = 0;
    // Entries are never at the goal, so a successor can be only when the target moved; nor
    // are the positions already stored.
    auto visit = [&](Key successor, int target, std::uint32_t free, bool target_moved,
                     bool again) {
      if (!again || !(slides_known || successor == parent)) {
        if (target_moved && table.GoalAt(target)) {
          goal = true;
          goal_key = successor;
          return false;
        }
        // Written in any case, kept only when new: no branch on the outcome.
        fresh[stored] = {successor, entry, free};
        stored += recent.Insert(successor);
      }
      ++count;
      return !(ProgressReporter::Due(count) && reporter.Report(OptimalMessage(i, count), count));
    };
    for (; entry < expanded.keys.size(); ++entry) {
      if (fresh.size() < stored + room) fresh.resize(std::max(2 * fresh.size(), stored + room));
      const Key key = expanded.keys[entry];
      int moved = -1;
      if (i >= 2) {
        parent = layers[static_cast<std::size_t>(i - 2)].keys[expanded.parents[entry]];
        moved = code.MovedPlace(parent, key);
      }
      if (code.ForEachSuccessor(key, expanded.free[entry], continuous, moved, visit)) continue;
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
    if (stored == 0) return finish(false);
    layers.push_back(SortedLayer(fresh, stored));
    stored = 0;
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
