// The plain space analysis: positions in a std::map, edges as lists, two plain breadth-first
// passes.
#include "support/reference_analysis.h"

#include <deque>
#include <map>
#include <vector>

namespace trellan::reference {

namespace {

struct StateLess {
  bool operator()(const state& a, const state& b) const { return a.LessThan(b); }
};

}  // namespace

SpaceAnalysis AnalyzeSpace(state start) {
  start.SortBlocks();
  std::map<state, int, StateLess> index{{start, 0}};
  std::vector<state> nodes{start};
  std::vector<std::vector<int>> into(1);
  std::vector<int> from_start{0};
  std::vector<state> successors;
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    nodes[n].GetSuccessors(successors);
    for (const state& s : successors) {
      const auto [it, added] = index.try_emplace(s, static_cast<int>(nodes.size()));
      if (added) {
        nodes.push_back(s);
        into.emplace_back();
        from_start.push_back(from_start[n] + 1);
      }
      into[static_cast<std::size_t>(it->second)].push_back(static_cast<int>(n));
    }
  }
  SpaceAnalysis a;
  a.positions = static_cast<std::int64_t>(nodes.size());
  std::vector<int> to_goal(nodes.size(), -1);
  std::deque<int> queue;
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    if (!nodes[n].IsGoal()) continue;
    ++a.goal_positions;
    to_goal[n] = 0;
    queue.push_back(static_cast<int>(n));
    if (a.moves < 0 || from_start[n] < a.moves) a.moves = from_start[n];
  }
  for (; !queue.empty(); queue.pop_front()) {
    for (const int p : into[static_cast<std::size_t>(queue.front())]) {
      if (to_goal[static_cast<std::size_t>(p)] >= 0) continue;
      to_goal[static_cast<std::size_t>(p)] = to_goal[static_cast<std::size_t>(queue.front())] + 1;
      queue.push_back(p);
    }
  }
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    if (to_goal[n] < 0) {
      ++a.dead_positions;
    } else if (to_goal[n] > a.farthest) {
      a.farthest = to_goal[n];
      a.farthest_positions = 1;
      a.farthest_example = nodes[n];
    } else if (to_goal[n] == a.farthest) {
      ++a.farthest_positions;
      if (nodes[n].LessThan(a.farthest_example)) a.farthest_example = nodes[n];
    }
  }
  return a;
}

}  // namespace trellan::reference
