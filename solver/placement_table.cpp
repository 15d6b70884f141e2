// PlacementTable: the places of a layout's shapes on the grid and their steps.
#include "solver/placement_table.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace trellan {

namespace {

// Requires ordered edges as well as bounds, so a reversed rectangle is refused; one that passes
// gives cell bits 0..19 in CellsOf.
bool OnGrid(const Block& b) {
  return 1 <= b.top && b.top <= b.bottom && b.bottom <= kMaxBoardHeight && 1 <= b.left &&
         b.left <= b.right && b.right <= kMaxBoardWidth;
}

std::uint32_t CellsOf(const Block& b) {
  std::uint32_t cells = 0;
  for (int r = b.top; r <= b.bottom; ++r) {
    for (int c = b.left; c <= b.right; ++c) cells |= 1u << ((r - 1) * kMaxBoardWidth + (c - 1));
  }
  return cells;
}

int IndexOf(const std::vector<Placement>& places, const Block& rectangle) {
  for (std::size_t i = 0; i < places.size(); ++i) {
    if (places[i].rectangle == rectangle) return static_cast<int>(i);
  }
  throw std::invalid_argument("rectangle outside the grid");
}

// Every place of a height x width rectangle within the grid, in canonical block order.
void AddPlaces(int height, int width, std::vector<Placement>& places) {
  // The mark bit restarts at 0 on each call, so marks are distinct within a shape only, and places
  // of two shapes can share one. A 1x1 has the most places, 4 * 5 = 20, using bits 0..19.
  std::uint8_t local = 0;
  for (int top = 1; top + height - 1 <= kMaxBoardHeight; ++top) {
    for (int left = 1; left + width - 1 <= kMaxBoardWidth; ++left) {
      Placement p;
      p.rectangle = {static_cast<std::int8_t>(top), static_cast<std::int8_t>(top + height - 1),
                     static_cast<std::int8_t>(left), static_cast<std::int8_t>(left + width - 1)};
      p.cells = CellsOf(p.rectangle);
      p.mark = 1u << local++;
      p.single = height * width == 1;
      places.push_back(p);
    }
  }
}

// The cells and marks of the places each place's links reach.
void FillSteps(std::vector<Placement>& places) {
  for (Placement& p : places) {
    for (int d = kUp; d <= kLeft; ++d) {
      // A refused direction keeps its defaults: kNoStep as cells and 0 as mark.
      if (p.next[d] < 0) continue;
      const Placement& to = places[static_cast<std::size_t>(p.next[d])];
      p.next_cells[d] = to.cells;
      p.next_mark[d] = to.mark;
      // Only newly entered cells count. A 1x2 piece on cells 0 and 1 stepping right covers 1 and
      // 2, which adds cell 2 alone.
      p.step_cells |= to.cells & ~p.cells;
    }
  }
}

// Ranks in canonical order and links each place to the places its steps reach.
void Link(std::vector<Placement>& places) {
  // Sorting must come before linking, because next holds list indices. Marks travel with their
  // places, so after the sort a mark need not match the index.
  std::sort(places.begin(), places.end(), [](const Placement& a, const Placement& b) {
    return BlockLess(a.rectangle, b.rectangle);
  });
  for (Placement& p : places) {
    for (int d = kUp; d <= kLeft; ++d) {
      Block moved;
      if (!p.rectangle.Step(d, moved)) continue;
      for (std::size_t i = 0; i < places.size(); ++i) {
        // The comparison covers the whole rectangle, so in a list of mixed shapes a link finds the
        // place of the same shape.
        if (places[i].rectangle == moved) p.next[d] = static_cast<std::int8_t>(i);
      }
    }
  }
  FillSteps(places);
}

}  // namespace

PlacementTable::PlacementTable(const state& start) {
  if (!OnGrid(start.target)) throw std::invalid_argument("target outside the grid");
  AddPlaces(start.target.Height(), start.target.Width(), targets_);
  std::vector<std::pair<int, int>> shapes;
  for (int i = 0; i < BlockCount; ++i) {
    const Block& b = start.blocks[i];
    if (!OnGrid(b)) throw std::invalid_argument("block outside the grid");
    const std::pair shape{b.Height(), b.Width()};
    // Blocks of equal shape share one set of places; adding it twice would give one rectangle two
    // ranks. 1x2 and 2x1 count as different shapes.
    if (std::find(shapes.begin(), shapes.end(), shape) != shapes.end()) continue;
    shapes.push_back(shape);
    AddPlaces(shape.first, shape.second, blocks_);
  }
  Link(targets_);
  // Runs once the places of every shape are in, since the ranks order all shapes together.
  Link(blocks_);

  for (std::size_t t = 0; t < targets_.size(); ++t) {
    const Block& place = targets_[t].rectangle;
    // Bit t refers to the sorted index, hence after Link. With the shape fixed, left and bottom
    // determine the rectangle, so at most one bit is set.
    if (place.left == GoalColumn && place.bottom == GoalRow) goal_places_ |= 1u << t;
  }
}

bool StepsReversible(const std::vector<Placement>& places) {
  for (std::size_t from = 0; from < places.size(); ++from) {
    for (int d = kUp; d <= kLeft; ++d) {
      const int to = places[from].next[d];
      // Up and down, right and left: directions two apart are opposite.
      if (to >= 0 && places[static_cast<std::size_t>(to)].next[d ^ 2] != static_cast<int>(from)) {
        return false;
      }
    }
  }
  return true;
}

// Copies what does not depend on steps, then turns the links round. If StepsReversible holds for
// the input, the links come out unchanged.
std::vector<Placement> StepsBack(const std::vector<Placement>& places) {
  std::vector<Placement> back;
  for (const Placement& p : places) {
    Placement b;
    b.rectangle = p.rectangle;
    b.cells = p.cells;
    b.mark = p.mark;
    b.single = p.single;
    back.push_back(b);
  }
  for (std::size_t from = 0; from < places.size(); ++from) {
    for (int d = kUp; d <= kLeft; ++d) {
      // A step from place 3 to place 7 in direction 1 becomes a link from 7 to 3 in direction 1 ^
      // 2 = 3.
      const int to = places[from].next[d];
      // Directions two apart are opposite.
      if (to >= 0) back[static_cast<std::size_t>(to)].next[d ^ 2] = static_cast<std::int8_t>(from);
    }
  }
  // The cells and marks per direction follow the turned links, so they are derived anew rather
  // than copied.
  FillSteps(back);
  return back;
}

bool PlacementTable::Reversible() const {
  return StepsReversible(targets_) && StepsReversible(blocks_);
}

int PlacementTable::TargetIndex(const Block& rectangle) const {
  return IndexOf(targets_, rectangle);
}

int PlacementTable::BlockRank(const Block& rectangle) const { return IndexOf(blocks_, rectangle); }

}  // namespace trellan
