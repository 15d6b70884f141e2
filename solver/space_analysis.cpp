// AnalyzeSpace: a breadth-first search forward from the start for the reachable positions and
// the shortest solution, then one backward from every goal position at once, whose layers are
// the distances to a goal.
//
// Positions are the solvers' integer keys, each kept with its free cells, so that successors
// come from the moves cached per set of free cells. Where every move can be undone (every step
// can be taken straight back) the graph of moves is undirected: the neighbours of a layer lie in
// the layer before, the layer itself or the layer after, the predecessors of a position are its
// successors, and every reachable position reaches a goal as soon as the start does. Both
// searches then hold three layers, their key set only those three, and what stays for the
// whole run is the list of goal positions: less than the optimal solver, which keeps every
// layer. Where a move cannot always be undone (a board smaller than the grid), a successor may
// lie in any older layer: the forward search keeps every key, and the backward search walks
// predecessors and claims each position by taking it out of that set, so that what is left in
// it at the end cannot reach a goal.
#include "solver/space_analysis.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "solver/optimal_solve.h"
#include "solver/position_code.h"
#include "solver/progress_report.h"

namespace trellan {

namespace {

// Which piece the move that first reached an entry carried: the key bit of a block's new place,
// or one of these two.
constexpr std::uint8_t kTargetMoved = 254;
constexpr std::uint8_t kNothingKnown = 255;

template <typename Key>
struct Entry {
  Key key;
  std::uint32_t free_cells;
  std::uint8_t moved;
};

template <typename Key>
using Layer = std::vector<Entry<Key>>;

// For each place, the places of the same list from which one step leads to it.
std::vector<std::vector<int>> StepsInto(const std::vector<Placement>& places) {
  std::vector<std::vector<int>> into(places.size());
  for (std::size_t from = 0; from < places.size(); ++from) {
    for (const std::int8_t to : places[from].next) {
      if (to >= 0) into[static_cast<std::size_t>(to)].push_back(static_cast<int>(from));
    }
  }
  return into;
}

// Calls emit(p) for every place p other than `to` from which a piece reaches `to` in one move,
// the cells `occupied` being taken by the other pieces: the slides of the move generator taken
// backwards, each source once.
template <typename Emit>
void SourcesOf(const std::vector<Placement>& places, const std::vector<std::vector<int>>& into,
               int to, std::uint32_t occupied, bool continuous, Emit&& emit) {
  int queue[kMaxBoardWidth * kMaxBoardHeight];
  int head = 0;
  int tail = 0;
  queue[tail++] = to;
  std::uint32_t visited = places[static_cast<std::size_t>(to)].mark;
  while (head < tail) {
    for (const int from : into[static_cast<std::size_t>(queue[head++])]) {
      const Placement& p = places[static_cast<std::size_t>(from)];
      if ((p.cells & occupied) != 0 || (visited & p.mark) != 0) continue;
      visited |= p.mark;
      if (continuous) queue[tail++] = from;
      emit(from);
    }
  }
}

template <typename Key>
class SpaceSearch {
 public:
  SpaceSearch(const PlacementTable& table, ProgressReporter& reporter)
      : table_(table),
        code_(table),
        reporter_(reporter),
        continuous_(ContinuousMove != 0),
        reversible_(table.Reversible()),
        slides_known_(continuous_ && reversible_) {
    if (!reversible_) {
      target_into_ = StepsInto(table.Targets());
      block_into_ = StepsInto(table.Blocks());
    }
  }

  bool Run(const state& start, SpaceAnalysis& analysis) {
    return Forward(start, analysis) && Backward(analysis);
  }

 private:
  // Counts one position expanded; true when the report due then asks to cancel.
  bool Expanded() {
    ++expanded_;
    return ProgressReporter::Due(expanded_) && reporter_.Report(QuickMessage(expanded_), expanded_);
  }

  // Positions with the same free cells share their moves, which PositionCode works out once
  // while they stay in its bounded store; a layout with many empty cells has far more sets of
  // them than the store holds. Expanding a layer grouped by free cells works out each set's moves
  // once per layer. The order matters to nothing else: a layer as a set does not depend on it.
  static void GroupByFreeCells(Layer<Key>& layer) {
    std::sort(layer.begin(), layer.end(),
              [](const Entry<Key>& a, const Entry<Key>& b) { return a.free_cells < b.free_cells; });
  }

  // Calls visit(successor entry, its target place) for the successors of `e` that may be new.
  // Where slides can be taken back, the places that the piece moved last reaches from `e` are
  // the places it reached from the parent of `e`: those successors are the parent's neighbours,
  // in no layer after that of `e`, and are left out.
  template <typename Visit>
  void ForEachNewSuccessor(const Entry<Key>& e, Visit&& visit) {
    const int bits = code_.BlockBits();
    code_.ForEachSuccessor(
        e.key, e.free_cells, continuous_, [&](Key s, int target, std::uint32_t free_cells) {
          const Key changed = s ^ e.key;
          const bool target_moved = (changed >> bits) != 0;
          const bool again = target_moved ? e.moved == kTargetMoved
                                          : e.moved < kTargetMoved && ((changed >> e.moved) & 1);
          if (slides_known_ && again) return true;
          // A block's new place is the changed bit that was set: a place no block covered.
          const auto moved =
              target_moved ? kTargetMoved : static_cast<std::uint8_t>(HighestBit(changed & e.key));
          visit(Entry<Key>{s, free_cells, moved}, target);
          return true;
        });
  }

  // Takes the keys of `layer` out of `keys`.
  static void Forget(const Layer<Key>& layer, KeySet<Key>& keys) {
    for (const Entry<Key>& e : layer) keys.Erase(e.key);
  }

