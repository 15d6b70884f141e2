// The plain solvers, written step for step from the search rules: one std::set of full states
// per optimal layer, std::sets of nodes for the quick solver's open and closed sets.
#include "support/reference_solvers.h"

#include <algorithm>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "solver/optimal_solve.h"
#include "solver/progress_report.h"
#include "solver/quick_solve.h"
#include "solver/search_run.h"

namespace trellan::reference {

namespace {

// Nodes stay in one deque, where adding or removing at the back moves no other element, so
// `parent` and the pointers held in the sets remain valid.
struct SearchNode {
  state position;
  const SearchNode* parent;
  int score;
};

// Descending score, then descending position.
struct NodeOrder {
  // The score is computed from the position, so two nodes compare equal exactly when their
  // positions do, whatever their parents. Of scores 7 and 5, the 7 comes first.
  bool operator()(const SearchNode* a, const SearchNode* b) const {
    if (a->score != b->score) return a->score > b->score;
    return b->position.LessThan(a->position);
  }
};

struct LayerEntry {
  state position;
  const LayerEntry* parent;
};

// Leaves `parent` out, so a position reached twice in a layer keeps the parent that reached it
// first.
struct EntryOrder {
  bool operator()(const LayerEntry& a, const LayerEntry& b) const {
    return a.position.LessThan(b.position);
  }
};

using Layer = std::set<LayerEntry, EntryOrder>;

bool QuickSearch(const state& start, SolutionPath& path, ProgressReporter& reporter,
                 SolveStats& stats) {
  std::deque<SearchNode> nodes;
  std::set<const SearchNode*, NodeOrder> open;
  std::set<const SearchNode*, NodeOrder> closed;
  nodes.push_back({start, nullptr, ScorePosition(start)});
  open.insert(&nodes.back());
  auto finish = [&](bool solved) {
    stats.stored = static_cast<std::int64_t>(nodes.size());
    return solved;
  };

  std::vector<state> successors;
  while (!open.empty()) {
    const SearchNode* n = *open.begin();
    n->position.GetSuccessors(successors);
    // Closed before its successors are looked at, so a move leading back to this position counts
    // as known.
    closed.insert(n);
    open.erase(open.begin());
    for (const state& s : successors) {
      ++stats.examined;
      if (s.IsGoal()) {
        path.Append(s);
        for (const SearchNode* p = n; p != nullptr; p = p->parent) path.InsertFront(p->position);
        return finish(true);
      }
      // The sets compare through pointers, so the candidate must be stored before it can be looked
      // up; a known one is taken off again.
      nodes.push_back({s, n, ScorePosition(s)});
      const SearchNode* c = &nodes.back();
      if (closed.count(c) != 0 || !open.insert(c).second) {
        nodes.pop_back();
        continue;
      }
      ++stats.count;
      if (ProgressReporter::Due(stats.count) &&
          reporter.Report(QuickMessage(stats.count), {stats.count})) {
        return finish(false);
      }
    }
  }
  return finish(false);
}

bool OptimalSearch(const state& start, SolutionPath& path, ProgressReporter& reporter,
                   SolveStats& stats) {
  if (start.IsGoal()) {
    path.Append(start);
    return true;
  }
  // Never resized, and set elements do not move, so parent pointers into earlier layers hold.
  std::vector<Layer> layers(LAYER_LIMIT);
  layers[0].insert({start, nullptr});
  auto finish = [&](bool solved) {
    for (const Layer& layer : layers) stats.stored += static_cast<std::int64_t>(layer.size());
    return solved;
  };

  std::vector<state> successors;
  for (int i = 1; i < LAYER_LIMIT; ++i) {
    for (const LayerEntry& e : layers[i - 1]) {
      e.position.GetSuccessors(successors);
      for (const state& s : successors) {
        ++stats.examined;
        // Earlier layers held no goal, so this one is i moves from the start and the path gets i +
        // 1 positions.
        if (s.IsGoal()) {
          path.InsertFront(s);
          for (const LayerEntry* p = &e; p != nullptr; p = p->parent) path.InsertFront(p->position);
          return finish(true);
        }
        const LayerEntry c{s, &e};
        bool seen = false;
        // Layer 5 is checked against layers 3 and 4, layer 1 against layer 0 alone. Where moves
        // can be undone, a successor cannot lie in an older layer; elsewhere it may be stored
        // again, and LAYER_LIMIT ends the search.
        for (int j = std::max(0, i - 2); j <= i - 1 && !seen; ++j) seen = layers[j].count(c) != 0;
        if (!seen) layers[i].insert(c);
        // Counts repeats too, unlike the quick search, which counts only newly stored positions.
        ++stats.count;
        if (ProgressReporter::Due(stats.count) &&
            reporter.Report(OptimalMessage(i, stats.count), {stats.count, i})) {
          return finish(false);
        }
      }
    }
  }
  return finish(false);
}

}  // namespace

bool QuickSolve(state& start, SolutionPath& path, SolveProgress& progress, SolveStats* stats) {
  return RunSearch(start, path, progress, stats, QuickSearch);
}

bool OptimalSolve(state& start, SolutionPath& path, SolveProgress& progress, SolveStats* stats) {
  return RunSearch(start, path, progress, stats, OptimalSearch);
}

}  // namespace trellan::reference
