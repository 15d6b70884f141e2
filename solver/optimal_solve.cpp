// OptimalSolve: breadth-first search over sorted layers of position keys.
#include "solver/optimal_solve.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "solver/position_code.h"
#include "solver/search_run.h"

namespace trellan {

namespace {

// What a layer entry keeps beside its key: its free cells, and which piece its last move
// moved: the key bit of a block's place, or one of the two marks.
constexpr std::uint32_t kFreeMask = PlacementTable::kGrid;
constexpr int kMovedShift = 24;
constexpr std::uint32_t kTargetMoved = 254;
constexpr std::uint32_t kNothingKnown = 255;

// A layer entry; parent is the index in the previous layer of the entry whose expansion first
// stored the key.
template <typename Key>
struct Entry {
  Key key;
  std::uint32_t parent;
  std::uint32_t info;
};

// A layer is in ascending key order: ascending LessThan order of its positions.
template <typename Key>
using Layer = std::vector<Entry<Key>>;

// The first `count` entries of `fresh` in ascending key order, as a layer; `fresh` is left in
// any order. A least-significant-digit radix sort, one pass per byte in which keys differ, with
// the counts of every byte taken in one reading: keys are distinct, and a comparison sort
// mispredicts about every other comparison.
template <typename Key>
Layer<Key> SortedLayer(std::vector<Entry<Key>>& fresh, std::size_t count) {
  constexpr int kBytes = sizeof(Key);
  Layer<Key> layer(count);
  Key differing{0};
  for (std::size_t k = 1; k < count; ++k) differing |= fresh[k].key ^ fresh[0].key;
  std::vector<std::array<std::uint32_t, 256>> place(kBytes);
  for (std::size_t k = 0; k < count; ++k) {
    const Key key = fresh[k].key;
    for (int b = 0; b < kBytes; ++b) ++place[b][static_cast<std::uint8_t>(key >> (8 * b))];
  }
  Entry<Key>* from = fresh.data();
  Entry<Key>* to = layer.data();
  for (int b = 0; b < kBytes; ++b) {
    if (static_cast<std::uint8_t>(differing >> (8 * b)) == 0) continue;
    std::uint32_t sum = 0;
    for (std::uint32_t& p : place[b]) sum += std::exchange(p, sum);
    for (std::size_t k = 0; k < count; ++k) {
      to[place[b][static_cast<std::uint8_t>(from[k].key >> (8 * b))]++] = from[k];
    }
    std::swap(from, to);
  }
  if (from != layer.data()) std::copy(from, from + count, layer.data());
  return layer;
}

template <typename Key>
bool LayeredSearch(const PlacementTable& table, const state& start, SolutionPath& path,
                   ProgressReporter& reporter, SolveStats& stats) {
  PositionCode<Key> code(table);
  const bool continuous = ContinuousMove != 0;
  const int block_bits = code.BlockBits();
  std::uint32_t goal_places = 0;
  for (std::size_t t = 0; t < table.Targets().size(); ++t) {
    if (table.Targets()[t].goal) goal_places |= 1u << t;
  }
  // An entry's parent lies in layer i - 2. When every move can be undone, layers hold the
  // positions by their distance from the start, and the places that the piece moved last
  // reaches from an entry are the places it reached from the parent: those successors lie in
  // layer i - 2 or i - 1, so they are counted and never looked up.
  const bool slides_known = continuous && table.Reversible();
  const std::uint32_t target_mark = (slides_known ? kTargetMoved : kNothingKnown) << kMovedShift;
  const std::size_t room = MaxSuccessors();
  std::vector<Layer<Key>> layers;
  const Key root = code.Encode(start);
  layers.push_back({{root, 0, code.FreeCells(root) | kNothingKnown << kMovedShift}});
  // Layer i while it is being filled: its first `stored` entries in the order they were
  // stored, and room for the successors of one more entry.
  std::vector<Entry<Key>> fresh;
  std::size_t stored = 0;
  int count = 0;
  auto finish = [&](bool solved) {
    stats.count = count;
    stats.stored = static_cast<std::int64_t>(stored);
    for (const Layer<Key>& layer : layers)
      stats.stored += static_cast<std::int64_t>(layer.size());
    return solved;
  };
  // Layers i - 2 and i - 1, and whatever layer i has stored so far: layer i - 3 leaves as
  // layer i starts.
  KeySet<Key> recent;
  recent.Reserve(1);
  recent.Insert(root);
  for (int i = 1; i < LAYER_LIMIT; ++i) {
    const Layer<Key>& expanded = layers[static_cast<std::size_t>(i - 1)];
    if (i >= 3) {
      for (const Entry<Key>& e : layers[static_cast<std::size_t>(i - 3)]) recent.Erase(e.key);
    }
    stored = 0;
    // Counts `n` more examined successors; true when the report due among them cancels.
    auto advance = [&](int n) {
      const int next = count + n;
      const int due = (count / PROGRESS_INTERVAL + 1) * PROGRESS_INTERVAL;
      if (next < due) {
        count = next;
        return false;
      }
      count = due;
      if (reporter.Report(OptimalMessage(i, count), count)) return true;
      count = next;
      return false;
    };
    for (std::uint32_t entry = 0; entry < expanded.size(); ++entry) {
      if (fresh.size() < stored + room) fresh.resize(std::max(2 * fresh.size(), stored + room));
      recent.Reserve(room);
      Entry<Key>* const out = fresh.data();
      const Key key = expanded[entry].key;
      const std::uint32_t free = expanded[entry].info & kFreeMask;
      const std::uint32_t moved = expanded[entry].info >> kMovedShift;
      const auto list = code.MovesFor(free, continuous);
      const int target = code.TargetOf(key);

      // The target's moves come first and alone can reach the goal, so they are taken in
      // order, with their reports as they fall; the entry itself is never at the goal.
      const int target_begin = list.starts[block_bits + target];
      const int target_end = list.starts[block_bits + target + 1];
      if (moved == kTargetMoved) {
        if (advance(target_end - target_begin)) return finish(false);
      } else {
        const std::uint32_t cells = code.TargetCells(target) ^ free;
        for (int m = target_begin; m != target_end; ++m) {
          const int to = list.moves[m];
          const Key successor = key ^ (static_cast<Key>(target ^ to) << block_bits);
          if ((goal_places >> to & 1) != 0) {
            path.InsertFront(code.Decode(successor));
            for (int j = i - 1; j >= 0; --j) {
              const Layer<Key>& layer = layers[static_cast<std::size_t>(j)];
              path.InsertFront(code.Decode(layer[entry].key));
              entry = layer[entry].parent;
            }
            return finish(true);
          }
          // Written in any case, kept only when new: no branch on the outcome.
          out[stored] = {successor, entry, (cells ^ code.TargetCells(to)) | target_mark};
          stored += recent.Insert(successor);
          if (advance(1)) return finish(false);
        }
      }

      // Which successors of the blocks are stored first matters not: they share this entry as
      // parent and the layer is sorted. Only their number matters, for the reports.
      const bool block_moved = moved < kTargetMoved;
      const int skipped_place = block_moved ? block_bits - 1 - static_cast<int>(moved) : 0;
      int examined = block_moved * (list.starts[skipped_place + 1] - list.starts[skipped_place]);
      const Key skipped = block_moved ? Key{1} << moved : Key{0};
      for (Key movable = ~key & list.block_places & ~skipped; movable != 0;) {
        const int bit = HighestBit(movable);
        const Key from = Key{1} << bit;
        movable ^= from;
        const int begin = list.starts[block_bits - 1 - bit];
        const int end = list.starts[block_bits - bit];
        examined += end - begin;
        const Key left = key ^ from;
        const std::uint32_t cells = code.BlockCells(bit) ^ free;
        for (int m = begin; m != end; ++m) {
          const int to = list.moves[m];
          const Key successor = left ^ (Key{1} << to);
          const std::uint32_t mark = slides_known ? static_cast<std::uint32_t>(to) : kNothingKnown;
          out[stored] = {successor, entry, (cells ^ code.BlockCells(to)) | mark << kMovedShift};
          stored += recent.Insert(successor);
        }
      }
      if (advance(examined)) return finish(false);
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
