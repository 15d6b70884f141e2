// trellan-cli solve: boards and summary, JSON, exit statuses, the live line and Ctrl+C.
#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include "cli/board_text.h"
#include "cli/terminal_progress.h"
#include "model/layout_file.h"
#include "solver/quick_solve.h"
#include "tests/cli/cli_fixture.h"

namespace trellan::cli {
namespace {

class Solve : public CliTest {
 protected:
  static std::string Classic() { return Sample("classic.tln"); }
};

TEST_F(Solve, PrintsTheShortestSolutionAsNumberedBoardsAndASummary) {
  const CliRun run = Call({"solve", Classic()});
  EXPECT_EQ(run.status, kExitOk);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
            "0.      1.      2.      3.      4.      5.      6.      7.");
  EXPECT_NE(run.out.find("\n80.     81.\n"), std::string::npos);
  const std::string summary = "solved in 81 moves, 86990 positions examined\n";
  ASSERT_GE(run.out.size(), summary.size());
  EXPECT_EQ(run.out.substr(run.out.size() - summary.size()), summary);
}

TEST_F(Solve, JsonGivesTheQuickSolversPathInSlotOrder) {
  const CliRun run = Call({"solve", "--optimal", "--quick", "--step", "--json", Classic()});
  EXPECT_EQ(run.status, kExitOk);

  LoadedPuzzle puzzle;
  std::string error;
  ASSERT_TRUE(LoadPuzzle(Classic(), puzzle, error));
  ContinuousMove = 0;
  SolutionPath path;
  SilentProgress progress;
  SolveStats stats;
  ASSERT_TRUE(QuickSolve(puzzle.layout, path, progress, &stats));
  std::string expected = "{\"solved\":true,\"moves\":" + std::to_string(path.Count() - 1) +
                         ",\"examined\":" + std::to_string(stats.count) + ",\"path\":[";
  for (int i = 0; i < path.Count(); ++i) {
    expected += std::string(i ? "," : "") + PositionJson(path.Element(i));
  }
  EXPECT_EQ(run.out, expected + "]}\n");
}

TEST_F(Solve, AnUnsolvableLayoutExitsWithStatusOne) {
  const std::string file = WriteStuckLayout();
  const CliRun json = Call({"solve", "--json", file});
  EXPECT_EQ(json.status, kExitUnsolved);
  EXPECT_EQ(json.out, "{\"solved\":false,\"moves\":-1,\"examined\":0,\"path\":[]}\n");
  const CliRun text = Call({"solve", "--quick", file});
  EXPECT_EQ(text.status, kExitUnsolved);
  EXPECT_EQ(text.out, "no solution, 0 positions examined\n");
}

TEST_F(Solve, RefusesALayoutWithoutTargetAndUnknownOptions) {
  const std::string file = WriteFile("no_target.tln", {4, 5, 2, 5, 1, 0, 0, 0, 0, 1, 1, 1, 1});
  const CliRun no_target = Call({"solve", file});
  EXPECT_EQ(no_target.status, kExitUsage);
  EXPECT_EQ(no_target.err, "trellan-cli: " + file + ": no target placed\n");
  const CliRun option = Call({"solve", "--fast", Classic()});
  EXPECT_EQ(option.status, kExitUsage);
  EXPECT_EQ(option.err.substr(0, option.err.find('\n')),
            "trellan-cli: unknown option '--fast' for solve");
}

// In English, as the rest of the output, with figures that only grow: the dialog's percent
// falls back each time its scale doubles.
TEST_F(Solve, ATerminalSeesOneLiveLineOfFiguresThatIsErasedAtTheEnd) {
  const CliRun run = Call({"solve", Classic()}, {.progress_line = true});
  EXPECT_EQ(run.status, kExitOk);
  const std::string first = "\r\033[K8192 positions examined, 31 moves from the start";
  EXPECT_EQ(run.err.substr(0, first.size() + 4), first + "\r\033[K");
  EXPECT_NE(run.err.find("\r\033[K16384 positions examined, "), std::string::npos);
  EXPECT_EQ(run.err.find('%'), std::string::npos);
  EXPECT_EQ(run.err.substr(run.err.size() - 4), "\r\033[K");
  EXPECT_EQ(run.err.find('\n'), std::string::npos);
}

TEST(TerminalProgress, AnAnalysisCountsMovesFromTheStartThenFromAGoal) {
  EXPECT_EQ(TerminalProgress::Line({8192, 12, false}),
            "8192 positions examined, 12 moves from the start");
  EXPECT_EQ(TerminalProgress::Line({16384, 1, true}),
            "16384 positions examined, 1 move from a goal");
  EXPECT_EQ(TerminalProgress::Line({24576}), "24576 positions examined");
}

TEST_F(Solve, CtrlCCancelsAtTheNextReportAndExitsWith130) {
  RequestInterrupt();
  const CliRun run = Call({"solve", Classic()}, {.catch_interrupt = true});
  EXPECT_EQ(run.status, kExitInterrupted);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "trellan-cli: " + Classic() + ": interrupted\n");
  EXPECT_FALSE(TakeInterrupt());
}

TEST_F(Solve, SigintBecomesOneCancelRequestWhileGuarded) {
  {
    const InterruptGuard guard;
    std::raise(SIGINT);
    EXPECT_TRUE(TakeInterrupt());
    EXPECT_FALSE(TakeInterrupt());
  }
  EXPECT_FALSE(TakeInterrupt());
}

}  // namespace
}  // namespace trellan::cli
