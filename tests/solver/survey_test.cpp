// SurveyPieces: figures worked by hand on small boards in both move forms, the hardest
// positions against the optimal solver, one class of a million positions, the same figures for
// any number of threads, its bytes, the answers for pieces without a survey, cancel and a failed
// allocation.
#include "solver/survey.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "solver/optimal_solve.h"
#include "solver/space_analysis.h"
#include "support/allocation_counter.h"
#include "support/layout_table.h"
#include "support/test_picture.h"
#include "tests/solver/recording_progress.h"

namespace trellan {
namespace {

using testing::BoardFromTestPicture;
using testing::Describe;
using testing::RecordingProgress;

constexpr BlockSize kSingle{1, 1};
constexpr BlockSize kWide{2, 1};
constexpr BlockSize kTall{1, 2};

class Surveys : public ::testing::Test {
 protected:
  testing::BoardParametersGuard guard_;

  // Sets the board and the move form; the goal at (goal_column, goal_row).
  static void Board(int width, int height, int goal_column, int goal_row, std::size_t blocks,
                    bool continuous) {
    SetBoardParameters({static_cast<std::int8_t>(width), static_cast<std::int8_t>(height),
                        static_cast<std::int8_t>(goal_column), static_cast<std::int8_t>(goal_row),
                        static_cast<std::int8_t>(blocks)});
    ContinuousMove = continuous ? 1 : 0;
  }

  static SurveyResult Survey(const PieceSet& pieces, int top, int jobs = 1) {
    SurveyResult result;
    SilentProgress progress;
    EXPECT_EQ(SurveyPieces(pieces, {top, jobs}, result, progress), SurveyOutcome::kDone);
    return result;
  }

  // The pieces of a layout of the table, on the standard board with its goal.
  static PieceSet TablePieces(const char* name) {
    for (const layouts::TableLayout& l : layouts::LayoutTable()) {
      if (std::string(l.name) != name) continue;
      const state s = l.make();
      const std::int8_t blocks = BlockCount;
      SetBoardParameters({BoardWidth, BoardHeight, 2, 5, blocks});
      return PiecesOf(s);
    }
    ADD_FAILURE() << name;
    return {};
  }

