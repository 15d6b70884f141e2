// state: copying, equality, ordering, canonical sorting, the goal test, the cell lookup and the
// overlap test.
#include "model/state.h"

#include <gtest/gtest.h>

#include <optional>

#include "support/test_picture.h"

namespace trellan {
namespace {

using testing::BoardFromTestPicture;

class State : public ::testing::Test {
  // gtest builds a new fixture for each test, so a new guard_ spans every body below; several of
  // them assign the globals BlockCount, GoalColumn and GoalRow.
  testing::BoardParametersGuard guard_;
};

// Letters fill the slots in alphabetical order: a is slot 0, b is slot 1. Slot 0 is therefore at
// column 3 in one state and column 4 in the other, which decides LessThan until sorting puts
// column 3 first in both.
TEST_F(State, SameBlocksInOtherSlotsAreUnequalUntilBothAreSorted) {
  state a = BoardFromTestPicture({"TTab"});
  state b = BoardFromTestPicture({"TTba"});
  EXPECT_FALSE(a.Equals(b));
  EXPECT_TRUE(a.LessThan(b));
  EXPECT_FALSE(b.LessThan(a));
  a.SortBlocks();
  b.SortBlocks();
  EXPECT_TRUE(a.Equals(b));
  EXPECT_FALSE(a.LessThan(b));
  EXPECT_FALSE(b.LessThan(a));
}

TEST_F(State, TargetOutranksBlocksThenTheFirstDifferingSlotDecides) {
  // The blocks alone would give the opposite order: slot 0 is at column 4 here and at column 1 in
  // low_target, both on row 1. The target's top row, 1 against 2, has to win.
  state high_target = BoardFromTestPicture({"TT.a", "TT..", "....", "....", "...b"});
  state low_target = BoardFromTestPicture({"a..b", "TT..", "TT.."});
  EXPECT_TRUE(high_target.LessThan(low_target));
  EXPECT_FALSE(low_target.LessThan(high_target));

  // Target and slot 0 are the same in both, so slot 1 decides: row 1 comes before row 2.
  state first = BoardFromTestPicture({"TTab", "TT.."});
  state second = BoardFromTestPicture({"TTa.", "TT.b"});
  EXPECT_TRUE(first.LessThan(second));
  EXPECT_FALSE(second.LessThan(first));
}

TEST_F(State, WithNoBlocksOnlyTheTargetsAreCompared) {
  state a;
  state b;
  a.target = b.target = {1, 2, 1, 2};
  // Only a gets this block, so Equals would fail below if it read slot 0 despite a count of zero.
  a.blocks[0] = {5, 5, 4, 4};
  BlockCount = 0;
  a.SortBlocks();
  EXPECT_EQ(a.blocks[0], (Block{5, 5, 4, 4}));
  EXPECT_TRUE(a.Equals(b));
  b.target = {2, 3, 1, 2};
  EXPECT_TRUE(a.LessThan(b));
}

TEST_F(State, SlotsFromBlockCountOnAreNeverReadOrCopied) {
  state a = BoardFromTestPicture({"TTa.", "TT.b"});
  // Copied before BlockCount drops to 1, so slot 1 is then made to differ and must be ignored by
  // both comparisons.
  state b = a;
  b.blocks[1] = {5, 5, 4, 4};
  BlockCount = 1;
  EXPECT_TRUE(a.Equals(b));
  EXPECT_FALSE(a.LessThan(b));
  EXPECT_FALSE(b.LessThan(a));

  state destination;
  // A marker that CopyFrom has to leave alone, since slot 1 is past the count.
  destination.blocks[1] = {3, 3, 3, 3};
  destination.CopyFrom(a);
  EXPECT_EQ(destination.blocks[0], a.blocks[0]);
  EXPECT_EQ(destination.blocks[1], (Block{3, 3, 3, 3}));

  // A newly constructed copy has no earlier contents to keep, so slot 1 is a default Block and not
  // a's {2, 2, 4, 4}.
  const state copy(a);
  EXPECT_EQ(copy.blocks[1], Block{});
}

TEST_F(State, SortBlocksOrdersByTopThenBottomThenLeftThenRight) {
  // On the same top row the single cell (bottom 1) comes before the vertical block (bottom 2)
  // although it stands further right.
  state s = BoardFromTestPicture({"TTcb", "TTc.", "a..."});
  // Slots go from a, b, c to b, c, a; the target takes no part.
  s.SortBlocks();
  EXPECT_EQ(s.blocks[0], (Block{1, 1, 4, 4}));
  EXPECT_EQ(s.blocks[1], (Block{1, 2, 3, 3}));
  EXPECT_EQ(s.blocks[2], (Block{3, 3, 1, 1}));
  EXPECT_EQ(s.target, (Block{1, 2, 1, 2}));
}

TEST_F(State, GoalTestLooksAtTheTargetsLeftColumnAndBottomRowOnly) {
  struct Case {
    const char* name;
    Block target;
    std::int8_t goal_column, goal_row;
    bool goal;
  } cases[] = {
      {"rows 4-5, columns 2-3", {4, 5, 2, 3}, 2, 5, true},
      {"rows 4-5, columns 1-2", {4, 5, 1, 2}, 2, 5, false},
      {"rows 3-4, columns 2-3", {3, 4, 2, 3}, 2, 5, false},
      {"goal column 1, row 2", {1, 2, 1, 2}, 1, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // IsGoal takes no arguments and reads the goal from these globals, so they must be set before
    // the call. For {4, 5, 2, 3}, left column 2 and bottom row 5 match goal (2, 5).
    GoalColumn = c.goal_column;
    GoalRow = c.goal_row;
    state s;
    s.target = c.target;
    EXPECT_EQ(s.IsGoal(), c.goal);
  }
}

TEST_F(State, PieceAtTriesThePlacedTargetFirstThenTheSlotsInOrder) {
  state s = BoardFromTestPicture({"TTa.", "TTbc"});
  // Slot 1 also covers slot 0's cell, slot 2 lies under the target: the lookup must not care.
  s.blocks[1] = {1, 2, 3, 3};
  // With the target left out, cell (1, 1) falls through to this slot and gives 2; with it, the
  // target answers first with -1.
  s.blocks[2] = {1, 2, 1, 1};
  const struct Case {
    const char* name;
    std::int8_t column, row;
    bool with_target;
    std::optional<int> piece;
  } cases[] = {
      {"a target cell", 1, 1, true, -1},
      {"a target cell without the target", 1, 1, false, 2},
      {"a cell of two slots", 3, 1, true, 0},
      {"a cell of one slot", 3, 2, true, 1},
      {"an empty cell", 4, 1, true, std::nullopt},
      {"a cell off the board", 0, 0, true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The result is -1 for the target, a slot index for a block, or nullopt. Arguments run column
    // then row, while a Block lists its rows first.
    EXPECT_EQ(s.PieceAt(c.column, c.row, c.with_target), c.piece);
  }
}

TEST_F(State, OverlapsPassesOverOnlyTheExceptedPiece) {
  // Target on rows 1-2, columns 1-2; slot 0 at row 1, column 3; slot 1 at row 3, column 1.
  const state s = BoardFromTestPicture({"TTa.", "TT..", "b..."});
  const struct Case {
    const char* name;
    Block rect;
    // A slot index, -1 for the target, or kNoPiece to except nothing. kNoPiece must differ from
    // -1: {2, 2, 2, 3} overlaps with the former and not with the latter.
    int except;
    bool overlaps;
  } cases[] = {
      {"slot 0's cell", {1, 1, 3, 3}, kNoPiece, true},
      {"slot 0's cell, slot 0 excepted", {1, 1, 3, 3}, 0, false},
      {"slot 0's cell, slot 1 excepted", {1, 1, 3, 3}, 1, true},
      {"a target cell and an empty one", {2, 2, 2, 3}, kNoPiece, true},
      {"a target cell and an empty one, target excepted", {2, 2, 2, 3}, -1, false},
      {"a target cell and an empty one, slot 0 excepted", {2, 2, 2, 3}, 0, true},
      {"a target cell and slot 1's, target excepted", {2, 3, 1, 1}, -1, true},
      {"empty rows", {4, 5, 1, 4}, kNoPiece, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Excepting a piece must not end the search: {2, 3, 1, 1} covers the target at row 2 and slot
    // 1 at row 3, so it still overlaps with the target excepted.
    EXPECT_EQ(s.Overlaps(c.rect, c.except), c.overlaps);
  }
}

}  // namespace
}  // namespace trellan
