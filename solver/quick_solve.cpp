// QuickSolve and its score: best-first search over an ordered open set.
#include "solver/quick_solve.h"

#include <deque>
#include <set>
#include <string>
#include <vector>

#include "solver/progress_report.h"

namespace trellan {

namespace {

struct SearchNode {
  state position;
  const SearchNode* parent;
  int score;
};

// Descending score, then descending position.
struct NodeOrder {
  bool operator()(const SearchNode* a, const SearchNode* b) const {
    if (a->score != b->score) return a->score > b->score;
    return b->position.LessThan(a->position);
  }
};

std::string QuickMessage(int count) {
  return "已经检查了" + std::to_string(count) + "个状态...";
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

bool QuickSolve(state& start, SolutionPath& path, SolveProgress& progress) {
  start.SortBlocks();
  ProgressSession session(progress);
  ProgressReporter reporter(progress);
  int count = 0;
  path.Clear();

  std::deque<SearchNode> nodes;
  std::set<const SearchNode*, NodeOrder> open;
  std::set<const SearchNode*, NodeOrder> closed;
  nodes.push_back({start, nullptr, ScorePosition(start)});
  open.insert(&nodes.back());

  std::vector<state> successors;
  while (!open.empty()) {
    const SearchNode* n = *open.begin();
    n->position.GetSuccessors(successors);
    closed.insert(n);
    open.erase(open.begin());
    for (const state& s : successors) {
      if (s.IsGoal()) {
        path.Append(s);
        for (const SearchNode* p = n; p != nullptr; p = p->parent) path.InsertFront(p->position);
        return true;
      }
      nodes.push_back({s, n, ScorePosition(s)});
      const SearchNode* c = &nodes.back();
      if (closed.count(c) != 0 || !open.insert(c).second) {
        nodes.pop_back();
        continue;
      }
      ++count;
      if (ProgressReporter::Due(count) && reporter.Report(QuickMessage(count), count)) {
        return false;
      }
    }
  }
  return false;
}

}  // namespace trellan
