// Block geometry: overlap, containment, colour and the one-cell step at the board's edges.
#include "model/block.h"

#include <gtest/gtest.h>

#include "support/test_picture.h"

namespace trellan {
namespace {

// Checks block geometry against tables of hand-worked cases. A block is written as first row, last
// row, first column, last column, both ends included and counted from 1. The step test also
// changes the shared BoardWidth and BoardHeight, which limit moves down and right, so it makes its
// guard before setting them.
TEST(Block, OverlapCountsSharedCellsSymmetrically) {
  struct Case {
    const char* name;
    Block a, b;
    int cells;
  } cases[] = {
      {"equal 2x2 blocks", {1, 2, 1, 2}, {1, 2, 1, 2}, 4},
      {"2x2 and a 2x1 sharing one corner", {1, 2, 1, 2}, {2, 2, 2, 3}, 1},
      {"touching along a vertical edge", {1, 2, 1, 2}, {1, 2, 3, 3}, 0},
      {"touching along a horizontal edge", {1, 2, 1, 2}, {3, 3, 1, 2}, 0},
      {"one inside the other", {1, 5, 1, 4}, {2, 3, 2, 2}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // For the shared corner, rows 1-2 meet row 2 and columns 1-2 meet columns 2-3, which leaves
    // one cell, in row 2, column 2.
    EXPECT_EQ(c.a.Overlap(c.b), c.cells);
    EXPECT_EQ(c.b.Overlap(c.a), c.cells);
  }
}

TEST(Block, ContainsItsCornersButNotTheCellsJustOutside) {
  const Block b{2, 3, 2, 3};
  // Cells are given column first, the reverse of the block's own order.
  for (auto [column, row] : {std::pair{2, 2}, {3, 2}, {2, 3}, {3, 3}}) {
    EXPECT_TRUE(b.ContainsCell(column, row)) << column << "," << row;
  }
  for (auto [column, row] : {std::pair{1, 2}, {4, 3}, {2, 1}, {3, 4}}) {
    EXPECT_FALSE(b.ContainsCell(column, row)) << column << "," << row;
  }
}

TEST(Block, ColourFollowsSizeWithOrangeForEveryOtherSize) {
  struct Case {
    Block b;
    Color color;
  } cases[] = {
      {{1, 2, 1, 2}, {255, 0, 0}},   {{1, 1, 1, 2}, {0, 128, 255}}, {{1, 2, 1, 1}, {255, 0, 255}},
      {{1, 1, 1, 1}, {255, 128, 0}}, {{1, 1, 1, 3}, {255, 128, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.b.BlockColor(), c.color);
}

TEST(Block, StepStopsAtRowOneColumnOneAndTheBoardParameters) {
  testing::BoardParametersGuard guard;
  BoardWidth = 3;
  BoardHeight = 4;
  struct Case {
    const char* name;
    Block from;
    int direction;
    bool allowed;
    Block to;
  } cases[] = {
      {"up from row 1", {1, 1, 2, 2}, kUp, false, {}},
      {"left from column 1", {2, 2, 1, 1}, kLeft, false, {}},
      {"right at BoardWidth", {2, 2, 3, 3}, kRight, false, {}},
      {"down at BoardHeight", {3, 4, 2, 2}, kDown, false, {}},
      {"left from beyond BoardWidth", {2, 2, 4, 4}, kLeft, true, {2, 2, 3, 3}},
      {"up", {2, 3, 1, 2}, kUp, true, {1, 2, 1, 2}},
      {"right", {2, 2, 1, 2}, kRight, true, {2, 2, 2, 3}},
      {"down", {1, 2, 2, 2}, kDown, true, {2, 3, 2, 2}},
      {"code 4", {2, 2, 2, 2}, 4, false, {}},
      {"code -1", {2, 2, 2, 2}, -1, false, {}},
  };
  // Only the edge ahead of the move counts: from column 4 on a board 3 wide, a step left to column
  // 3 is allowed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // This marker equals none of the expected results, so a refused step that wrote to out would
    // show.
    const Block untouched{9, 9, 9, 9};
    Block out = untouched;
    EXPECT_EQ(c.from.Step(c.direction, out), c.allowed);
    EXPECT_EQ(out, c.allowed ? c.to : untouched);
  }
}

}  // namespace
}  // namespace trellan
