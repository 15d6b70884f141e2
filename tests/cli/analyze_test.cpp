// AnalyzeSpace against the plain analysis, and trellan-cli analyze's output.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/board_text.h"
#include "model/layout_file.h"
#include "solver/space_analysis.h"
#include "support/reference_analysis.h"
#include "tests/cli/cli_fixture.h"

namespace trellan::cli {
namespace {

struct Space {
  const char* name;
  BoardParameters board;
  std::initializer_list<std::string> picture;
};

class Analyze : public CliTest {};

TEST_F(Analyze, AgreesWithAPlainExhaustiveSearchInBothMoveForms) {
  const Space spaces[] = {
      {"an open board with one block of each kind", {}, {"TTa.", "TTa.", "bb..", ".c..", "...."}},
      {"a start already at the goal", {}, {"ab..", "ab..", "cc..", ".TT.", ".TT."}},
      // Two empty cells: few sets of free cells, whose moves are worked out once each.
      {"singles around the target", {}, {"TTab", "TTcd", "efgh", "ijkl", "mn.."}},
      {"singles on a narrow board", {3, 5, 1, 5, 0}, {"TTab", "TTcd", "efgh", "ijkl", "m..n"}},
      {"a board on which no piece moves", {}, {"aTTb", "cTTd", "efgh", "ijkl", "mnop"}},
      {"other shapes: a 3x1 bar and a 2x2 block", {}, {"TTaa", "TTaa", "bbb.", "c...", "...."}},
      // Steps out of column 4 and row 5 cannot be taken back on a 3 x 4 board; so the target,
      // which starts at the goal, never comes back once it has left.
      {"a 3 x 4 board with pieces outside it",
       {3, 4, 3, 2, 0},
       {"..TT", "a.TT", "a..b", "c...", "...d"}},
      {"a narrow board whose goal is reached only one way",
       {3, 5, 1, 5, 0},
       {"TT.a", "TT.a", "b...", "b.cc", "...."}},
  };
  for (const Space& space : spaces) {
    for (const std::uint8_t continuous : {1, 0}) {
      SCOPED_TRACE(std::string(space.name) + (continuous ? ", continuous" : ", one cell"));
      SetBoardParameters(space.board);
      state start = testing::BoardFromTestPicture(space.picture);
      ContinuousMove = continuous;
      const SpaceAnalysis expected = reference::AnalyzeSpace(start);
      SpaceAnalysis got;
      SilentProgress progress;
      ASSERT_TRUE(AnalyzeSpace(start, got, progress, FarthestList::kEvery));
      EXPECT_EQ(got.positions, expected.positions);
      EXPECT_EQ(got.goal_positions, expected.goal_positions);
      EXPECT_EQ(got.moves, expected.moves);
      EXPECT_EQ(got.farthest, expected.farthest);
      EXPECT_EQ(got.farthest_positions, expected.farthest_positions);
      EXPECT_TRUE(got.farthest_example.Equals(expected.farthest_example))
          << testing::Describe(got.farthest_example) << " against "
          << testing::Describe(expected.farthest_example);
      EXPECT_EQ(got.dead_positions, expected.dead_positions);
      EXPECT_EQ(got.farthest_from_start, expected.farthest_from_start);
      EXPECT_EQ(got.farthest_from_start_positions, expected.farthest_from_start_positions);
      EXPECT_EQ(got.distance_counts, expected.distance_counts);
      EXPECT_EQ(got.shortest_solutions.ToString(), expected.shortest_solutions.ToString());
      ASSERT_EQ(got.all_farthest.size(), expected.all_farthest.size());
      for (std::size_t i = 0; i < got.all_farthest.size(); ++i) {
        EXPECT_TRUE(got.all_farthest[i].Equals(expected.all_farthest[i]))
            << i << ": " << testing::Describe(got.all_farthest[i]) << " against "
            << testing::Describe(expected.all_farthest[i]);
      }
      // Counted one by one where there are few enough to walk each.
      const std::optional<std::uint64_t> one_by_one =
          reference::CountShortestSolutionsOneByOne(start, 100'000);
      if (one_by_one) {
        EXPECT_EQ(got.shortest_solutions.ToString(), std::to_string(*one_by_one));
      }
    }
  }
}

TEST_F(Analyze, TheTableCoversDeadPositionsAndUnsolvableSpaces) {
  // The exhaustive search above must meet both kinds of space for the comparison to mean much.
  SetBoardParameters({3, 4, 3, 2, 0});
  state narrow = testing::BoardFromTestPicture({"..TT", "a.TT", "a..b", "c...", "...d"});
  ContinuousMove = 1;
  const SpaceAnalysis one_way = reference::AnalyzeSpace(narrow);
  EXPECT_GT(one_way.dead_positions, 0);
  EXPECT_EQ(one_way.moves, 0);
  SetBoardParameters({});
  const SpaceAnalysis unsolvable = reference::AnalyzeSpace(
      testing::BoardFromTestPicture({"TTaa", "TTaa", "bbb.", "c...", "...."}));
  EXPECT_EQ(unsolvable.farthest, -1);
  EXPECT_GT(unsolvable.positions, 1);
  EXPECT_EQ(unsolvable.dead_positions, unsolvable.positions);
}

TEST_F(Analyze, PrintsOneLinePerFigureAndJson) {
  // A narrow board, so that some positions are dead.
  SetBoardParameters({3, 5, 1, 5, 0});
  const state start = testing::BoardFromTestPicture({"TT.a", "TT.a", "b...", "b.cc", "...."});
  const std::string file = WriteLayout("narrow.tln", start);
  ContinuousMove = 1;
  const SpaceAnalysis a = reference::AnalyzeSpace(start);
  const std::string example = PositionJson(a.farthest_example);
  const CliRun text = Call({"analyze", file});
  EXPECT_EQ(text.status, kExitOk);
  EXPECT_EQ(text.out, "positions: " + std::to_string(a.positions) + "\ngoal_positions: " +
                          std::to_string(a.goal_positions) + "\nmoves: " + std::to_string(a.moves) +
                          "\nfarthest: " + std::to_string(a.farthest) + "\nfarthest_positions: " +
                          std::to_string(a.farthest_positions) + "\nfarthest_example: " + example +
                          "\ndead_positions: " + std::to_string(a.dead_positions) + "\n");
  const CliRun json = Call({"analyze", "--json", file});
  EXPECT_EQ(json.out, "{\"positions\":" + std::to_string(a.positions) +
                          ",\"goal_positions\":" + std::to_string(a.goal_positions) +
                          ",\"moves\":" + std::to_string(a.moves) +
                          ",\"farthest\":" + std::to_string(a.farthest) +
                          ",\"farthest_positions\":" + std::to_string(a.farthest_positions) +
                          ",\"farthest_example\":" + example +
                          ",\"dead_positions\":" + std::to_string(a.dead_positions) + "}\n");
}

TEST_F(Analyze, StepCountsOneCellMovesAndAnUnsolvableSpaceExitsWithOne) {
  const CliRun step = Call({"analyze", "--step", "--json", Sample("classic.tln")});
  EXPECT_EQ(step.status, kExitOk);
  EXPECT_NE(step.out.find("\"moves\":116,"), std::string::npos) << step.out;

  const std::string boxed = WriteStuckLayout();
  const std::string saved = (TestFolder() / "none.tln").string();
  std::filesystem::remove(saved);
  const CliRun run = Call({"analyze", "--json", "--save-farthest", saved, boxed});
  EXPECT_EQ(run.status, kExitUnsolved);
  EXPECT_EQ(run.err, "trellan-cli: " + saved + ": not written: no position reaches a goal\n");
  EXPECT_FALSE(std::filesystem::exists(saved));
  EXPECT_NE(run.out.find("\"moves\":-1,\"farthest\":-1,\"farthest_positions\":0,"
                         "\"farthest_example\":null,"),
            std::string::npos)
      << run.out;
}

TEST_F(Analyze, SaveFarthestWritesTheExampleWithTheSameBoard) {
  SetBoardParameters({3, 5, 1, 5, 0});
  const state layout = testing::BoardFromTestPicture({"TT.a", "TT.a", "b...", "b.cc", "...."});
  const std::string file = WriteLayout("narrow.tln", layout);
  const std::string saved = (TestFolder() / "far.tln").string();
  std::filesystem::remove(saved);
  const CliRun run = Call({"analyze", "--save-farthest", saved, file});
  ASSERT_EQ(run.status, kExitOk) << run.err;

  ContinuousMove = 1;
  const SpaceAnalysis a = reference::AnalyzeSpace(layout);
  LoadedPuzzle puzzle;
  std::string error;
  SetBoardParameters({});
  ASSERT_TRUE(LoadPuzzle(saved, puzzle, error)) << error;
  EXPECT_EQ(CurrentBoardParameters(), (BoardParameters{3, 5, 1, 5, 3}));
  EXPECT_TRUE(puzzle.has_target);
  EXPECT_TRUE(puzzle.layout.Equals(a.farthest_example)) << testing::Describe(puzzle.layout);

  const CliRun two = Call({"analyze", "--save-farthest", saved, file, file});
  EXPECT_EQ(two.status, kExitUsage);
  EXPECT_EQ(two.err.substr(0, two.err.find('\n')), "trellan-cli: --save-farthest takes one FILE");
}

}  // namespace
}  // namespace trellan::cli
