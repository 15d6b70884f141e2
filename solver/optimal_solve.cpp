// OptimalSolve: breadth-first search kept as numbered layers of ordered sets.
#include "solver/optimal_solve.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "solver/progress_report.h"

namespace trellan {

namespace {

struct LayerEntry {
  state position;
  const LayerEntry* parent;
};

struct EntryOrder {
  bool operator()(const LayerEntry& a, const LayerEntry& b) const {
    return a.position.LessThan(b.position);
  }
};

using Layer = std::set<LayerEntry, EntryOrder>;

std::string OptimalMessage(int layer, int count) {
  return "已经检查了" + std::to_string(layer) + "层、" + std::to_string(count) + "个状态...";
}

}  // namespace

bool OptimalSolve(state& start, SolutionPath& path, SolveProgress& progress) {
  start.SortBlocks();
  ProgressSession session(progress);
  ProgressReporter reporter(progress);
  int count = 0;
  path.Clear();

  if (start.IsGoal()) {
    path.Append(start);
    return true;
  }
  std::vector<Layer> layers(LAYER_LIMIT);
  layers[0].insert({start, nullptr});

  std::vector<state> successors;
  for (int i = 1; i < LAYER_LIMIT; ++i) {
    for (const LayerEntry& e : layers[i - 1]) {
      e.position.GetSuccessors(successors);
      for (const state& s : successors) {
        if (s.IsGoal()) {
          path.InsertFront(s);
          for (const LayerEntry* p = &e; p != nullptr; p = p->parent) path.InsertFront(p->position);
          return true;
        }
        const LayerEntry c{s, &e};
        bool seen = false;
        for (int j = std::max(0, i - 2); j <= i - 1 && !seen; ++j) seen = layers[j].count(c) != 0;
        if (!seen) layers[i].insert(c);
        ++count;
        if (ProgressReporter::Due(count) && reporter.Report(OptimalMessage(i, count), count)) {
          return false;
        }
      }
    }
  }
  return false;
}

}  // namespace trellan
