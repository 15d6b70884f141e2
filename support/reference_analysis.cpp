// The plain space analysis: positions in a std::map, edges as lists, plain breadth-first
// passes, and sums along the layers from the start.
#include "support/reference_analysis.h"

#include <algorithm>
#include <deque>
#include <map>
#include <vector>

namespace trellan::reference {

namespace {

struct StateLess {
  bool operator()(const state& a, const state& b) const { return a.LessThan(b); }
};

// Every position reachable from a start, numbered in the order a breadth-first search meets
// them (the start is 0), with the moves into each one, each pair of positions once.
struct Graph {
  std::vector<state> nodes;
  std::vector<std::vector<int>> into;
  std::vector<int> from_start;
  // The length of a shortest solution; -1 for none.
  int moves = -1;
};

Graph Explore(state start) {
  start.SortBlocks();
  Graph g;
  std::map<state, int, StateLess> index{{start, 0}};
  g.nodes.push_back(start);
  g.into.emplace_back();
  g.from_start.push_back(0);
  std::vector<state> successors;
  for (std::size_t n = 0; n < g.nodes.size(); ++n) {
    g.nodes[n].GetSuccessors(successors);
    for (const state& s : successors) {
      const auto [it, added] = index.try_emplace(s, static_cast<int>(g.nodes.size()));
      if (added) {
        g.nodes.push_back(s);
        g.into.emplace_back();
        g.from_start.push_back(g.from_start[n] + 1);
      }
      g.into[static_cast<std::size_t>(it->second)].push_back(static_cast<int>(n));
    }
    if (g.nodes[n].IsGoal() && g.moves < 0) g.moves = g.from_start[n];
  }
  for (std::vector<int>& from : g.into) {
    std::sort(from.begin(), from.end());
    from.erase(std::unique(from.begin(), from.end()), from.end());
  }
  return g;
}

}  // namespace

SpaceAnalysis AnalyzeSpace(state start) {
  const Graph g = Explore(start);
  const std::vector<state>& nodes = g.nodes;
  SpaceAnalysis a;
  a.positions = static_cast<std::int64_t>(nodes.size());
  a.moves = g.moves;
  std::vector<int> to_goal(nodes.size(), -1);
  std::deque<int> queue;
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    if (!nodes[n].IsGoal()) continue;
    ++a.goal_positions;
    to_goal[n] = 0;
    queue.push_back(static_cast<int>(n));
  }
  for (; !queue.empty(); queue.pop_front()) {
    for (const int p : g.into[static_cast<std::size_t>(queue.front())]) {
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
  if (a.farthest >= 0) a.distance_counts.assign(static_cast<std::size_t>(a.farthest) + 1, 0);
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    if (to_goal[n] >= 0) ++a.distance_counts[static_cast<std::size_t>(to_goal[n])];
    if (to_goal[n] == a.farthest && a.farthest >= 0) a.all_farthest.push_back(nodes[n]);
    if (g.from_start[n] > a.farthest_from_start) {
      a.farthest_from_start = g.from_start[n];
      a.farthest_from_start_positions = 0;
    }
    if (g.from_start[n] == a.farthest_from_start) ++a.farthest_from_start_positions;
  }
  std::sort(a.all_farthest.begin(), a.all_farthest.end(), StateLess());

  // Sequences from the start to each position along moves that go one layer further each.
  std::vector<BigCount> sequences(nodes.size());
  sequences[0] = BigCount(1);
  for (std::size_t n = 1; n < nodes.size(); ++n) {
    for (const int p : g.into[n]) {
      if (g.from_start[static_cast<std::size_t>(p)] + 1 == g.from_start[n]) {
        sequences[n] += sequences[static_cast<std::size_t>(p)];
      }
    }
  }
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    if (nodes[n].IsGoal() && g.from_start[n] == a.moves) a.shortest_solutions += sequences[n];
  }
  return a;
}

std::optional<std::uint64_t> CountShortestSolutionsOneByOne(state start, std::uint64_t most) {
  const Graph g = Explore(start);
  std::uint64_t count = 0;
  // Each way down from a goal to the start, one layer at a time, is one sequence; false once
  // there are more than `most`.
  auto walk = [&](auto& self, int n) -> bool {
    if (n == 0) return ++count <= most;
    for (const int p : g.into[static_cast<std::size_t>(n)]) {
      const bool nearer = g.from_start[static_cast<std::size_t>(p)] + 1 ==
                          g.from_start[static_cast<std::size_t>(n)];
      if (nearer && !self(self, p)) return false;
    }
    return true;
  };
  for (std::size_t n = 0; n < g.nodes.size(); ++n) {
    if (g.nodes[n].IsGoal() && g.from_start[n] == g.moves && !walk(walk, static_cast<int>(n))) {
      return std::nullopt;
    }
  }
  return count;
}

}  // namespace trellan::reference
