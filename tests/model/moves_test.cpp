// Move generation in both forms: order of successors, slot order, edges and blocked pieces.
#include <gtest/gtest.h>

#include <vector>

#include "model/state.h"
#include "support/test_picture.h"

namespace trellan {
namespace {

using testing::BoardFromTestPicture;

class Moves : public ::testing::Test {
 protected:
  testing::BoardParametersGuard guard_;

  // The worked example: twelve blocks fill the board but for two cells of column 3.
  static state WorkedExample() {
    return BoardFromTestPicture({
        "TTab",
        "TTcd",
        "eefg",
        "jh.i",
        "jk.l",
    });
  }

  // The input with slot `slot` moved to `to` and then sorted, as the generators must produce.
  static state Moved(const state& input, int slot, Block to) {
    state s = input;
    s.blocks[slot] = to;
    s.SortBlocks();
    return s;
  }

  static void ExpectSuccessors(const std::vector<state>& actual,
                               const std::vector<state>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE("successor " + std::to_string(i));
      EXPECT_TRUE(actual[i].Equals(expected[i]))
          << testing::Describe(actual[i]) << "\n  expected " << testing::Describe(expected[i]);
    }
  }
};

// Slots of the worked example, in canonical order a..l.
enum { a, b, c, d, e, f, g, h, i, j, k, l };

TEST_F(Moves, WorkedExampleInStepForm) {
  const state s = WorkedExample();
  std::vector<state> out;
  s.GetStepSuccessors(out);
  ExpectSuccessors(out, {
                            Moved(s, f, {4, 4, 3, 3}),
                            Moved(s, h, {4, 4, 3, 3}),
                            Moved(s, i, {4, 4, 3, 3}),
                            Moved(s, k, {5, 5, 3, 3}),
                            Moved(s, l, {5, 5, 3, 3}),
                        });
  ContinuousMove = 0;
  std::vector<state> dispatched;
  s.GetSuccessors(dispatched);
  ExpectSuccessors(dispatched, out);
}

TEST_F(Moves, WorkedExampleInContinuousForm) {
  const state s = WorkedExample();
  std::vector<state> out;
  s.GetSlideSuccessors(out);
  ExpectSuccessors(out, {
                            Moved(s, f, {4, 4, 3, 3}),
                            Moved(s, f, {5, 5, 3, 3}),
                            Moved(s, h, {4, 4, 3, 3}),
                            Moved(s, h, {5, 5, 3, 3}),
                            Moved(s, i, {4, 4, 3, 3}),
                            Moved(s, i, {5, 5, 3, 3}),
                            Moved(s, k, {5, 5, 3, 3}),
                            Moved(s, k, {4, 4, 3, 3}),
                            Moved(s, l, {5, 5, 3, 3}),
                            Moved(s, l, {4, 4, 3, 3}),
                        });
  // The moved block stands at its canonical slot: a b c d e g h f i j k l.
  const Block expected_slots[] = {s.blocks[a], s.blocks[b], s.blocks[c], s.blocks[d],
                                  s.blocks[e], s.blocks[g], s.blocks[h], {4, 4, 3, 3},
                                  s.blocks[i], s.blocks[j], s.blocks[k], s.blocks[l]};
  for (int slot = 0; slot < BlockCount; ++slot)
    EXPECT_EQ(out[0].blocks[slot], expected_slots[slot]);

  ContinuousMove = 1;
  std::vector<state> dispatched;
  s.GetSuccessors(dispatched);
  ExpectSuccessors(dispatched, out);
}

TEST_F(Moves, TargetMovesComeFirstAndKeepTheInputsSlotOrder) {
  // Slots deliberately not canonical: b (row 3) before a (row 4).
  const state s = BoardFromTestPicture({
      "....",
      "TTb.",
      "TT..",
      "a...",
  });
  for (std::uint8_t continuous : {0, 1}) {
    SCOPED_TRACE(continuous ? "continuous" : "step");
    ContinuousMove = continuous;
    std::vector<state> out;
    s.GetSuccessors(out);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0].target, (Block{1, 2, 1, 2}));
    EXPECT_EQ(out[0].blocks[0], s.blocks[0]);
    EXPECT_EQ(out[0].blocks[1], s.blocks[1]);
  }
}

TEST_F(Moves, NarrowBoardStopsRightMovesButLetsColumnFourMoveLeft) {
  BoardWidth = 3;
  const state s = BoardFromTestPicture({
      "TT.a",
      "TT..",
      "b...",
  });
  std::vector<state> out;
  s.GetStepSuccessors(out);
  // a (slot 0) can go left and down; the target right into column 3; b right and down.
  const std::vector<state> expected = {
      [&] {
        state t = s;
        t.target = {1, 2, 2, 3};
        return t;
      }(),
      Moved(s, 0, {2, 2, 4, 4}),
      Moved(s, 0, {1, 1, 3, 3}),
      Moved(s, 1, {3, 3, 2, 2}),
      Moved(s, 1, {4, 4, 1, 1}),
  };
  ExpectSuccessors(out, expected);
}

TEST_F(Moves, ContinuousSlideReachesTheFarEndOfAnLAfterTheNearerPlace) {
  const state s = BoardFromTestPicture({
      "TTxx",
      "TTyy",
      "zzw.",
      "vvs.",
      "uutt",
  });
  std::vector<state> out;
  s.GetBlockSlides(4, out);  // w, slot 4 in letter order s t u v w x y z
  ExpectSuccessors(out, {Moved(s, 4, {3, 3, 4, 4}), Moved(s, 4, {4, 4, 4, 4})});
}

TEST_F(Moves, OneCellGapGivesTheSameSingleSuccessorInBothForms) {
  const state s = BoardFromTestPicture({
      "TTab",
      "TTcd",
      "efgh",
      "ijk.",
      "lmno",
  });
  std::vector<state> step;
  std::vector<state> slide;
  s.GetStepSuccessors(step);
  s.GetSlideSuccessors(slide);
  ASSERT_EQ(step.size(), 3u);  // h down, k right, o up
  ExpectSuccessors(slide, step);
}

TEST_F(Moves, FullBoardHasNoMovesInEitherForm) {
  const state s = BoardFromTestPicture({
      "TTab",
      "TTcd",
      "efgh",
      "ijkp",
      "lmno",
  });
  std::vector<state> out{state()};
  s.GetStepSuccessors(out);
  EXPECT_TRUE(out.empty());
  out.push_back(state());
  s.GetSlideSuccessors(out);
  EXPECT_TRUE(out.empty());
  s.GetBlockSlides(-1, out);
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace trellan
