// AnalyzeSpace: a breadth-first search forward from the start for the reachable positions and
// the shortest solution, then one backward from every goal position at once, whose layers are
// the distances to a goal.
//
// Positions are the solvers' integer keys, each kept with its free cells, and successors come
// from the solvers' MoveEnumeration; predecessors come from one along the steps taken backwards.
//
// Where every step can be taken straight back, the graph of moves is undirected: the neighbours
// of a layer lie in the layer before, the layer itself or the layer after; the predecessors of a
// position are its successors; and every reachable position reaches a goal as soon as the start
// does. Both searches then hold three layers and a key set of those three only; what stays for
// the whole run is the list of goal positions. The optimal solver keeps every layer, so this
// holds less per position. Where a move cannot always be undone (a board smaller than the grid),
// a successor may lie in any older layer: the forward search keeps every key, and the backward
// search walks predecessors and claims each position by taking it out of that set, so that
// what is left in it at the end cannot reach a goal.
#include "solver/space_analysis.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "solver/key_set.h"
#include "solver/move_enumeration.h"
#include "solver/optimal_solve.h"
#include "solver/search_entry.h"
#include "solver/search_run.h"

namespace trellan {

namespace {

template <typename Key>
class SpaceSearch {
  using Entry = SearchEntry<Key>;
  using Layer = std::vector<Entry>;

 public:
  SpaceSearch(const PlacementTable& table, ProgressReporter& reporter)
      : table_(table),
        code_(table, ContinuousMove != 0),
        reporter_(reporter),
        reversible_(table.Reversible()) {
    if (!reversible_) {
      targets_back_ = StepsBack(table.Targets());
      blocks_back_ = StepsBack(table.Blocks());
      back_.emplace(table, targets_back_, blocks_back_, code_.Continuous(), false);
    }
  }

  bool Run(const state& start, SpaceAnalysis& analysis) {
    return Forward(start, analysis) && Backward(analysis);
  }

 private:
  // Counts one position expanded, `depth` moves from the start (from a goal when `to_goal`);
  // true when the report due then asks to cancel.
  bool Expanded(int depth, bool to_goal) {
    return ProgressReporter::Advance(expanded_, 1, [&](int count) {
      return reporter_.Report(QuickMessage(count), {count, depth, to_goal});
    });
  }

  // Calls visit(neighbour entry, its target place) for the positions one move of `moves` away
  // from `e` (successors, or predecessors along the steps taken backwards) that may be new.
  // Where slides can be taken back, the places that the piece moved last reaches from an entry
  // are the places it reached from the parent: those successors are the parent's neighbours,
  // in no layer after that of the entry, and are left out.
  template <typename Visit>
  void ForEachNeighbour(const MoveEnumeration<Key>& moves, const Entry& e, Visit&& visit) const {
    moves.ForEachSuccessorBut(e.key, moves.Resolve(e.FreeCells()), e.Moved(),
                              [&](Key s, int target, std::uint32_t info) {
                                visit(Entry{s, info}, target);
                              });
  }

  // Takes the keys of `layer` out of `keys`.
  static void Forget(const Layer& layer, KeySet<Key>& keys) {
    for (const Entry& e : layer) keys.Erase(e.key);
  }

  // Every reachable position into seen_ (the last layers only, when moves can be undone), the
  // goal positions into goals_; positions, goal_positions and moves.
  bool Forward(const state& start, SpaceAnalysis& analysis) {
    const Key root = code_.Encode(start);
    Layer older;
    Layer frontier{{root, EntryInfo(code_.FreeCells(root), kNothingKnown)}};
    Layer next;
    seen_.Reserve(1);
    seen_.Insert(root);
    if (table_.GoalAt(code_.TargetOf(root))) {
      goals_.push_back(frontier.front());
      analysis.moves = 0;
    }
    analysis.positions = 1;
    for (int depth = 1; !frontier.empty(); ++depth) {
      next.clear();
      for (const Entry& e : frontier) {
        seen_.Reserve(MaxSuccessors());
        ForEachNeighbour(code_, e, [&](const Entry& s, int target) {
          if (!seen_.Insert(s.key)) return;
          next.push_back(s);
          if (table_.GoalAt(target)) {
            goals_.push_back(s);
            if (analysis.moves < 0) analysis.moves = depth;
          }
        });
        if (Expanded(depth - 1, false)) return false;
      }
      analysis.positions += static_cast<std::int64_t>(next.size());
      // Expanding the next layer meets only it and its two neighbours.
      if (reversible_) Forget(older, seen_);
      older.swap(frontier);
      frontier.swap(next);
    }
    analysis.goal_positions = static_cast<std::int64_t>(goals_.size());
    // The optimal solver gives up beyond its last layer.
    if (analysis.moves >= LAYER_LIMIT) analysis.moves = -1;
    return true;
  }

