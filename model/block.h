// Block: one rectangle of board cells, and the one-cell step that every move is made of.
#pragma once

#include <cstdint>
#include <span>

namespace trellan {

// An RGB fill colour, as the view paints it.
struct Color {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
  friend bool operator==(const Color&, const Color&) = default;
};

// Direction codes, always tried in this order by every generator.
enum Direction : int { kUp = 0, kRight = 1, kDown = 2, kLeft = 3 };

// Rows and columns are 1-based and inclusive; all values are signed bytes compared as signed.
// The kind of a block follows from its size: 2x2 target, 2x1 horizontal, 1x2 vertical, 1x1.
struct Block {
  std::int8_t top = 0;
  std::int8_t bottom = 0;
  std::int8_t left = 0;
  std::int8_t right = 0;

  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }

  // Number of cells covered by both rectangles; 0 when they share none. Symmetric.
  int Overlap(const Block& other) const;
  // Whether the block covers the cell; the cell is given column first.
  bool ContainsCell(std::int8_t column, std::int8_t row) const;
  // Fill colour by size; every size other than 2x2, 2x1 and 1x2 is orange.
  Color BlockColor() const;
  // The block moved one cell in `direction`, bounded by row 1, column 1, BoardWidth and
  // BoardHeight; other blocks are not looked at. Returns false, leaving `out` untouched, when
  // the move leaves the board or the code is outside 0..3.
  bool Step(int direction, Block& out) const;

  friend bool operator==(const Block&, const Block&) = default;
};

// The canonical block order: (top, bottom, left, right) compared lexicographically.
bool BlockLess(const Block& a, const Block& b);

// Whether `rect` shares a cell with one of `blocks` other than `blocks[skip]`; a `skip` outside
// the span passes over none.
bool OverlapsAny(const Block& rect, std::span<const Block> blocks, int skip = -1);

}  // namespace trellan
