// Cell and block rectangles of the board view, and the pixel-to-cell mapping.
#include "ui/board_geometry.h"

namespace trellan {
namespace {

constexpr int kPitch = 50;
constexpr int kFirstCellX = 20;
constexpr int kFirstCellY = 30;

// Integer division rounding toward minus infinity, for pixels left of or above the board.
int FloorDivide(int value, int divisor) {
  const int quotient = value / divisor;
  return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

}  // namespace

PixelRect CellRect(int column, int row) {
  return {kPitch * column - 30, kPitch * row - 20, kPitch * column + 19, kPitch * row + 29};
}

PixelRect BlockRect(const Block& block) {
  return {kPitch * block.left - 30, kPitch * block.top - 20, kPitch * block.right + 19,
          kPitch * block.bottom + 29};
}

BoardCell CellAtPixel(int x, int y) {
  return {FloorDivide(x - kFirstCellX, kPitch) + 1, FloorDivide(y - kFirstCellY, kPitch) + 1};
}

}  // namespace trellan