  // Layers of distance to a goal, from all goal positions at once: farthest and dead positions.
  bool Backward(SpaceAnalysis& analysis) {
    if (goals_.empty()) {
      analysis.dead_positions = analysis.positions;
      return true;
    }
    // Undirected: a set of its own over three layers. Directed: seen_ holds every reachable
    // position, and a position is claimed by being taken out of it.
    KeySet<Key> claimed;
    // The goals are where this search starts: how they were reached forward tells nothing.
    for (Entry& e : goals_) e.info |= kForgetMoved;
    if (reversible_) {
      seen_ = KeySet<Key>();
      claimed.Reserve(goals_.size());
      for (const Entry& e : goals_) claimed.Insert(e.key);
    } else {
      Forget(goals_, seen_);
    }
    auto claim = [&](Key key) {
      if (!seen_.Contains(key)) return false;
      seen_.Erase(key);
      return true;
    };

    Layer older;
    Layer frontier = std::move(goals_);
    Layer next;
    std::int64_t reached = static_cast<std::int64_t>(frontier.size());
    int distance = 0;
    for (;;) {
      next.clear();
      for (const Entry& e : frontier) {
        if (reversible_) {
          claimed.Reserve(MaxSuccessors());
          ForEachNeighbour(code_, e, [&](const Entry& s, int) {
            if (claimed.Insert(s.key)) next.push_back(s);
          });
        } else {
          ForEachNeighbour(*back_, e, [&](const Entry& s, int) {
            if (claim(s.key)) next.push_back(s);
          });
        }
        if (Expanded(distance, true)) return false;
      }
      if (next.empty()) break;
      ++distance;
      reached += static_cast<std::int64_t>(next.size());
      if (reversible_) Forget(older, claimed);
      older.swap(frontier);
      frontier.swap(next);
    }
    analysis.farthest = distance;
    analysis.farthest_positions = static_cast<std::int64_t>(frontier.size());
    Key least = frontier.front().key;
    for (const Entry& e : frontier) least = std::min<Key>(least, e.key);
    analysis.farthest_example = code_.Decode(least);
    analysis.dead_positions = analysis.positions - reached;
    return true;
  }

  const PlacementTable& table_;
  const MoveEnumeration<Key> code_;
  ProgressReporter& reporter_;
  const bool reversible_;
  // Where a move cannot always be undone: the places with their steps taken backwards, and the
  // moves along them.
  std::vector<Placement> targets_back_;
  std::vector<Placement> blocks_back_;
  std::optional<MoveEnumeration<Key>> back_;
  KeySet<Key> seen_;
  Layer goals_;
  int expanded_ = 0;
};

bool Analyze(const state& start, SpaceAnalysis& analysis, ProgressReporter& reporter) {
  const PlacementTable table(start);
  return WithKeyType(table, [&](auto key) {
    return SpaceSearch<decltype(key)>(table, reporter).Run(start, analysis);
  });
}

}  // namespace

bool AnalyzeSpace(state& start, SpaceAnalysis& analysis, SolveProgress& progress) {
  return InProgressFrame(start, progress, [&](const state& sorted, ProgressReporter& reporter) {
    analysis = SpaceAnalysis();
    return Analyze(sorted, analysis, reporter);
  });
}

}  // namespace trellan
