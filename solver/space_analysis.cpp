// AnalyzeSpace: a breadth-first search forward from the start for the reachable positions and
// the shortest solution, then one backward from every goal position at once, whose layers are
// the distances to a goal.
//
// Positions are the solvers' integer keys, each kept with its free cells. With few empty cells
// there are few sets of free cells, and successors come from PositionCode's moves worked out
// once per set. With more, a large space has more sets than that store keeps, and each set
// would cost the moves of every place on the grid: the moves of a position are then worked out
// for its own pieces from the places' step links. Predecessors always are, along the links
// taken backwards.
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
#include <array>
#include <bit>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <utility>
#include <vector>

#include "solver/key_set.h"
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

// For each place of one list and each direction, the place that one step reaches (out) or the
// place from which one step in that direction reaches it (in); -1 for none.
using Links = std::vector<std::array<std::int8_t, 4>>;

Links StepsOut(const std::vector<Placement>& places) {
  Links out(places.size());
  for (std::size_t from = 0; from < places.size(); ++from) {
    std::copy(std::begin(places[from].next), std::end(places[from].next), out[from].begin());
  }
  return out;
}

Links StepsIn(const std::vector<Placement>& places) {
  Links in(places.size(), {-1, -1, -1, -1});
  for (std::size_t from = 0; from < places.size(); ++from) {
    for (int d = kUp; d <= kLeft; ++d) {
      const std::int8_t to = places[from].next[d];
      if (to >= 0)
        in[static_cast<std::size_t>(to)][static_cast<std::size_t>(d)] =
            static_cast<std::int8_t>(from);
    }
  }
  return in;
}

