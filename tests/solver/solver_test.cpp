// Both solvers: edge cases, the score, progress reports, cancel and running out of memory.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "solver/optimal_solve.h"
#include "solver/quick_solve.h"
#include "solver/solver_function.h"
#include "support/allocation_counter.h"
#include "support/layout_files.h"
#include "support/test_picture.h"
#include "tests/solver/recording_progress.h"

namespace trellan {
namespace {

using testing::BoardFromTestPicture;
using testing::RecordingProgress;

struct NamedSolver {
  const char* name;
  SolverFunction solve;
};
const NamedSolver kSolvers[] = {{"quick", QuickSolve}, {"optimal", OptimalSolve}};

class Solvers : public ::testing::Test {
 protected:
  testing::BoardParametersGuard guard_;

  // A path left over from an earlier solve, which every solve must replace.
  static SolutionPath StalePath() {
    SolutionPath path;
    path.Append(state{});
    path.Append(state{});
    return path;
  }

  // Whether every position follows from the one before by one move under the current option.
  static bool IsMoveSequence(const SolutionPath& path) {
    std::vector<state> successors;
    for (int i = 0; i + 1 < path.Count(); ++i) {
      path.Element(i).GetSuccessors(successors);
      bool found = false;
      for (const state& s : successors) found = found || s.Equals(path.Element(i + 1));
      if (!found) return false;
    }
    return true;
  }

  // The target alone, far from a goal it can never reach (its left column would be 4).
  static state LoneTargetWithoutGoal() {
    const state s = BoardFromTestPicture({"TT", "TT"});
    GoalColumn = 4;
    return s;
  }

