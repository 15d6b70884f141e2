// The plain survey: placements by brute force into a std::map, edges as lists, plain
// breadth-first passes for the distances and the components.
#include "support/reference_survey.h"

#include <algorithm>
#include <deque>
#include <map>
#include <stdexcept>

namespace trellan::reference {

namespace {

// Finds the placements of a 2x2 target with the given blocks and reads figures off the graph of
// moves between them. Survey sorts the shapes and lets Placer fill an ordered map with canonical
// positions; the rank of a position in that map becomes its node number. Edges are kept in both
// directions, so one breadth-first pass can walk backwards from the goals for distances while
// MarkComponent ignores direction. The board parameters are globals, so they must be set before
// Survey is called and stay put while it runs.
struct StateLess {
  bool operator()(const state& a, const state& b) const { return a.LessThan(b); }
};

using Positions = std::map<state, int, StateLess>;

// Rows and columns count from 1 and both ends of a block are inclusive, which is why the arrays
// have one extra row and column; index 0 stays unused.
bool Free(const bool (&taken)[kMaxBoardHeight + 1][kMaxBoardWidth + 1], const Block& b) {
  for (int row = b.top; row <= b.bottom; ++row) {
    for (int column = b.left; column <= b.right; ++column) {
      if (taken[row][column]) return false;
    }
  }
  return true;
}

// Clearing with `value` false is right only for a block whose cells were free when it was marked;
// otherwise it would wipe cells that another block still holds.
void Mark(bool (&taken)[kMaxBoardHeight + 1][kMaxBoardWidth + 1], const Block& b, bool value) {
  for (int row = b.top; row <= b.bottom; ++row) {
    for (int column = b.left; column <= b.right; ++column) taken[row][column] = value;
  }
}

// Every place of `shape` that lies on the board, in BlockLess order.
std::vector<Block> Places(const Shape& shape) {
  // On a board 4 wide and 5 high, a 2x2 shape gets tops 1 to 4 and lefts 1 to 3, 12 places. A
  // shape larger than the board gets none, which ends that branch of the search.
  std::vector<Block> places;
  for (int top = 1; top + shape.height - 1 <= BoardHeight; ++top) {
    for (int left = 1; left + shape.width - 1 <= BoardWidth; ++left) {
      places.push_back(
          {static_cast<std::int8_t>(top), static_cast<std::int8_t>(top + shape.height - 1),
           static_cast<std::int8_t>(left), static_cast<std::int8_t>(left + shape.width - 1)});
    }
  }
  return places;
}

// Backtracking search over the slots. On entry to PlaceFrom(slot), `taken` covers the target and
// the blocks in slots below `slot`, and it is the same again on return.
struct Placer {
  const std::vector<Shape>& shapes;
  Positions& positions;
  state position;
  bool taken[kMaxBoardHeight + 1][kMaxBoardWidth + 1] = {};

