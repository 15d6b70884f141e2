// The fast solvers against the plain ones: same result, path, counts and progress reports.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bench/classic_layout.h"
#include "solver/optimal_solve.h"
#include "solver/quick_solve.h"
#include "tests/solver/recording_progress.h"
#include "tests/support/board_picture.h"
#include "tests/support/reference_solvers.h"

namespace trellan {
namespace {

using testing::BoardFromPicture;
using testing::RecordingProgress;

using Solver = bool (*)(state&, SolutionPath&, SolveProgress&, SolveStats*);

struct Outcome {
  bool solved = false;
  std::vector<state> path;
  SolveStats stats;
  std::vector<std::string> calls;
  state start_after;
};

Outcome Solve(Solver solver, state start) {
  SolutionPath path;
  RecordingProgress progress;
  Outcome o;
  o.solved = solver(start, path, progress, &o.stats);
  for (int i = 0; i < path.Count(); ++i) o.path.push_back(path.Element(i));
  o.calls = progress.calls;
  o.start_after = start;
  return o;
}

void ExpectSame(const Outcome& fast, const Outcome& plain) {
  EXPECT_EQ(fast.solved, plain.solved);
  EXPECT_EQ(fast.stats.count, plain.stats.count);
  EXPECT_EQ(fast.stats.stored, plain.stats.stored);
  EXPECT_EQ(fast.calls, plain.calls);
  EXPECT_TRUE(fast.start_after.Equals(plain.start_after));
  ASSERT_EQ(fast.path.size(), plain.path.size());
  for (std::size_t i = 0; i < plain.path.size(); ++i) {
    ASSERT_TRUE(fast.path[i].Equals(plain.path[i]))
        << "position " << i << ": " << testing::Describe(fast.path[i]) << "\n  expected "
        << testing::Describe(plain.path[i]);
  }
}

struct Layout {
  const char* name;
  state (*make)();
  // Which solvers to run: the plain optimal one is slow on layouts with big search spaces.
  bool quick = true;
  bool optimal = true;
};

// The layouts, each searched in both move forms.
const Layout kLayouts[] = {
    {"the classic layout", [] { return bench::LoadSample("classic.tln"); }},
    {"a goal in the top left corner",
     [] {
       const state s = BoardFromPicture({
           "ab.c",
           "ddee",
           "fTTg",
           "fTTg",
           "h..i",
       });
       GoalColumn = 1;
       GoalRow = 2;
       return s;
     }},
    {"a board three columns wide: column 4 can be left but not entered",
     [] {
       const state s = BoardFromPicture({
           "TTa.",
           "TTbc",
           "d..c",
           "eef.",
           "g..h",
       });
       BoardWidth = 3;
       GoalColumn = 1;
       return s;
     }},
    {"a board four rows high",
     [] {
       const state s = BoardFromPicture({
           "aTTb",
           "cTTd",
           "e..f",
           "ghhi",
           "j..k",
       });
       BoardHeight = 4;
       GoalRow = 4;
       return s;
     }},
    {"a block three rows tall: keys wider than 64 bits",
     [] {
       return BoardFromPicture({
           "TTab",
           "TTcb",
           "d.c.",
           "dee.",
           "d.f.",
       });
     }},
    {"a goal out of reach: every reachable position is searched",
     [] {
       const state s = BoardFromPicture({
           "TT..",
           "TT..",
           "....",
           "a...",
           "..bc",
       });
       GoalColumn = 4;
       return s;
     }},
    {"four single blocks, goal out of reach: many quick reports",
     [] {
       const state s = BoardFromPicture({
           "TT..",
           "TT..",
           "....",
           "a..b",
           "..cd",
       });
       GoalColumn = 4;
       return s;
     },
     true, false},
    {"no block can move",
     [] {
       return BoardFromPicture({
           "aTTb",
           "cTTd",
           "efgh",
           "ijkl",
           "mnop",
       });
     }},
};

class CrossCheck : public ::testing::Test {
 protected:
  testing::BoardParametersGuard guard_;
};

TEST_F(CrossCheck, FastSolversReturnWhatThePlainOnesReturn) {
  for (const Layout& layout : kLayouts) {
    for (const std::uint8_t continuous : {1, 0}) {
      SCOPED_TRACE(std::string(layout.name) +
                   (continuous ? ", continuous moves" : ", one-cell moves"));
      const state start = layout.make();
      ContinuousMove = continuous;
      if (layout.quick) {
        SCOPED_TRACE("quick solver");
        ExpectSame(Solve(QuickSolve, start), Solve(reference::QuickSolve, start));
      }
      if (layout.optimal) {
        SCOPED_TRACE("optimal solver");
        ExpectSame(Solve(OptimalSolve, start), Solve(reference::OptimalSolve, start));
      }
    }
  }
}

}  // namespace
}  // namespace trellan
