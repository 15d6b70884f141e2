// The fast solvers against the plain ones: same result, path, counts and progress reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/optimal_solve.h"
#include "solver/quick_solve.h"
#include "solver/solver_function.h"
#include "support/layout_files.h"
#include "support/layout_table.h"
#include "support/reference_solvers.h"
#include "support/test_picture.h"
#include "tests/solver/solver_outcome.h"

namespace trellan {
namespace {

using testing::BoardFromTestPicture;

using Outcome = testing::SolverOutcome;
using testing::Solve;

using testing::ExpectSame;

struct Layout {
  const char* name;
  state (*make)();
  // Which solvers to run: the plain optimal one is slow on layouts with big search spaces.
  bool quick = true;
  bool optimal = true;
};

// The layouts, each searched in both move forms. The plain optimal solver is left out where
// its search would take long under the sanitizers.
const Layout kLayouts[] = {
    {"ClassicLayout", [] { return layouts::LoadSample("classic.tln"); }},
    {"GoalInTheTopLeftCorner",
     [] {
       const state s = BoardFromTestPicture({
           "a..b",
           "cdde",
           "c..e",
           "fTTg",
           "fTTg",
       });
       GoalColumn = 1;
       GoalRow = 2;
       return s;
     }},
    // Column 4 can be left but never entered again, and the goal is out of reach.
    {"BoardThreeColumnsWide",
     [] {
       const state s = BoardFromTestPicture({
           "TTa.",
           "TTbc",
           "d..c",
           "eef.",
           "ggh.",
       });
       BoardWidth = 3;
       return s;
     }},
    // On a board narrower than the grid not every move can be undone; the goal is reached.
    {"SolvedOnABoardThreeColumnsWide",
     [] {
       const state s = BoardFromTestPicture({
           "TTa.",
           "TTb.",
           "c.d.",
           "..e.",
           "f...",
       });
       BoardWidth = 3;
       return s;
     }},
    // A layer meets positions of older layers than the two it checks, and stores them again.
    {"PiecesLeavingColumnFourForGood", layouts::LeavingColumnFour},
    {"BoardFourRowsHigh",
     [] {
       const state s = BoardFromTestPicture({
           "aTTb",
           "cTTd",
           "e..f",
           "ghhi",
           "j..k",
       });
       BoardHeight = 4;
       GoalRow = 4;
       return s;
     },
     true, false},
    // Five block shapes make keys wider than 64 bits.
    {"BlockThreeRowsTall",
     [] {
       return BoardFromTestPicture({
           "aTTb",
           "aTTb",
           "c.de",
           "c.df",
           "cggh",
       });
     }},
    {"BlockThreeRowsTallSolvable",
     [] {
       return BoardFromTestPicture({
           "TTab",
           "TTcb",
           "d.c.",
           "dee.",
           "d.f.",
       });
     },
     true, false},
    // Four free cells and twelve 1x1 blocks: slides worked out for each position, with room
    // for a 1x1 to slide round corners.
    {"SinglesWithFourFreeCells",
     [] {
       return BoardFromTestPicture({
           "TTab",
           "TTcd",
           "efgh",
           "ij..",
           "k..l",
       });
     }},
    // Eight 1x1 blocks and eight free cells: the quick solver reports, and is cancelled, amid
    // slides of 1x1 blocks.
    {"SinglesWithRoomEverywhere",
     [] {
       return BoardFromTestPicture({
           "TTab",
           "TTcd",
           "e...",
           "f...",
           "g..h",
       });
     },
     true, false},
    // Every reachable position is searched.
    {"GoalOutOfReach",
     [] {
       const state s = BoardFromTestPicture({
           "TT..",
           "TT..",
           "..aa",
           "bb..",
           "....",
       });
       GoalColumn = 4;
       return s;
     }},
    {"NoBlockCanMove",
     [] {
       return BoardFromTestPicture({
           "aTTb",
           "cTTd",
           "efgh",
           "ijkl",
           "mnop",
       });
     }},
};

struct Case {
  const Layout* layout;
  std::uint8_t continuous;
};

class CrossCheck : public ::testing::TestWithParam<Case> {
 protected:
  testing::BoardParametersGuard guard_;
};

TEST_P(CrossCheck, FastSolversReturnWhatThePlainOnesReturn) {
  const Case& c = GetParam();
  const state start = c.layout->make();
  ContinuousMove = c.continuous;
  if (c.layout->quick) {
    SCOPED_TRACE("quick solver");
    ExpectSame(Solve(QuickSolve, start), Solve(reference::QuickSolve, start));
  }
  if (c.layout->optimal) {
    SCOPED_TRACE("optimal solver");
    ExpectSame(Solve(OptimalSolve, start), Solve(reference::OptimalSolve, start));
  }
}

// A cancel ends both at the same report with the same count; what each held by then is its
// own.
TEST_P(CrossCheck, CancelStopsWhereThePlainOnesStop) {
  const Case& c = GetParam();
  const state start = c.layout->make();
  ContinuousMove = c.continuous;
  for (const int report : {1, 3}) {
    SCOPED_TRACE("cancel at report " + std::to_string(report));
    struct Pair {
      const char* name;
      SolverFunction fast;
      SolverFunction plain;
      bool run;
    };
    for (const Pair& pair :
         {Pair{"quick solver", QuickSolve, reference::QuickSolve, c.layout->quick},
          Pair{"optimal solver", OptimalSolve, reference::OptimalSolve, c.layout->optimal}}) {
      if (!pair.run) continue;
      SCOPED_TRACE(pair.name);
      const Outcome f = Solve(pair.fast, start, report);
      const Outcome p = Solve(pair.plain, start, report);
      EXPECT_EQ(f.solved, p.solved);
      EXPECT_EQ(f.stats.count, p.stats.count);
      EXPECT_EQ(f.stats.examined, p.stats.examined);
      EXPECT_EQ(f.calls, p.calls);
      EXPECT_EQ(f.path.size(), p.path.size());
    }
  }
}

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (const Layout& layout : kLayouts) {
    for (const std::uint8_t continuous : {1, 0}) cases.push_back({&layout, continuous});
  }
  return cases;
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return std::string(info.param.layout->name) + (info.param.continuous ? "Sliding" : "OneCell");
}

INSTANTIATE_TEST_SUITE_P(Layouts, CrossCheck, ::testing::ValuesIn(AllCases()), CaseName);

}  // namespace
}  // namespace trellan