  // Every reachable position into seen_ (the last layers only, when moves can be undone), the
  // goal positions into goals_; positions, goal_positions and moves.
  bool Forward(const state& start, SpaceAnalysis& analysis) {
    const Key root = code_.Encode(start);
    Layer<Key> older;
    Layer<Key> frontier{{root, code_.FreeCells(root), kNothingKnown}};
    Layer<Key> next;
    seen_.Reserve(1);
    seen_.Insert(root);
    if (table_.GoalAt(code_.TargetOf(root))) {
      goals_.push_back(frontier.front());
      analysis.moves = 0;
    }
    analysis.positions = 1;
    for (int depth = 1; !frontier.empty(); ++depth) {
      next.clear();
      for (const Entry<Key>& e : frontier) {
        seen_.Reserve(MaxSuccessors());
        ForEachNewSuccessor(e, [&](const Entry<Key>& s, int target) {
          if (!seen_.Insert(s.key)) return;
          next.push_back(s);
          if (table_.GoalAt(target)) {
            goals_.push_back(s);
            if (analysis.moves < 0) analysis.moves = depth;
          }
        });
        if (Expanded()) return false;
      }
      analysis.positions += static_cast<std::int64_t>(next.size());
      GroupByFreeCells(next);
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
    for (Entry<Key>& e : goals_) e.moved = kNothingKnown;
    if (reversible_) {
      seen_ = KeySet<Key>();
      claimed.Reserve(goals_.size());
      for (const Entry<Key>& e : goals_) claimed.Insert(e.key);
    } else {
      Forget(goals_, seen_);
    }
    auto claim = [&](Key key) {
      if (!seen_.Contains(key)) return false;
      seen_.Erase(key);
      return true;
    };

    Layer<Key> older;
    Layer<Key> frontier = std::move(goals_);
    GroupByFreeCells(frontier);
    Layer<Key> next;
    std::int64_t reached = static_cast<std::int64_t>(frontier.size());
    int distance = 0;
    for (;;) {
      next.clear();
      for (const Entry<Key>& e : frontier) {
        if (reversible_) {
          claimed.Reserve(MaxSuccessors());
          ForEachNewSuccessor(e, [&](const Entry<Key>& s, int) {
            if (claimed.Insert(s.key)) next.push_back(s);
          });
        } else {
          ForEachPredecessor(e.key, e.free_cells, [&](Key key, std::uint32_t free_cells) {
            if (claim(key)) next.push_back({key, free_cells, kNothingKnown});
          });
        }
        if (Expanded()) return false;
      }
      if (next.empty()) break;
      ++distance;
      reached += static_cast<std::int64_t>(next.size());
      GroupByFreeCells(next);
      if (reversible_) Forget(older, claimed);
      older.swap(frontier);
      frontier.swap(next);
    }
    analysis.farthest = distance;
    analysis.farthest_positions = static_cast<std::int64_t>(frontier.size());
    Key least = frontier.front().key;
    for (const Entry<Key>& e : frontier) least = std::min(least, e.key);
    analysis.farthest_example = code_.Decode(least);
    analysis.dead_positions = analysis.positions - reached;
    return true;
  }

  // Calls visit(predecessor, its free cells) for every position from which one move leads to
  // `key`, whose free cells are `free_cells`.
  template <typename Visit>
  void ForEachPredecessor(Key key, std::uint32_t free_cells, Visit&& visit) {
    const int bits = code_.BlockBits();
    const int target = code_.TargetOf(key);
    const std::uint32_t target_cells = code_.TargetCells(target);
    SourcesOf(table_.Targets(), target_into_, target,
              PlacementTable::kGrid & ~(free_cells | target_cells), continuous_, [&](int from) {
                visit(key ^ (static_cast<Key>(target ^ from) << bits),
                      free_cells ^ target_cells ^ code_.TargetCells(from));
              });
    const Key block_mask = bits == 0 ? Key{0} : ~Key{0} >> (sizeof(Key) * 8 - bits);
    for (Key covered = ~key & block_mask; covered != 0;) {
      const int bit = HighestBit(covered);
      covered ^= Key{1} << bit;
      const std::uint32_t cells = code_.BlockCells(bit);
      SourcesOf(table_.Blocks(), block_into_, bits - 1 - bit,
                PlacementTable::kGrid & ~(free_cells | cells), continuous_, [&](int from) {
                  const int from_bit = bits - 1 - from;
                  visit(key ^ (Key{1} << bit) ^ (Key{1} << from_bit),
                        free_cells ^ cells ^ code_.BlockCells(from_bit));
                });
    }
  }

  const PlacementTable& table_;
  PositionCode<Key> code_;
  ProgressReporter& reporter_;
  const bool continuous_;
  const bool reversible_;
  const bool slides_known_;
  std::vector<std::vector<int>> target_into_;
  std::vector<std::vector<int>> block_into_;
  KeySet<Key> seen_;
  Layer<Key> goals_;
  int expanded_ = 0;
};

bool Analyze(const state& start, SpaceAnalysis& analysis, ProgressReporter& reporter) {
  const PlacementTable table(start);
  if (PositionCode<std::uint64_t>::Fits(table)) {
    return SpaceSearch<std::uint64_t>(table, reporter).Run(start, analysis);
  }
  if (PositionCode<unsigned __int128>::Fits(table)) {
    return SpaceSearch<unsigned __int128>(table, reporter).Run(start, analysis);
  }
  throw std::invalid_argument("layout outside the solver's limits");
}

}  // namespace

bool AnalyzeSpace(state& start, SpaceAnalysis& analysis, SolveProgress& progress) {
  start.SortBlocks();
  ProgressSession session(progress);
  ProgressReporter reporter(progress);
  analysis = SpaceAnalysis();
  return Analyze(start, analysis, reporter);
}

}  // namespace trellan
