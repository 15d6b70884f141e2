// Block geometry: overlap, containment, colour, the one-cell step and the block order.
#include "model/block.h"

#include <algorithm>
#include <tuple>

#include "model/board_parameters.h"

namespace trellan {

// Answers the questions that move generation and file reading ask of rectangles with 1-based
// inclusive bounds. Step makes a candidate position held back only by the board edges; OverlapsAny
// then tells, through Overlap's cell count, whether it hits another block.
int Block::Overlap(const Block& other) const {
  if (bottom < other.top || top > other.bottom || right < other.left || left > other.right) {
    return 0;
  }
  // Bounds are inclusive, hence the + 1: rows 1-2 against rows 2-3 share 2 - 2 + 1 = 1 row. The
  // early return is needed, as rectangles apart both ways could give two negative factors: -2 * -2
  // would count 4 cells.
  const int rows = std::min(bottom, other.bottom) - std::max(top, other.top) + 1;
  const int columns = std::min(right, other.right) - std::max(left, other.left) + 1;
  return rows * columns;
}

bool Block::ContainsCell(std::int8_t column, std::int8_t row) const {
  return left <= column && column <= right && top <= row && row <= bottom;
}

Color Block::BlockColor() const {
  const int w = Width();
  const int h = Height();
  if (w == 2 && h == 2) return {255, 0, 0};
  if (w == 2 && h == 1) return {0, 128, 255};
  if (w == 1 && h == 2) return {255, 0, 255};
  return {255, 128, 0};
}

bool Block::Step(int direction, Block& out) const {
  Block moved = *this;
  switch (direction) {
    case kUp:
      if (top <= 1) return false;
      --moved.top;
      --moved.bottom;
      break;
    case kRight:
      if (right >= BoardWidth) return false;
      ++moved.left;
      ++moved.right;
      break;
    case kDown:
      if (bottom >= BoardHeight) return false;
      ++moved.top;
      ++moved.bottom;
      break;
    case kLeft:
      if (left <= 1) return false;
      --moved.left;
      --moved.right;
      break;
    default:
      return false;
  }
  out = moved;
  return true;
}

bool BlockLess(const Block& a, const Block& b) {
  return std::tie(a.top, a.bottom, a.left, a.right) < std::tie(b.top, b.bottom, b.left, b.right);
}

bool OverlapsAny(const Block& rect, std::span<const Block> blocks, int skip) {
  for (int i = 0; i < static_cast<int>(blocks.size()); ++i) {
    // A moved block usually still covers part of its old place, so the generators pass its own
    // slot as `skip`.
    if (i != skip && rect.Overlap(blocks[i]) != 0) return true;
  }
  return false;
}

}  // namespace trellan
