// state: copying, equality, ordering, canonical sorting and the goal test.
#include "model/state.h"

#include <gtest/gtest.h>

#include "tests/support/board_picture.h"

namespace trellan {
namespace {

using testing::BoardFromPicture;

class State : public ::testing::Test {
  testing::BoardParametersGuard guard_;
};

TEST_F(State, SameBlocksInOtherSlotsAreUnequalUntilBothAreSorted) {
  state a = BoardFromPicture({"TTab"});
  state b = BoardFromPicture({"TTba"});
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
  state high_target = BoardFromPicture({"TT.a", "TT..", "....", "....", "...b"});
  state low_target = BoardFromPicture({"a..b", "TT..", "TT.."});
  EXPECT_TRUE(high_target.LessThan(low_target));
  EXPECT_FALSE(low_target.LessThan(high_target));

  state first = BoardFromPicture({"TTab", "TT.."});
  state second = BoardFromPicture({"TTa.", "TT.b"});
  EXPECT_TRUE(first.LessThan(second));
  EXPECT_FALSE(second.LessThan(first));
}

TEST_F(State, WithNoBlocksOnlyTheTargetsAreCompared) {
  state a;
  state b;
  a.target = b.target = {1, 2, 1, 2};
  a.blocks[0] = {5, 5, 4, 4};
  BlockCount = 0;
  a.SortBlocks();
  EXPECT_EQ(a.blocks[0], (Block{5, 5, 4, 4}));
  EXPECT_TRUE(a.Equals(b));
  b.target = {2, 3, 1, 2};
  EXPECT_TRUE(a.LessThan(b));
}

TEST_F(State, SlotsFromBlockCountOnAreNeverReadOrCopied) {
  state a = BoardFromPicture({"TTa.", "TT.b"});
  state b = a;
  b.blocks[1] = {5, 5, 4, 4};
  BlockCount = 1;
  EXPECT_TRUE(a.Equals(b));
  EXPECT_FALSE(a.LessThan(b));
  EXPECT_FALSE(b.LessThan(a));

  state destination;
  destination.blocks[1] = {3, 3, 3, 3};
  destination.CopyFrom(a);
  EXPECT_EQ(destination.blocks[0], a.blocks[0]);
  EXPECT_EQ(destination.blocks[1], (Block{3, 3, 3, 3}));

  const state copy(a);
  EXPECT_EQ(copy.blocks[1], Block{});
}

TEST_F(State, SortBlocksOrdersByTopThenBottomThenLeftThenRight) {
  // On the same top row the single cell (bottom 1) comes before the vertical block (bottom 2)
  // although it stands further right.
  state s = BoardFromPicture({"TTcb", "TTc.", "a..."});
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
    GoalColumn = c.goal_column;
    GoalRow = c.goal_row;
    state s;
    s.target = c.target;
    EXPECT_EQ(s.IsGoal(), c.goal);
  }
}

}  // namespace
}  // namespace trellan
