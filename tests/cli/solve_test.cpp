// trellan-cli solve: boards and summary, JSON, exit statuses, the live line and Ctrl+C.
#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include "cli/board_text.h"
#include "cli/move_words.h"
#include "cli/terminal_progress.h"
#include "model/layout_file.h"
#include "solver/quick_solve.h"
#include "support/random_layouts.h"
#include "tests/cli/cli_fixture.h"

namespace trellan::cli {
namespace {

// Runs the solve command through Call and checks it in three ways: against fixed text, against
// QuickSolve called directly, and by replaying the worded moves on the board. The direct calls
// share process-wide state with the command, so ContinuousMove is set before each of them to
// choose the move form. A pending interrupt is shared in the same way: a test raises it, and the
// run or TakeInterrupt must use it up.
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
  // Boards stand eight to a row. The start and 81 moves make 82 boards, ten full rows and two
  // more, so the last row starts at 80.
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
  // Matches --step above; with the other move form the path and the count would differ.
  ContinuousMove = 0;
  SolutionPath path;
  SilentProgress progress;
  SolveStats stats;
  ASSERT_TRUE(QuickSolve(puzzle.layout, path, progress, &stats));
  // The path includes the start, so it has one position more than it has moves.
  std::string expected = "{\"solved\":true,\"moves\":" + std::to_string(path.Count() - 1) +
                         ",\"examined\":" + std::to_string(stats.count) + ",\"path\":[";
  for (int i = 0; i < path.Count(); ++i) {
    expected += std::string(i ? "," : "") + PositionJson(path.Element(i));
  }
  EXPECT_EQ(run.out, expected + "]}\n");
}

TEST_F(Solve, MovesInWordsNameTheBlockItsCellAndTheWayItGoes) {
  const CliRun text = Call({"solve", "--moves", Sample("example.tln")});
  EXPECT_EQ(text.status, kExitOk);
  // Each move names the block's top left cell before it moves. The last one takes T from row 1,
  // column 2 to column 3, down to row 4 and back to column 2; being two cells high, it then fills
  // row 5, where the goal is.
  EXPECT_EQ(text.out,
            "0.\n+----+\n|VTT.|\n|VTT.|\n|.HH.|\n|....|\n|S..S|\n+-  -+\n"
            "1. H at row 3, column 2: left 1\n"
            "2. S at row 5, column 4: up 1, left 3\n"
            "3. T at row 1, column 2: right 1, down 3, left 1\n"
            "solved in 3 moves, 3003 positions examined\n");
  const CliRun json = Call({"solve", "--moves", "--json", Sample("example.tln")});
  const std::string moves =
      ",\"move_list\":[{\"block\":\"H\",\"row\":3,\"column\":2,\"legs\":[[\"left\",1]]},"
      "{\"block\":\"S\",\"row\":5,\"column\":4,\"legs\":[[\"up\",1],[\"left\",3]]},"
      "{\"block\":\"T\",\"row\":1,\"column\":2,\"legs\":[[\"right\",1],[\"down\",3],"
      "[\"left\",1]]}]}\n";
  ASSERT_GT(json.out.size(), moves.size());
  EXPECT_EQ(json.out.substr(json.out.size() - moves.size()), moves);
}

// Each leg, taken one cell at a time from the position before, must pass only free cells and
// end where the solver put the block, in both move forms and for blocks of every shape.
TEST_F(Solve, MovesInWordsRetraceEveryMoveOfRandomSolutions) {
  const std::uint64_t seed = testing::RandomRunSeed();
  testing::RandomLayouts random(seed);
  int moves = 0;
  for (int n = 0; n < testing::RandomRunLength(300); ++n) {
    const std::vector<std::uint8_t> bytes = random.Next();
    const ReadResult read = ReadPuzzleFile(bytes);
    if (read.outcome != ReadOutcome::kLoadedWithTarget) continue;
    SCOPED_TRACE("TRELLAN_SEED=" + std::to_string(seed) + ": " + testing::HexBytes(bytes));
    state start;
    ApplyPuzzleFile(read.file, start);
    // Even rounds slide a block any distance and round corners, odd rounds move it one step.
    ContinuousMove = n % 2 == 0;
    SolutionPath path;
    SilentProgress progress;
    if (!QuickSolve(start, path, progress, nullptr)) continue;
    for (int i = 1; i < path.Count(); ++i, ++moves) {
      const state& before = path.Element(i - 1);
      const MoveWords words = DescribeMove(before, path.Element(i));
      const std::vector<char> letters = BlockLetters(before);
      // Stays -1 for the target, which is not among the blocks; Piece and Overlaps below take the
      // same number.
      int piece = -1;
      for (int k = 0; k < BlockCount; ++k) {
        if (before.blocks[k].top == words.row && before.blocks[k].left == words.column) piece = k;
      }
      if (words.letter != 'T') {
        ASSERT_NE(piece, -1) << MoveText(words);
        EXPECT_EQ(words.letter, letters[static_cast<std::size_t>(piece)]);
      }
      // Works on a copy, since `before` refers to a position inside the path.
      state moved = before;
      Block& block = moved.Piece(piece);
      for (const auto& [direction, cells] : words.legs) {
        for (int c = 0; c < cells; ++c) {
          // The block is both the source and the result, so it advances in place. Going cell by
          // cell catches a leg that would jump over another block, which a check of the end cell
          // alone would miss.
          ASSERT_TRUE(block.Step(direction, block)) << MoveText(words);
          ASSERT_FALSE(moved.Overlaps(block, piece)) << MoveText(words);
        }
      }
      if (ContinuousMove == 0) {
        EXPECT_EQ(words.legs.size(), 1u);
      }
      // Moving a block can change its place in the sorted order, and the solver's positions are in
      // that order.
      moved.SortBlocks();
      ASSERT_TRUE(moved.Equals(path.Element(i))) << MoveText(words);
    }
  }
  // Layouts without a target or a solution are skipped, so this makes sure that some moves were
  // really checked.
  EXPECT_GT(moves, 0);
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
  // The erase sequence is four characters long: carriage return, escape, '[' and 'K'. Finding it
  // right after the first figures shows that the next report redraws the same line.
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
  // With the distance left out, only the count is printed.
  EXPECT_EQ(TerminalProgress::Line({24576}), "24576 positions examined");
}

TEST_F(Solve, CtrlCCancelsAtTheNextReportAndExitsWith130) {
  // The request is pending before the run starts. The live line reports at 8192 positions and this
  // solve examines 86990, so a report that can see the request does come.
  RequestInterrupt();
  const CliRun run = Call({"solve", Classic()}, {.catch_interrupt = true});
  EXPECT_EQ(run.status, kExitInterrupted);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "trellan-cli: " + Classic() + ": interrupted\n");
  // The run must use up the request, or it would cancel a later one.
  EXPECT_FALSE(TakeInterrupt());
}

TEST_F(Solve, SigintBecomesOneCancelRequestWhileGuarded) {
  {
    // The guard has to be in place before the signal is raised, because SIGINT by default ends the
    // process.
    const InterruptGuard guard;
    std::raise(SIGINT);
    EXPECT_TRUE(TakeInterrupt());
    // Taking the request clears it, so one signal cancels once.
    EXPECT_FALSE(TakeInterrupt());
  }
  EXPECT_FALSE(TakeInterrupt());
}

}  // namespace
}  // namespace trellan::cli