// Calls emit(p) once for every place p other than `from` that a piece at `from` reaches in one
// move along `links`, the cells `occupied` being taken by the other pieces: the move generator's
// slides (or steps, without `continuous`), in whatever order.
template <typename Emit>
void Reach(const std::vector<Placement>& places, const Links& links, int from,
           std::uint32_t occupied, bool continuous, Emit&& emit) {
  int queue[kMaxBoardWidth * kMaxBoardHeight];
  int head = 0;
  int tail = 0;
  queue[tail++] = from;
  std::uint32_t visited = places[static_cast<std::size_t>(from)].mark;
  while (head < tail) {
    for (const std::int8_t to : links[static_cast<std::size_t>(queue[head++])]) {
      if (to < 0) continue;
      const Placement& p = places[static_cast<std::size_t>(to)];
      if ((p.cells & occupied) != 0 || (visited & p.mark) != 0) continue;
      visited |= p.mark;
      if (continuous) queue[tail++] = to;
      emit(to);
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
    target_out_ = StepsOut(table.Targets());
    block_out_ = StepsOut(table.Blocks());
    if (!reversible_) {
      target_in_ = StepsIn(table.Targets());
      block_in_ = StepsIn(table.Blocks());
    }
  }

  bool Run(const state& start, SpaceAnalysis& analysis) {
    return Forward(start, analysis) && Backward(analysis);
  }

 private:
  // Counts one position expanded, `depth` moves from the start (from a goal when `to_goal`);
  // true when the report due then asks to cancel.
  bool Expanded(int depth, bool to_goal) {
    ++expanded_;
    return ProgressReporter::Due(expanded_) &&
           reporter_.Report(QuickMessage(expanded_), {expanded_, depth, to_goal});
  }

  // The most sets of free cells for which PositionCode's moves are used: its store keeps them
  // all, and they are worked out in a small share of the search's time.
  static constexpr std::int64_t kCachedSets = 2048;

  // How many sets of `free` cells the grid has: the number of ways to choose them.
  static std::int64_t FreeCellSets(int free) {
    std::int64_t sets = 1;
    for (int k = 1; k <= free; ++k) sets = sets * (kMaxBoardWidth * kMaxBoardHeight - free + k) / k;
    return sets;
  }

  // Calls visit(successor entry, its target place) for the successors of `e` that may be new,
  // as ForEachNeighbour does along the steps out.
  template <typename Visit>
  void ForEachSuccessor(const Entry<Key>& e, Visit&& visit) {
    if (!cached_moves_) {
      ForEachNeighbour(e, target_out_, block_out_, visit);
      return;
    }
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

  // Calls visit(neighbour entry, its target place) for every position one move away from `e`
  // along the links given: successors along the steps out, predecessors along the steps in.
  // Where slides can be taken back, the places that the piece moved last reaches from `e` are
  // the places it reached from the parent of `e`: those successors are the parent's neighbours,
  // in no layer after that of `e`, and are left out.
  template <typename Visit>
  void ForEachNeighbour(const Entry<Key>& e, const Links& target_links, const Links& block_links,
                        Visit&& visit) {
    const int bits = code_.BlockBits();
    const int target = code_.TargetOf(e.key);
    if (!slides_known_ || e.moved != kTargetMoved) {
      const std::uint32_t cells = code_.TargetCells(target);
      Reach(table_.Targets(), target_links, target, PlacementTable::kGrid & ~(e.free_cells | cells),
            continuous_, [&](int to) {
              visit(Entry<Key>{e.key ^ (static_cast<Key>(target ^ to) << bits),
                               e.free_cells ^ cells ^ code_.TargetCells(to), kTargetMoved},
                    to);
            });
    }
    const Key block_mask = bits == 0 ? Key{0} : ~Key{0} >> (sizeof(Key) * 8 - bits);
    Key covered = ~e.key & block_mask;
    if (slides_known_ && e.moved < kTargetMoved) covered &= ~(Key{1} << e.moved);
    while (covered != 0) {
      const int bit = HighestBit(covered);
      covered ^= Key{1} << bit;
      const std::uint32_t cells = code_.BlockCells(bit);
      Reach(table_.Blocks(), block_links, bits - 1 - bit,
            PlacementTable::kGrid & ~(e.free_cells | cells), continuous_, [&](int to) {
              const int to_bit = bits - 1 - to;
              visit(Entry<Key>{e.key ^ (Key{1} << bit) ^ (Key{1} << to_bit),
                               e.free_cells ^ cells ^ code_.BlockCells(to_bit),
                               static_cast<std::uint8_t>(to_bit)},
                    target);
            });
    }
  }

  // Takes the keys of `layer` out of `keys`.
  static void Forget(const Layer<Key>& layer, KeySet<Key>& keys) {
    for (const Entry<Key>& e : layer) keys.Erase(e.key);
  }

  // Every reachable position into seen_ (the last layers only, when moves can be undone), the
  // goal positions into goals_; positions, goal_positions and moves.
  bool Forward(const state& start, SpaceAnalysis& analysis) {
    const Key root = code_.Encode(start);
    cached_moves_ = FreeCellSets(std::popcount(code_.FreeCells(root))) <= kCachedSets;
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
        ForEachSuccessor(e, [&](const Entry<Key>& s, int target) {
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
    Layer<Key> next;
    std::int64_t reached = static_cast<std::int64_t>(frontier.size());
    int distance = 0;
    for (;;) {
      next.clear();
      for (const Entry<Key>& e : frontier) {
        if (reversible_) {
          claimed.Reserve(MaxSuccessors());
          ForEachSuccessor(e, [&](const Entry<Key>& s, int) {
            if (claimed.Insert(s.key)) next.push_back(s);
          });
        } else {
          ForEachNeighbour(e, target_in_, block_in_, [&](const Entry<Key>& s, int) {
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
    for (const Entry<Key>& e : frontier) least = std::min(least, e.key);
    analysis.farthest_example = code_.Decode(least);
    analysis.dead_positions = analysis.positions - reached;
    return true;
  }

  const PlacementTable& table_;
  PositionCode<Key> code_;
  ProgressReporter& reporter_;
  const bool continuous_;
  const bool reversible_;
  const bool slides_known_;
  // Successors from PositionCode's moves; set from the start, since moves keep the number of
  // empty cells.
  bool cached_moves_ = false;
  Links target_out_;
  Links block_out_;
  Links target_in_;
  Links block_in_;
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