  // Target and five single blocks with the goal out of reach. Every placement is reachable: 12
  // places of the target times C(16, 5) = 4368 ways to put five interchangeable singles in the
  // 16 cells left, 52416 positions, of which all but the start are inserted.
  static state FiveSinglesWithoutGoal() {
    const state s = BoardFromTestPicture({
        "TT..",
        "TT..",
        "....",
        "a..b",
        ".cde",
    });
    GoalColumn = 4;
    return s;
  }
};

TEST_F(Solvers, ScoreRewardsALowTargetWithRoomAround) {
  EXPECT_EQ(ScorePosition(BoardFromTestPicture({"....", "....", "....", ".TT.", ".TT."})), 25);
  EXPECT_EQ(ScorePosition(BoardFromTestPicture({"TT", "TT", "a"})), 15);
}

TEST_F(Solvers, OptimalSolverAcceptsAStartAtTheGoalWithoutAMove) {
  state start = BoardFromTestPicture({"a...", "....", "....", ".TT.", ".TT."});
  SolutionPath path = StalePath();
  RecordingProgress progress;
  SolveStats stats;
  ASSERT_TRUE(OptimalSolve(start, path, progress, &stats));
  ASSERT_EQ(path.Count(), 1);
  EXPECT_TRUE(path.Element(0).Equals(start));
  EXPECT_EQ(stats.count, 0);
  EXPECT_EQ(progress.calls, (std::vector<std::string>{"Open", "Close"}));
}

TEST_F(Solvers, QuickSolverExpandsAStartAtTheGoalUntilAMoveKeepsItThere) {
  state start = BoardFromTestPicture({"a...", "....", "....", ".TT.", ".TT."});
  SolutionPath path = StalePath();
  RecordingProgress progress;
  ASSERT_TRUE(QuickSolve(start, path, progress));
  // The target's own moves all leave the goal, so the first move of block a ends the search.
  ASSERT_EQ(path.Count(), 2);
  EXPECT_TRUE(path.Element(0).Equals(start));
  EXPECT_TRUE(
      path.Element(1).Equals(BoardFromTestPicture({".a..", "....", "....", ".TT.", ".TT."})))
      << testing::Describe(path.Element(1));
}

TEST_F(Solvers, NoMovableBlockMeansNoSolution) {
  for (const NamedSolver& solver : kSolvers) {
    SCOPED_TRACE(solver.name);
    state start = BoardFromTestPicture({"aTTb", "cTTd", "efgh", "ijkl", "mnop"});
    SolutionPath path = StalePath();
    RecordingProgress progress;
    SolveStats stats;
    EXPECT_FALSE(solver.solve(start, path, progress, &stats));
    EXPECT_EQ(path.Count(), 0);
    EXPECT_EQ(stats.count, 0);
    EXPECT_EQ(progress.calls, (std::vector<std::string>{"Open", "Close"}));
  }
}

TEST_F(Solvers, OneMoveFromTheGoalGivesAPathOfTwoPositions) {
  for (const std::uint8_t continuous : {1, 0}) {
    SCOPED_TRACE(continuous ? "continuous" : "one cell");
    ContinuousMove = continuous;
    state start = BoardFromTestPicture({"ab..", "....", ".TT.", ".TT.", "...."});
    SolutionPath path;
    SilentProgress progress;
    ASSERT_TRUE(OptimalSolve(start, path, progress));
    ASSERT_EQ(path.Count(), 2);
    EXPECT_TRUE(path.Element(1).IsGoal());
  }
}

TEST_F(Solvers, RepeatedPositionsAreCountedButStoredOnce) {
  // Continuous: each of the 12 places of the lone target reaches the 11 others in one move.
  // Layer 1 stores 11; expanding it examines 121 successors, all already in layers 0 and 1.
  SolveStats optimal;
  state start = LoneTargetWithoutGoal();
  SolutionPath path;
  SilentProgress progress;
  EXPECT_FALSE(OptimalSolve(start, path, progress, &optimal));
  EXPECT_EQ(optimal.count, 11 + 11 * 11);
  EXPECT_EQ(optimal.stored, 12);

  // The quick solver counts insertions only: the 11 places besides the start.
  SolveStats quick;
  EXPECT_FALSE(QuickSolve(start, path, progress, &quick));
  EXPECT_EQ(quick.count, 11);
  EXPECT_EQ(quick.stored, 12);
}

TEST_F(Solvers, OfTwoEqualScoresTheGreaterPositionIsExpandedFirst) {
  ContinuousMove = 0;
  state start = BoardFromTestPicture({
      "...c",
      "TT..",
      "TT.a",
      "...b",
  });
  const state right = BoardFromTestPicture({"...c", ".TT.", ".TTa", "...b"});
  const state down = BoardFromTestPicture({"...c", "....", "TT.a", "TT.b"});
  ASSERT_EQ(ScorePosition(right), ScorePosition(down));
  ASSERT_TRUE(right.LessThan(down));

  SolutionPath path;
  SilentProgress progress;
  ASSERT_TRUE(QuickSolve(start, path, progress));
  ASSERT_GE(path.Count(), 2);
  state expected = down;
  expected.SortBlocks();
  EXPECT_TRUE(path.Element(1).Equals(expected)) << testing::Describe(path.Element(1));
}

// 81 sliding moves is the classic layout's published shortest solution.
TEST_F(Solvers, TheClassicLayoutNeeds81MovesAndBothPathsAreMoveSequences) {
  for (const std::uint8_t continuous : {1, 0}) {
    SCOPED_TRACE(continuous ? "continuous" : "one cell");
    ContinuousMove = continuous;
    SilentProgress progress;
    state start = layouts::LoadSample("classic.tln");
    SolutionPath optimal;
    ASSERT_TRUE(OptimalSolve(start, optimal, progress));
    if (continuous) {
      EXPECT_EQ(optimal.Count() - 1, 81);
    }
    SolutionPath quick;
    ASSERT_TRUE(QuickSolve(start, quick, progress));
    for (const SolutionPath* path : {&optimal, &quick}) {
      EXPECT_TRUE(path->Element(0).Equals(start));
      EXPECT_TRUE(path->Element(path->Count() - 1).IsGoal());
      EXPECT_TRUE(IsMoveSequence(*path));
    }
    EXPECT_LE(optimal.Count(), quick.Count());
  }
}

TEST_F(Solvers, ReportsComeEvery8192WithTheScaleDoubledWhenPassed) {
  state classic = layouts::LoadSample("classic.tln");
  SolutionPath path;
  RecordingProgress optimal;
  ASSERT_TRUE(OptimalSolve(classic, path, optimal));
  // The classic layout examines 86,990 successors before the goal (the plain rendition's count
  // too): 10 reports of 8192. Each shows 100 x count / scale, the scale starting at 20000 and
  // doubled once when a report passes it: 40, 81, then 61 (scale 40000), 81, 51 (80000), ...
  ASSERT_EQ(optimal.Reports(), 10);
  EXPECT_EQ(optimal.calls[1], "message 已经检查了31层、8192个状态...");
  std::vector<std::string> percents;
  for (const std::string& call : optimal.calls) {
    if (call.rfind("percent ", 0) == 0) percents.push_back(call.substr(8));
  }
  EXPECT_EQ(percents,
            (std::vector<std::string>{"40", "81", "61", "81", "51", "61", "71", "81", "92", "51"}));

  state singles = FiveSinglesWithoutGoal();
  RecordingProgress quick;
  SolveStats stats;
  EXPECT_FALSE(QuickSolve(singles, path, quick, &stats));
  EXPECT_EQ(stats.count, 52415);
  const std::vector<std::string> first_three = {
      "Open", "message 已经检查了8192个状态...",  "percent 40",
      "poll", "message 已经检查了16384个状态...", "percent 81",
      "poll", "message 已经检查了24576个状态...", "percent 61",
      "poll",
  };
  ASSERT_GE(quick.calls.size(), first_three.size());
  EXPECT_EQ(std::vector<std::string>(quick.calls.begin(), quick.calls.begin() + 10), first_three);
  EXPECT_EQ(quick.calls.back(), "Close");
}

TEST_F(Solvers, CancelAtAReportEndsWithoutPathAndReleasesEverything) {
  for (const NamedSolver& solver : kSolvers) {
    SCOPED_TRACE(solver.name);
    state start = FiveSinglesWithoutGoal();
    SolutionPath path;
    RecordingProgress progress;
    progress.record = false;
    progress.cancel_at_report = 2;
    const std::size_t held = testing::HeldBytes();
    EXPECT_FALSE(solver.solve(start, path, progress, nullptr));
    EXPECT_EQ(testing::HeldBytes(), held);
    EXPECT_EQ(path.Count(), 0);
    EXPECT_EQ(progress.Reports(), 2);
    EXPECT_EQ(progress.Opens(), 1);
    EXPECT_EQ(progress.Closes(), 1);
    EXPECT_TRUE(progress.ClosedLast());
  }
}

TEST_F(Solvers, RunningOutOfMemoryLeavesAsAnExceptionAfterClose) {
  for (const NamedSolver& solver : kSolvers) {
    for (const bool from_progress : {true, false}) {
      SCOPED_TRACE(std::string(solver.name) +
                   (from_progress ? ", at a report" : ", in the search"));
      state start = FiveSinglesWithoutGoal();
      SolutionPath path = StalePath();
      RecordingProgress progress;
      progress.record = false;
      const std::size_t held = testing::HeldBytes();
      if (from_progress) {
        progress.fail_at_report = 1;
      } else {
        testing::FailAbove(held + 64 * 1024);
      }
      EXPECT_THROW(solver.solve(start, path, progress, nullptr), std::bad_alloc);
      testing::NoLimit();
      EXPECT_EQ(path.Count(), 0);
      EXPECT_EQ(testing::HeldBytes(), held);
      EXPECT_EQ(progress.Opens(), 1);
      EXPECT_EQ(progress.Closes(), 1);
      EXPECT_TRUE(progress.ClosedLast());
    }
  }
}

}  // namespace
}  // namespace trellan