  static void ExpectSame(const SurveyResult& a, const SurveyResult& b) {
    EXPECT_EQ(a.positions, b.positions);
    EXPECT_EQ(a.goal_positions, b.goal_positions);
    EXPECT_EQ(a.solvable_positions, b.solvable_positions);
    EXPECT_EQ(a.components, b.components);
    EXPECT_EQ(a.hardest, b.hardest);
    EXPECT_EQ(a.hardest_positions, b.hardest_positions);
    EXPECT_EQ(a.distance_counts, b.distance_counts);
    ASSERT_EQ(a.top.size(), b.top.size());
    for (std::size_t i = 0; i < a.top.size(); ++i) {
      EXPECT_TRUE(a.top[i].position.Equals(b.top[i].position))
          << i << ": " << Describe(a.top[i].position) << " and " << Describe(b.top[i].position);
      EXPECT_EQ(a.top[i].moves, b.top[i].moves) << i;
    }
  }
};

struct HandCase {
  const char* name;
  int width;
  int height;
  int goal_column;
  int goal_row;
  std::vector<BlockSize> blocks;
  bool continuous;
  std::int64_t positions;
  std::int64_t goal_positions;
  std::int64_t solvable_positions;
  std::int64_t components;
  std::vector<std::int64_t> distance_counts;
  // The three hardest, as test pictures, with their moves.
  std::vector<std::pair<std::vector<std::string>, int>> top;
};

// 2x4 board, target and a 2x1: moves only up and down. With the target on rows 1-2 the block
// shuttles between rows 3 and 4 and lets the target down only to rows 2-3, from where the block
// is below it for good: those three positions never reach the goal, rows 3-4. The other three:
// both goal positions, and the target on rows 2-3 with the block above, one move away.
const HandCase kHandCases[] = {
    {"lone target on 2x2", 2, 2, 1, 2, {}, true, 1, 1, 1, 1, {1}, {{{"TT", "TT"}, 0}}},
    {"lone target on 2x3, sliding",
     2,
     3,
     1,
     3,
     {},
     true,
     2,
     1,
     2,
     1,
     {1, 1},
     {{{"TT", "TT", ".."}, 1}, {{"..", "TT", "TT"}, 0}}},
    {"lone target on 2x3, one cell",
     2,
     3,
     1,
     3,
     {},
     false,
     2,
     1,
     2,
     1,
     {1, 1},
     {{{"TT", "TT", ".."}, 1}, {{"..", "TT", "TT"}, 0}}},
    // Every place is one slide from the goal.
    {"lone target on 4x5, sliding",
     4,
     5,
     2,
     5,
     {},
     true,
     12,
     1,
     12,
     1,
     {1, 11},
     {{{"TT..", "TT.."}, 1}, {{".TT.", ".TT."}, 1}, {{"..TT", "..TT"}, 1}}},
    // One cell: as many moves as rows and columns to go.
    {"lone target on 4x5, one cell",
     4,
     5,
     2,
     5,
     {},
     false,
     12,
     1,
     12,
     1,
     {1, 3, 3, 3, 2},
     {{{"TT..", "TT.."}, 4}, {{"..TT", "..TT"}, 4}, {{".TT.", ".TT."}, 3}}},
    // The 1x1 shuttles in the row the target leaves free, which it never gives up.
    {"target and a 1x1 on 2x3",
     2,
     3,
     1,
     3,
     {kSingle},
     true,
     4,
     2,
     2,
     2,
     {2},
     {{{"a.", "TT", "TT"}, 0}, {{".a", "TT", "TT"}, 0}}},
    {"target and a 2x1 on 2x4, sliding",
     2,
     4,
     1,
     4,
     {kWide},
     true,
     6,
     2,
     3,
     2,
     {2, 1},
     {{{"aa", "TT", "TT", ".."}, 1}, {{"aa", "..", "TT", "TT"}, 0}, {{"..", "aa", "TT", "TT"}, 0}}},
    {"target and a 2x1 on 2x4, one cell",
     2,
     4,
     1,
     4,
     {kWide},
     false,
     6,
     2,
     3,
     2,
     {2, 1},
     {{{"aa", "TT", "TT", ".."}, 1}, {{"aa", "..", "TT", "TT"}, 0}, {{"..", "aa", "TT", "TT"}, 0}}},
};

TEST_F(Surveys, GiveTheFiguresWorkedByHand) {
  for (const HandCase& c : kHandCases) {
    SCOPED_TRACE(c.name);
    Board(c.width, c.height, c.goal_column, c.goal_row, c.blocks.size(), c.continuous);
    const SurveyResult r = Survey(PieceSet{c.blocks}, 3);
    EXPECT_EQ(r.positions, c.positions);
    EXPECT_EQ(r.goal_positions, c.goal_positions);
    EXPECT_EQ(r.solvable_positions, c.solvable_positions);
    EXPECT_EQ(r.components, c.components);
    EXPECT_EQ(r.distance_counts, c.distance_counts);
    EXPECT_EQ(r.hardest, static_cast<int>(c.distance_counts.size()) - 1);
    EXPECT_EQ(r.hardest_positions, c.distance_counts.back());
    ASSERT_EQ(r.top.size(), c.top.size());
    for (std::size_t i = 0; i < c.top.size(); ++i) {
      const std::vector<std::string>& rows = c.top[i].first;
      auto row = [&](std::size_t n) { return n < rows.size() ? rows[n] : std::string(); };
      state expected = BoardFromTestPicture({row(0), row(1), row(2), row(3), row(4)});
      expected.SortBlocks();
      EXPECT_TRUE(r.top[i].position.Equals(expected))
          << i << ": " << Describe(r.top[i].position) << ", not " << Describe(expected);
      EXPECT_EQ(r.top[i].moves, c.top[i].second) << i;
    }
  }
}

// The hardest positions need exactly the moves that the optimal solver finds, the listed count
// are the ones of the deepest layers, and no position is listed twice.
TEST_F(Surveys, ListTheHardestWithTheMovesOfAShortestSolution) {
  for (const bool continuous : {true, false}) {
    SCOPED_TRACE(continuous ? "sliding" : "one cell");
    const PieceSet pieces = TablePieces("classic");
    ContinuousMove = continuous ? 1 : 0;
    const SurveyResult r = Survey(pieces, 12);
    ASSERT_EQ(r.top.size(), 12u);
    EXPECT_EQ(r.top.front().moves, r.hardest);
    std::int64_t deeper = 0;
    for (std::size_t i = 0; i < r.top.size(); ++i) {
      const SurveyedPosition& p = r.top[i];
      if (i > 0) {
        const SurveyedPosition& q = r.top[i - 1];
        EXPECT_TRUE(p.moves < q.moves || (p.moves == q.moves && q.position.LessThan(p.position)))
            << i << ": " << Describe(p.position);
        if (p.moves < q.moves) {
          // Every position of the deeper layers is listed before one of this layer.
          deeper = 0;
          for (int d = q.moves; d <= r.hardest; ++d) deeper += r.distance_counts[d];
          EXPECT_EQ(static_cast<std::int64_t>(i), deeper);
        }
      }
      state start = p.position;
      SolutionPath path;
      SilentProgress progress;
      ASSERT_TRUE(OptimalSolve(start, path, progress)) << Describe(p.position);
      EXPECT_EQ(path.Count() - 1, p.moves) << Describe(p.position);
    }
  }
}

// The largest space of the table is one class: the analysis reaches every position of its
// pieces from one of them. A class that large outgrows the survey's ring of ranks. With the
// goal at the usual exit every position is solvable, and the analysis of a goal position gives
// the farthest the survey calls the hardest.
TEST_F(Surveys, FindTheLargestSpaceOneClassInAtMostFourBytesAPosition) {
  const PieceSet pieces = TablePieces("large_space_solvable");
  testing::ResetPeak();
  const std::size_t before = testing::HeldBytes();
  const SurveyResult r = Survey(pieces, 1);
  const std::size_t peak = testing::PeakBytes() - before;
  state start = layouts::LayoutTable()[5].make();
  ASSERT_STREQ(layouts::LayoutTable()[5].name, "large_space_solvable");
  SpaceAnalysis analysis;
  SilentProgress progress;
  ASSERT_TRUE(AnalyzeSpace(start, analysis, progress));
  EXPECT_EQ(r.positions, analysis.positions);
  EXPECT_EQ(r.components, 1);
  EXPECT_EQ(r.solvable_positions, r.positions);
  EXPECT_EQ(r.goal_positions, analysis.goal_positions);
  EXPECT_EQ(r.hardest, analysis.farthest);
  EXPECT_EQ(r.hardest_positions, analysis.farthest_positions);
  ASSERT_EQ(r.top.size(), 1u);
  EXPECT_TRUE(r.top[0].position.Equals(analysis.farthest_example));
  EXPECT_LE(peak, 4 * static_cast<std::size_t>(r.positions));
  EXPECT_LE(peak, static_cast<std::size_t>(r.bytes) + 64 * 1024)
      << "the survey holds more than it says";
}

// Threads start only for spaces of some size: these have 149,632 and 372,372 positions, with
// two free cells (where positions share lists of moves) and with eight, and the pieces of the
// table layout with 128-bit keys.
TEST_F(Surveys, GiveTheSameFiguresForAnyNumberOfThreads) {
  const PieceSet crowded{
      {kTall, kTall, kTall, kWide, kSingle, kSingle, kSingle, kSingle, kSingle, kSingle}};
  const PieceSet roomy{{kWide, kSingle, kSingle, kSingle, kSingle, kSingle, kSingle}};
  struct Case {
    const char* name;
    PieceSet pieces;
  };
  const Case cases[] = {{"crowded", crowded}, {"roomy", roomy}, {"wide_keys", {}}};
  for (const Case& c : cases) {
    for (const bool continuous : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (continuous ? ", sliding" : ", one cell"));
      PieceSet pieces = c.pieces;
      if (pieces.blocks.empty()) {
        pieces = TablePieces(c.name);
      } else {
        Board(4, 5, 2, 5, pieces.blocks.size(), continuous);
      }
      ContinuousMove = continuous ? 1 : 0;
      const SurveyResult one = Survey(pieces, 30, 1);
      EXPECT_GT(one.positions, 2 * static_cast<std::int64_t>(kPositionsPerJob));
      for (const int jobs : {2, 5}) {
        SCOPED_TRACE(jobs);
        ExpectSame(one, Survey(pieces, 30, jobs));
      }
    }
  }
}

TEST_F(Surveys, AnswerPiecesWithoutASurvey) {
  struct Case {
    const char* name;
    int width;
    int height;
    int goal_column;
    std::vector<BlockSize> blocks;
    SurveyOutcome outcome;
    std::int64_t positions;
  };
  const Case cases[] = {
      {"more cells than the board",
       2,
       3,
       1,
       {kSingle, kSingle, kSingle},
       SurveyOutcome::kDoesNotFit,
       0},
      {"no placement", 3, 3, 1, {kWide, kWide}, SurveyOutcome::kDoesNotFit, 0},
      {"a block taller than the board", 4, 5, 2, {{1, 6}}, SurveyOutcome::kDoesNotFit, 0},
      // A target whose left column is 4 does not fit on four columns: 12 places, C(16, 1).
      {"a goal the target cannot stand on",
       4,
       5,
       4,
       {kSingle},
       SurveyOutcome::kNoGoalPosition,
       12 * 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Board(c.width, c.height, c.goal_column, c.height, c.blocks.size(), true);
    SurveyResult r;
    r.components = 7;
    RecordingProgress progress;
    EXPECT_EQ(SurveyPieces(PieceSet{c.blocks}, {}, r, progress), c.outcome);
    EXPECT_EQ(r.positions, c.positions);
    EXPECT_EQ(r.goal_positions, 0);
    // Positions with no goal are still linked by moves: one class here.
    EXPECT_EQ(r.components, c.outcome == SurveyOutcome::kNoGoalPosition ? 1 : 0);
    EXPECT_EQ(r.hardest, -1);
    EXPECT_TRUE(r.top.empty());
    EXPECT_EQ(progress.Opens(), 1);
    EXPECT_EQ(progress.Closes(), 1);
    EXPECT_TRUE(progress.ClosedLast());
  }
}

TEST_F(Surveys, StopAtTheReportThatCancelsAndCloseTheDisplay) {
  const PieceSet pieces = TablePieces("wide_keys");
  for (const int at : {1, 3, 10}) {
    for (const int jobs : {1, 4}) {
      SCOPED_TRACE("report " + std::to_string(at) + ", jobs " + std::to_string(jobs));
      RecordingProgress progress;
      progress.cancel_at_report = at;
      SurveyResult r;
      EXPECT_EQ(SurveyPieces(pieces, {10, jobs}, r, progress), SurveyOutcome::kCancelled);
      EXPECT_EQ(progress.Reports(), at) << "reports after the cancel";
      EXPECT_EQ(progress.Opens(), 1);
      EXPECT_EQ(progress.Closes(), 1);
      EXPECT_TRUE(progress.ClosedLast());
      // Reports come at multiples of PROGRESS_INTERVAL positions, counted up; on one thread at
      // each of them.
      std::vector<long> counts;
      for (const std::string& call : progress.calls) {
        const std::size_t digits = call.find_first_of("0123456789");
        if (call.rfind("message ", 0) == 0) counts.push_back(std::stol(call.substr(digits)));
      }
      ASSERT_EQ(counts.size(), static_cast<std::size_t>(at));
      for (std::size_t i = 0; i < counts.size(); ++i) {
        EXPECT_EQ(counts[i] % 8192, 0) << counts[i];
        if (i > 0) {
          EXPECT_GT(counts[i], counts[i - 1]);
        }
        if (jobs == 1) {
          EXPECT_EQ(counts[i], 8192 * static_cast<long>(i + 1));
        }
      }
    }
  }
}

TEST_F(Surveys, PassOnAFailedAllocationWithTheDisplayClosed) {
  const PieceSet pieces = TablePieces("wide_keys");
  for (const int jobs : {1, 4}) {
    SCOPED_TRACE(jobs);
    RecordingProgress progress;
    progress.fail_at_report = 2;
    SurveyResult r;
    EXPECT_THROW(SurveyPieces(pieces, {10, jobs}, r, progress), std::bad_alloc);
    EXPECT_EQ(progress.Opens(), 1);
    EXPECT_EQ(progress.Closes(), 1);
    EXPECT_TRUE(progress.ClosedLast());
  }
}

}  // namespace
}  // namespace trellan
