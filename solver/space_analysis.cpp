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
//
// The shortest solutions are counted along the backward layers up to the start's: a goal
// position has one sequence to a goal, and any other position of layer d has the sum of those
// of the positions of layer d - 1 that its moves reach, each pair of positions joined once. Only
// two layers hold counts, and only while the start's layer is not reached; a space whose goal
// cannot be reached costs none.
#include "solver/space_analysis.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "solver/big_count.h"
#include "solver/key_hash.h"
#include "solver/key_set.h"
#include "solver/move_enumeration.h"
#include "solver/optimal_solve.h"
#include "solver/search_entry.h"
#include "solver/search_run.h"

namespace trellan {

namespace {

// Where each key of one layer stands in it: open addressing with linear probing over the one
// hash of keys, at most half full. A slot holds a place alone (plus one; 0 is empty), and the
// key at a place is read from the layer by key_at(place): 4 bytes a slot.
template <typename Key>
class LayerIndex {
 public:
  // Forgets every key, keeping the room.
  void Clear() {
    std::fill(slots_.begin(), slots_.end(), 0);
    size_ = 0;
  }
  // Adds `key` at `place`; the places below it are those already held.
  // REQUIRES: `key` not held yet.
  template <typename KeyAt>
  void Insert(Key key, std::uint32_t place, const KeyAt& key_at) {
    if (2 * (size_ + 1) > slots_.size()) Grow(key_at);
    slots_[Find(key, key_at)] = place + 1;
    ++size_;
  }
  // Starts loading the slot where the probe run of `key` starts.
  void Prefetch(Key key) const {
    if (!slots_.empty()) __builtin_prefetch(slots_.data() + (KeyHash(key) >> shift_));
  }
  // The place of `key`, or -1 when it is not held.
  template <typename KeyAt>
  std::int64_t PlaceOf(Key key, const KeyAt& key_at) const {
    if (slots_.empty()) return -1;
    return std::int64_t{slots_[Find(key, key_at)]} - 1;
  }

 private:
  // The slot holding `key`, or the empty one that ends its probe run.
  template <typename KeyAt>
  std::size_t Find(Key key, const KeyAt& key_at) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = KeyHash(key) >> shift_;
    while (slots_[i] != 0 && key_at(slots_[i] - 1) != key) i = (i + 1) & mask;
    return i;
  }
  template <typename KeyAt>
  void Grow(const KeyAt& key_at) {
    std::vector<std::uint32_t> old(std::max<std::size_t>(64, 2 * slots_.size()), 0);
    old.swap(slots_);
    shift_ = 64 - std::countr_zero(slots_.size());
    for (const std::uint32_t slot : old) {
      if (slot != 0) slots_[Find(key_at(slot - 1), key_at)] = slot;
    }
  }

  std::vector<std::uint32_t> slots_;
  std::size_t size_ = 0;
  int shift_ = 64;
};

// The counts of shortest move sequences to a goal of the positions of two backward layers: the
// one expanded, and the next, whose counts are sums over the moves that join them to the first.
template <typename Key>
class PathCounts {
 public:
  explicit PathCounts(std::size_t goals) {
    for (std::size_t i = 0; i < goals; ++i) frontier_.PushOne();
  }
  void StartLayer() {
    next_.Clear();
    index_.Clear();
  }
  // Starts loading what Claimed or Met will look at for `key`.
  void Prefetch(Key key) const { index_.Prefetch(key); }
  // `key`, new in the next layer `next` (to be appended to it), is one move from entry `from`
  // of the layer expanded.
  template <typename Layer>
  void Claimed(const Layer& next, Key key, std::size_t from) {
    index_.Insert(key, static_cast<std::uint32_t>(next.size()), KeyAt(next));
    next_.PushCopy(frontier_, from);
  }
  // `key`, met before, is one move from entry `from`: counted when it lies in `next`.
  template <typename Layer>
  void Met(const Layer& next, Key key, std::size_t from) {
    const std::int64_t place = index_.PlaceOf(key, KeyAt(next));
    if (place >= 0) next_.Add(static_cast<std::size_t>(place), frontier_, from);
  }
  // The next layer becomes the one expanded.
  void EndLayer() { std::swap(frontier_, next_); }
  // The count of entry `i` of the layer expanded.
  BigCount Of(std::size_t i) const { return frontier_.Get(i); }

 private:
  template <typename Layer>
  static auto KeyAt(const Layer& layer) {
    return [&layer](std::uint32_t place) -> Key { return layer[place].key; };
  }

  BigCountColumn frontier_;
  BigCountColumn next_;
  LayerIndex<Key> index_;
};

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