  // Places blocks `slot` on. A block of the same shape as the one before it goes only after
  // that one, so each set of cells for same-shaped blocks is chosen once.
  void PlaceFrom(int slot) {
    if (slot == static_cast<int>(shapes.size())) {
      // Sorts a copy, because the callers up the recursion still compare against position.blocks
      // in the order they filled it. The 0 is a placeholder until Survey numbers the map.
      state canonical = position;
      canonical.SortBlocks();
      positions.try_emplace(canonical, 0);
      return;
    }
    const Shape& shape = shapes[static_cast<std::size_t>(slot)];
    // Looks only one slot back, so equal shapes must be adjacent in `shapes`; Survey sorts them
    // for this. With two 1x1 blocks and places p before q, (p, q) is kept and (q, p) skipped.
    const bool after_twin = slot > 0 &&
                            shapes[static_cast<std::size_t>(slot - 1)].width == shape.width &&
                            shapes[static_cast<std::size_t>(slot - 1)].height == shape.height;
    for (const Block& place : Places(shape)) {
      if (after_twin && !BlockLess(position.blocks[slot - 1], place)) continue;
      if (!Free(taken, place)) continue;
      Mark(taken, place, true);
      position.blocks[slot] = place;
      PlaceFrom(slot + 1);
      Mark(taken, place, false);
    }
  }
};

// Marks with `component` every position joined to `from` by moves either way.
void MarkComponent(int from, int component, const std::vector<std::vector<int>>& out,
                   const std::vector<std::vector<int>>& into, std::vector<int>& components) {
  // A label of 0 or more doubles as the visited mark. It is set when a node is queued, not when it
  // is taken off, so no node is queued twice.
  std::deque<int> queue{from};
  components[static_cast<std::size_t>(from)] = component;
  for (; !queue.empty(); queue.pop_front()) {
    const auto n = static_cast<std::size_t>(queue.front());
    for (const auto* edges : {&out[n], &into[n]}) {
      for (const int m : *edges) {
        if (components[static_cast<std::size_t>(m)] >= 0) continue;
        components[static_cast<std::size_t>(m)] = component;
        queue.push_back(m);
      }
    }
  }
}

}  // namespace

// Reads the global BlockCount, so call it while the count still belongs to `layout`.
std::vector<Shape> ShapesOf(const state& layout) {
  std::vector<Shape> shapes;
  for (int i = 0; i < BlockCount; ++i) {
    shapes.push_back({layout.blocks[i].Width(), layout.blocks[i].Height()});
  }
  return shapes;
}

SurveyFigures Survey(const std::vector<Shape>& blocks, int top) {
  std::vector<Shape> shapes = blocks;
  // Brings equal shapes together for Placer's twin check: 1x2, 1x1, 1x2 becomes 1x1, 1x2, 1x2.
  std::sort(shapes.begin(), shapes.end(), [](const Shape& a, const Shape& b) {
    return a.width != b.width ? a.width < b.width : a.height < b.height;
  });
  BlockCount = static_cast<std::int8_t>(shapes.size());

  Positions index;
  Placer placer{shapes, index, {}};
  // The target's cells are marked before the blocks are placed, so no block can overlap it.
  for (const Block& target : Places({2, 2})) {
    placer.position.target = target;
    Mark(placer.taken, target, true);
    placer.PlaceFrom(0);
    Mark(placer.taken, target, false);
  }
  std::vector<state> nodes;
  // `n` refers to the value in the map, so this loop numbers the entries in LessThan order, and
  // nodes[n] is the key whose value is n.
  for (auto& [position, n] : index) {
    n = static_cast<int>(nodes.size());
    nodes.push_back(position);
  }

  std::vector<std::vector<int>> out(nodes.size());
  std::vector<std::vector<int>> into(nodes.size());
  std::vector<state> successors;
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    nodes[n].GetSuccessors(successors);
    // Taken by value because it is sorted into canonical form, the form in which the map holds its
    // keys.
    for (state s : successors) {
      s.SortBlocks();
      const auto found = index.find(s);
      // A move keeps every piece on the board, so it can only lead to a placement made above.
      if (found == index.end()) throw std::logic_error("a move left the placements surveyed");
      out[n].push_back(found->second);
      into[static_cast<std::size_t>(found->second)].push_back(static_cast<int>(n));
    }
  }

  SurveyFigures f;
  f.positions = static_cast<std::int64_t>(nodes.size());
  // -1 means not reached yet; what still has it after the pass cannot reach a goal.
  std::vector<int> to_goal(nodes.size(), -1);
  std::deque<int> queue;
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    if (!nodes[n].IsGoal()) continue;
    ++f.goal_positions;
    to_goal[n] = 0;
    queue.push_back(static_cast<int>(n));
  }
  // All goals start in the queue at 0, so the first distance a node gets is that to its nearest
  // goal. A position with one move to a goal and another to a node at distance 3 gets 1.
  for (; !queue.empty(); queue.pop_front()) {
    const auto n = static_cast<std::size_t>(queue.front());
    for (const int p : into[n]) {
      if (to_goal[static_cast<std::size_t>(p)] >= 0) continue;
      to_goal[static_cast<std::size_t>(p)] = to_goal[n] + 1;
      queue.push_back(p);
    }
  }

  std::vector<int> components(nodes.size(), -1);
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    if (components[n] < 0) {
      // The old value of f.components is the label, so labels run from 0 and the counter ends as
      // the number of classes.
      MarkComponent(static_cast<int>(n), static_cast<int>(f.components++), out, into, components);
    }
  }

  std::vector<RatedPosition> solvable;
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    if (to_goal[n] < 0) continue;
    solvable.push_back({nodes[n], to_goal[n]});
    f.hardest = std::max(f.hardest, to_goal[n]);
    // Nodes come in LessThan order, not by distance: if the first solvable one needs 7 moves, the
    // list grows to 8 entries, and the zeros below fill up later.
    if (static_cast<int>(f.distance_counts.size()) <= to_goal[n]) {
      f.distance_counts.resize(static_cast<std::size_t>(to_goal[n]) + 1);
    }
    ++f.distance_counts[static_cast<std::size_t>(to_goal[n])];
  }
  // Taken before the list is cut down to `top`.
  f.solvable_positions = static_cast<std::int64_t>(solvable.size());
  // With nothing solvable the list is empty and back() would be undefined.
  if (f.hardest >= 0) f.hardest_positions = f.distance_counts.back();
  // `nodes` is in LessThan order, so a stable sort by moves keeps the least first among equals.
  std::stable_sort(
      solvable.begin(), solvable.end(),
      [](const RatedPosition& a, const RatedPosition& b) { return a.moves > b.moves; });
  solvable.resize(std::min(solvable.size(), static_cast<std::size_t>(top)));
  f.top = std::move(solvable);
  return f;
}

}  // namespace trellan::reference
