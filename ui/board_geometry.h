// Where the board view draws every cell, block and frame band, and which cell a pixel falls in.
#pragma once

#include <array>

#include "model/block.h"

namespace trellan {

// Client pixels of the view; right and bottom are exclusive, as a rectangle fill covers them.
struct PixelRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// A board cell, 1-based; values outside 1..4 and 1..5 stand for positions off the board.
struct BoardCell {
  int column = 0;
  int row = 0;
};

// The drawing always shows 4 columns by 5 rows with the exit under columns 2 and 3, whatever
// the board parameters of a loaded file say.
inline constexpr int kViewColumns = 4;
inline constexpr int kViewRows = 5;

// The 49 x 49 pixels of one cell; the pitch is 50, the grid line lies right of and below it.
PixelRect CellRect(int column, int row);
// The union of the block's cells and of the grid lines between them.
PixelRect BlockRect(const Block& block);
// The cell under a pixel, each cell taking the grid lines to its right and below it. Rounds
// toward minus infinity, so pixels left of or above the board give column or row 0 and less.
BoardCell CellAtPixel(int x, int y);

// The black frame: top, left and right bands, and the bottom band on both sides of the exit.
inline constexpr std::array<PixelRect, 5> kFrameBands = {{
    {10, 20, 229, 29},
    {10, 20, 19, 289},
    {220, 20, 229, 289},
    {10, 280, 69, 289},
    {170, 280, 229, 289},
}};

// The white grid: five vertical lines over y 29..279, then six horizontal ones over x 20..218.
inline constexpr std::array<PixelRect, 11> kGridLines = {{
    {19, 29, 20, 280},
    {69, 29, 70, 280},
    {119, 29, 120, 280},
    {169, 29, 170, 280},
    {219, 29, 220, 280},
    {20, 29, 219, 30},
    {20, 79, 219, 80},
    {20, 129, 219, 130},
    {20, 179, 219, 180},
    {20, 229, 219, 230},
    {20, 279, 219, 280},
}};

}  // namespace trellan