  bool Run(const state& start, SpaceAnalysis& analysis, FarthestList list) {
    return Forward(start, analysis) && Backward(analysis, list);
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
    root_ = root;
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
    analysis.farthest_from_start_positions = 1;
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
      if (!next.empty()) {
        analysis.farthest_from_start = depth;
        analysis.farthest_from_start_positions = static_cast<std::int64_t>(next.size());
      }
      // Expanding the next layer meets only it and its two neighbours.
      if (reversible_) Forget(older, seen_);
      older.swap(frontier);
      frontier.swap(next);
    }
    analysis.goal_positions = static_cast<std::int64_t>(goals_.size());
    shortest_ = analysis.moves;
    // The optimal solver gives up beyond its last layer.
    if (analysis.moves >= LAYER_LIMIT) analysis.moves = -1;
    return true;
  }

  // Layers of distance to a goal, from all goal positions at once: farthest and dead positions.
  bool Backward(SpaceAnalysis& analysis, FarthestList list) {
    if (goals_.empty()) {
      analysis.dead_positions = analysis.positions;
      return true;
    }
    // Undirected: a set of its own over three layers. Directed: seen_ holds every reachable
    // position, and a position is claimed by being taken out of it.
    KeySet<Key> claimed;
    StartFromGoals(claimed);
    Layer older;
    Layer frontier = std::move(goals_);
    Layer next;
    std::int64_t reached = static_cast<std::int64_t>(frontier.size());
    analysis.distance_counts.push_back(reached);
    std::optional<PathCounts<Key>> counts;
    if (shortest_ == 0) {
      analysis.shortest_solutions = BigCount(1);
    } else {
      counts.emplace(frontier.size());
    }
    int distance = 0;
    for (;;) {
      next.clear();
      const bool summing = counts.has_value();
      if (summing) counts->StartLayer();
      if (summing ? ExpandBack<true>(frontier, next, claimed, counts, distance)
                  : ExpandBack<false>(frontier, next, claimed, counts, distance)) {
        return false;
      }
      if (next.empty()) break;
      ++distance;
      reached += static_cast<std::int64_t>(next.size());
      analysis.distance_counts.push_back(static_cast<std::int64_t>(next.size()));
      if (reversible_) Forget(older, claimed);
      older.swap(frontier);
      frontier.swap(next);
      if (summing) {
        counts->EndLayer();
        // The start's distance to a goal is the length of a shortest solution.
        if (distance == shortest_) {
          const auto start = std::find_if(frontier.begin(), frontier.end(),
                                          [&](const Entry& e) { return e.key == root_; });
          analysis.shortest_solutions =
              counts->Of(static_cast<std::size_t>(start - frontier.begin()));
          counts.reset();
        }
      }
    }
    Farthest(frontier, distance, list, analysis);
    analysis.dead_positions = analysis.positions - reached;
    return true;
  }

  // The goals become the first layer of the backward search, claimed.
  void StartFromGoals(KeySet<Key>& claimed) {
    // The goals are where this search starts: how they were reached forward tells nothing.
    for (Entry& e : goals_) e.info |= kForgetMoved;
    if (reversible_) {
      seen_ = KeySet<Key>();
      claimed.Reserve(goals_.size());
      for (const Entry& e : goals_) claimed.Insert(e.key);
    } else {
      Forget(goals_, seen_);
    }
  }

  // Expands the frontier into the next layer; true when a report asks to cancel. A position
  // met again is looked up among the next layer's only while the counts are summed.
  template <bool kSumming>
  bool ExpandBack(const Layer& frontier, Layer& next, KeySet<Key>& claimed,
                  std::optional<PathCounts<Key>>& counts, int distance) {
    auto claim = [&](Key key) {
      if (!seen_.Contains(key)) return false;
      seen_.Erase(key);
      return true;
    };
    for (std::size_t i = 0; i < frontier.size(); ++i) {
      const Entry& e = frontier[i];
      auto reach = [&](const Entry& s, bool is_new) {
        if (is_new) {
          if constexpr (kSumming) counts->Claimed(next, s.key, i);
          next.push_back(s);
        } else if constexpr (kSumming) {
          counts->Met(next, s.key, i);
        }
      };
      if (reversible_) {
        claimed.Reserve(MaxSuccessors());
        ForEachNeighbour(code_, e, [&](const Entry& s, int) {
          if constexpr (kSumming) counts->Prefetch(s.key);
          reach(s, claimed.Insert(s.key));
        });
      } else {
        ForEachNeighbour(*back_, e, [&](const Entry& s, int) {
          if constexpr (kSumming) counts->Prefetch(s.key);
          reach(s, claim(s.key));
        });
      }
      if (Expanded(distance, true)) return true;
    }
    return false;
  }

  // The last layer: the farthest positions, the least of them, and all of them when asked.
  void Farthest(const Layer& frontier, int distance, FarthestList list,
                SpaceAnalysis& analysis) const {
    analysis.farthest = distance;
    analysis.farthest_positions = static_cast<std::int64_t>(frontier.size());
    Key least = frontier.front().key;
    for (const Entry& e : frontier) least = std::min<Key>(least, e.key);
    analysis.farthest_example = code_.Decode(least);
    if (list != FarthestList::kEvery) return;
    // Keys are in the order of the positions they encode.
    std::vector<Key> keys;
    keys.reserve(frontier.size());
    for (const Entry& e : frontier) keys.push_back(e.key);
    std::sort(keys.begin(), keys.end());
    analysis.all_farthest.reserve(keys.size());
    for (const Key key : keys) analysis.all_farthest.push_back(code_.Decode(key));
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
  Key root_{};
  // The length of a shortest solution, however long; -1 for none.
  int shortest_ = -1;
  int expanded_ = 0;
};

bool Analyze(const state& start, SpaceAnalysis& analysis, ProgressReporter& reporter,
             FarthestList list) {
  const PlacementTable table(start);
  return WithKeyType(table, [&](auto key) {
    return SpaceSearch<decltype(key)>(table, reporter).Run(start, analysis, list);
  });
}

}  // namespace

bool AnalyzeSpace(state& start, SpaceAnalysis& analysis, SolveProgress& progress,
                  FarthestList list) {
  return InProgressFrame(start, progress, [&](const state& sorted, ProgressReporter& reporter) {
    analysis = SpaceAnalysis();
    return Analyze(sorted, analysis, reporter, list);
  });
}

}  // namespace trellan
