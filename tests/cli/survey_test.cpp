// SurveyPieces against the plain survey, and trellan-cli survey's output, answers and files.
#include "solver/survey.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "model/layout_file.h"
#include "support/random_layouts.h"
#include "support/reference_survey.h"
#include "tests/cli/cli_fixture.h"

namespace trellan::cli {
namespace {

// One piece set on one board: the target and `blocks`, as width x height.
struct PiecesOnBoard {
  BoardParameters board;
  std::vector<reference::Shape> blocks;
};

std::string Describe(const PiecesOnBoard& c, std::uint8_t continuous, int jobs) {
  std::string text = std::to_string(c.board.width) + " x " + std::to_string(c.board.height) +
                     " board, goal column " + std::to_string(c.board.goal_column) + " row " +
                     std::to_string(c.board.goal_row) + (continuous ? ", sliding" : ", one cell") +
                     ", " + std::to_string(jobs) + " jobs; the target";
  for (const reference::Shape& s : c.blocks) {
    text += ", " + std::to_string(s.width) + "x" + std::to_string(s.height);
  }
  return text;
}

// Runs the plain survey of `c` once and SurveyPieces with each of `jobs`, and compares what the
// outcome says is filled: every figure when done, the counts of positions and classes when no
// goal can be reached, nothing more when nothing fits.
void ExpectSameSurvey(const PiecesOnBoard& c, std::uint8_t continuous,
                      std::initializer_list<int> jobs, int top) {
  SetBoardParameters(c.board);
  ContinuousMove = continuous;
  const reference::SurveyFigures want = reference::Survey(c.blocks, top);
  PieceSet pieces;
  for (const reference::Shape& s : c.blocks) {
    pieces.blocks.push_back(
        {static_cast<std::int8_t>(s.width), static_cast<std::int8_t>(s.height)});
  }
  for (const int threads : jobs) {
    SCOPED_TRACE(Describe(c, continuous, threads) + ", top " + std::to_string(top));
    SurveyResult got;
    SilentProgress progress;
    const SurveyOutcome outcome =
        SurveyPieces(pieces, {.top = top, .jobs = threads}, got, progress);
    if (want.positions == 0) {
      EXPECT_EQ(outcome, SurveyOutcome::kDoesNotFit);
      continue;
    }
    if (want.goal_positions == 0) {
      EXPECT_EQ(outcome, SurveyOutcome::kNoGoalPosition);
      EXPECT_EQ(got.positions, want.positions);
      EXPECT_EQ(got.components, want.components);
      continue;
    }
    ASSERT_EQ(outcome, SurveyOutcome::kDone);
    EXPECT_EQ(got.positions, want.positions);
    EXPECT_EQ(got.goal_positions, want.goal_positions);
    EXPECT_EQ(got.solvable_positions, want.solvable_positions);
    EXPECT_EQ(got.components, want.components);
    EXPECT_EQ(got.hardest, want.hardest);
    EXPECT_EQ(got.hardest_positions, want.hardest_positions);
    EXPECT_EQ(got.distance_counts, want.distance_counts);
    ASSERT_EQ(got.top.size(), want.top.size());
    for (std::size_t i = 0; i < want.top.size(); ++i) {
      EXPECT_EQ(got.top[i].moves, want.top[i].moves) << "listed position " << i;
      EXPECT_TRUE(got.top[i].position.Equals(want.top[i].position))
          << "listed position " << i << ": " << testing::Describe(got.top[i].position)
          << " against " << testing::Describe(want.top[i].position);
    }
  }
}

class Survey : public CliTest {};

TEST_F(Survey, ThePlainSurveyCountsWhatCanBeCountedByHand) {
  // The target alone on the usual board: 3 columns by 4 rows of places, one of them the goal.
  // One cell a move, a place needs as many moves as it is cells away from the goal; a slide
  // takes the target anywhere at once.
  SetBoardParameters({});
  ContinuousMove = 0;
  const reference::SurveyFigures step = reference::Survey({}, 2);
  EXPECT_EQ(step.positions, 12);
  EXPECT_EQ(step.goal_positions, 1);
  EXPECT_EQ(step.components, 1);
  EXPECT_EQ(step.hardest, 4);
  EXPECT_EQ(step.distance_counts, (std::vector<std::int64_t>{1, 3, 3, 3, 2}));
  ASSERT_EQ(step.top.size(), 2u);
  EXPECT_EQ(step.top[0].position.target, (Block{1, 2, 1, 2}));
  EXPECT_EQ(step.top[1].position.target, (Block{1, 2, 3, 4}));
  ContinuousMove = 1;
  EXPECT_EQ(reference::Survey({}, 0).distance_counts, (std::vector<std::int64_t>{1, 11}));

  // Two 2x2 blocks on a 2 x 4 board stand one above the other, each way round once, and
  // neither can move: two positions, two classes, the one with the target below solved.
  SetBoardParameters({2, 4, 1, 4, 0});
  const reference::SurveyFigures stuck = reference::Survey({{2, 2}}, 5);
  EXPECT_EQ(stuck.positions, 2);
  EXPECT_EQ(stuck.components, 2);
  EXPECT_EQ(stuck.solvable_positions, 1);
  EXPECT_EQ(stuck.hardest, 0);
  EXPECT_EQ(stuck.top.size(), 1u);

  // Six 1x1 blocks that are all alike on a 2 x 4 board beside nothing but the target: the
  // target's 3 places times C(4, 6) ways is none.
  EXPECT_EQ(reference::Survey(std::vector<reference::Shape>(6, {1, 1}), 1).positions, 0);
}

TEST_F(Survey, AgreesWithThePlainSurveyInBothMoveForms) {
  const PiecesOnBoard cases[] = {
      {{}, {{1, 1}, {1, 1}, {1, 1}, {1, 1}}},
      {{}, {{2, 1}, {1, 2}, {1, 1}, {1, 1}}},
      {{}, {{2, 1}, {2, 1}, {1, 2}, {1, 1}}},
      // Other rectangles: a second 2x2 block, 3-long bars, a 2x3 block.
      {{}, {{2, 2}, {1, 1}, {1, 1}}},
      {{}, {{3, 1}, {1, 3}, {1, 1}}},
      {{}, {{2, 3}, {1, 1}, {1, 1}, {1, 1}}},
      // The classic layout's pieces: many classes, some without a goal position.
      {{}, {{1, 2}, {1, 2}, {1, 2}, {1, 2}, {2, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}}},
      // Other boards, and goals other than the usual one.
      {{3, 5, 1, 5, 0}, {{1, 2}, {1, 1}, {1, 1}, {1, 1}}},
      {{3, 4, 2, 3, 0}, {{2, 1}, {1, 1}, {1, 1}}},
      {{4, 4, 3, 2, 0}, {{1, 2}, {1, 2}, {1, 1}, {1, 1}}},
      {{2, 5, 1, 5, 0}, {{1, 1}, {1, 1}, {2, 1}}},
      // Crowded: two cells left free, so many positions cannot move at all.
      {{4, 3, 2, 3, 0}, {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {2, 1}}},
      // The target alone.
      {{}, {}},
      // No goal position: the goal off the board, or where the target cannot stand.
      {{4, 5, 2, 6, 0}, {{1, 1}, {1, 1}}},
      {{4, 5, 4, 5, 0}, {{2, 1}}},
      {{4, 5, 2, 1, 0}, {{1, 1}}},
      // Nothing fits: too many cells, a block longer than the board, a board too narrow for
      // the target.
      {{3, 3, 2, 3, 0}, {{1, 2}, {1, 2}, {1, 1}, {1, 1}}},
      {{4, 3, 2, 3, 0}, {{1, 4}}},
      {{1, 5, 1, 5, 0}, {}},
  };
  for (const PiecesOnBoard& c : cases) {
    for (const std::uint8_t continuous : {1, 0}) {
      ExpectSameSurvey(c, continuous, {1, 3}, 7);
    }
  }
  // A list longer than the solvable positions holds all of them; an empty one none.
  ExpectSameSurvey({{4, 4, 3, 2, 0}, {{1, 2}, {1, 2}, {1, 1}, {1, 1}}}, 1, {1}, 1000000);
  ExpectSameSurvey({{}, {{1, 1}, {1, 1}, {1, 1}, {1, 1}}}, 0, {2}, 0);
}

// Boards from 1 x 1 to 4 x 5, mostly room for the target; goals mostly where the target can
// stand; up to five blocks of the usual shapes and others, mostly leaving a cell free.
PiecesOnBoard RandomPieces(std::mt19937_64& rng) {
  auto uniform = [&](int low, int high) { return std::uniform_int_distribution(low, high)(rng); };
  PiecesOnBoard c;
  const bool roomy = uniform(0, 9) < 9;
  c.board.width = static_cast<std::int8_t>(uniform(roomy ? 2 : 1, 4));
  c.board.height = static_cast<std::int8_t>(uniform(roomy ? 2 : 1, 5));
  const bool goal_on_board = uniform(0, 9) < 8 && c.board.width >= 2 && c.board.height >= 2;
  c.board.goal_column =
      static_cast<std::int8_t>(goal_on_board ? uniform(1, c.board.width - 1) : uniform(0, 5));
  c.board.goal_row =
      static_cast<std::int8_t>(goal_on_board ? uniform(2, c.board.height) : uniform(0, 6));
  static const reference::Shape kShapes[] = {{1, 1}, {1, 1}, {1, 1}, {2, 1}, {1, 2},
                                             {2, 1}, {1, 2}, {2, 2}, {3, 1}, {1, 3}};
  const bool crowded = uniform(0, 9) == 0;
  int free_cells = c.board.width * c.board.height - 4;
  for (int tries = uniform(0, 5); tries > 0; --tries) {
    const reference::Shape shape = kShapes[uniform(0, std::size(kShapes) - 1)];
    if (!crowded && shape.width * shape.height >= free_cells) continue;
    free_cells -= shape.width * shape.height;
    c.blocks.push_back(shape);
  }
  return c;
}

TEST_F(Survey, AgreesWithThePlainSurveyOnRandomPieceSets) {
  const std::uint64_t seed = testing::RandomRunSeed();
  const int sets = testing::RandomRunLength(100);
  std::cout << "random piece sets: TRELLAN_SEED=" << seed << ", " << sets << " sets\n";
  std::mt19937_64 rng(seed);
  for (int n = 0; n < sets; ++n) {
    SCOPED_TRACE("set " + std::to_string(n) + " of TRELLAN_SEED=" + std::to_string(seed));
    const PiecesOnBoard c = RandomPieces(rng);
    const std::uint8_t continuous = static_cast<std::uint8_t>(rng() % 2);
    const int jobs = static_cast<int>(1 + rng() % 4);
    ExpectSameSurvey(c, continuous, {jobs}, static_cast<int>(rng() % 12));
    if (HasFailure()) return;
  }
}

// The target and one 1x1 block on a 3 x 3 board whose goal is the two middle columns below:
// 4 places of the target times 5 cells left, one place of the target at the goal.
constexpr BoardParameters kSmallBoard{3, 3, 2, 3, 1};

std::string WriteSmall(const std::string& name, std::initializer_list<std::string> picture) {
  SetBoardParameters(kSmallBoard);
  const std::string path = (TestFolder() / name).string();
  const std::vector<std::uint8_t> bytes =
      WritePuzzleFile(testing::BoardFromTestPicture(picture), true);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return path;
}

TEST_F(Survey, PrintsTheFiguresThenTheHardestPositionsThenTheDistances) {
  const std::string file = WriteSmall("small.tln", {"TTa", "TT.", "..."});
  const CliRun text = Call({"survey", "--top", "3", file});
  EXPECT_EQ(text.status, kExitOk) << text.err;
  EXPECT_EQ(text.err, "");
  EXPECT_EQ(text.out,
            "positions: 20\n"
            "goal_positions: 5\n"
            "solvable_positions: 20\n"
            "components: 1\n"
            "hardest: 2\n"
            "hardest_positions: 7\n"
            "top 3, each with the moves it needs:\n"
            "1. 2    2. 2    3. 2\n"
            "+----+  +----+  +----+\n"
            "|TT..|  |TT..|  |TT..|\n"
            "|TTS.|  |TT..|  |TT..|\n"
            "|....|  |.S..|  |..S.|\n"
            "|....|  |....|  |....|\n"
            "|....|  |....|  |....|\n"
            "+-  -+  +-  -+  +-  -+\n"
            "distance_counts (moves: positions):\n"
            "  0: 5\n"
            "  1: 8\n"
            "  2: 7\n");

  const CliRun json = Call({"survey", "--json", "--top", "2", file});
  EXPECT_EQ(json.status, kExitOk);
  EXPECT_EQ(json.out,
            "{\"positions\":20,\"goal_positions\":5,\"solvable_positions\":20,\"components\":1,"
            "\"hardest\":2,\"hardest_positions\":7,\"top\":[{\"moves\":2,\"position\":[[1,2,1,2],"
            "[2,2,3,3]]},{\"moves\":2,\"position\":[[1,2,1,2],[3,3,2,2]]}],"
            "\"distance_counts\":[5,8,7]}\n");

  // One cell a move: the single block in the goal's way costs more.
  const CliRun step = Call({"survey", "--step", "--json", "--top", "1", file});
  EXPECT_NE(step.out.find("\"hardest\":4,\"hardest_positions\":1,\"top\":[{\"moves\":4,"
                          "\"position\":[[1,2,1,2],[3,3,3,3]]}],\"distance_counts\":[5,6,4,4,1]}"),
            std::string::npos)
      << step.out;
}

TEST_F(Survey, ManyFilesGiveALineOrARowEach) {
  const std::string file = WriteSmall("small.tln", {"TTa", "TT.", "..."});
  const CliRun lines = Call({"survey", file, file});
  EXPECT_EQ(lines.status, kExitOk);
  const std::string line =
      file + ": 20 positions, 5 at the goal, 20 solvable, 1 component, hardest 2 (7 positions)\n";
  EXPECT_EQ(lines.out, line + line);
  const CliRun table = Call({"survey", "--table", file});
  EXPECT_EQ(table.out,
            "file\tpositions\tgoal_positions\tsolvable_positions\tcomponents\thardest\t"
            "hardest_positions\n" +
                file + "\t20\t5\t20\t1\t2\t7\n");
}

TEST_F(Survey, TheStartDoesNotMatterOnlyThePieces) {
  const std::string elsewhere = WriteSmall("elsewhere.tln", {"TTa", "TT.", "..."});
  const std::string at_goal = WriteSmall("at_goal.tln", {"a..", ".TT", ".TT"});
  const CliRun from_elsewhere = Call({"survey", "--json", elsewhere});
  const CliRun from_goal = Call({"survey", "--json", at_goal});
  EXPECT_EQ(from_goal.status, kExitOk);
  EXPECT_EQ(from_goal.out, from_elsewhere.out);
}

struct Answer {
  const char* name;
  BoardParameters board;
  std::initializer_list<std::string> picture;
  // After "survey"; FILE stands for the layout's file.
  std::vector<std::string> args;
  int status;
  // What standard error says after "trellan-cli: FILE: ", or the first line of a usage error.
  std::string says;
  std::string out;
};

TEST_F(Survey, PiecesWithNothingToSolveAndBadOptionsGetAClearAnswer) {
  const Answer answers[] = {
      {"pieces that cannot stand on the board together",
       {3, 3, 2, 3, 4},
       {"TTa.", "TTab", "cd.b"},
       {"--json", "FILE"},
       kExitUnsolved,
       "the pieces do not fit on the board together",
       "{\"positions\":0,\"goal_positions\":0,\"solvable_positions\":0,\"components\":0,"
       "\"hardest\":-1,\"hardest_positions\":0,\"top\":[],\"distance_counts\":[]}\n"},
      {"a goal where the target cannot stand",
       {4, 5, 4, 5, 1},
       {"TTa", "TT."},
       {"FILE"},
       kExitUnsolved,
       "no position of these pieces has the target at the goal",
       "positions: 192\ngoal_positions: 0\nsolvable_positions: 0\ncomponents: 1\nhardest: -1\n"
       "hardest_positions: 0\ndistance_counts (moves: positions):\n"},
      {"a goal off the board, in a table",
       {4, 5, 2, 6, 1},
       {"TTa", "TT."},
       {"--table", "FILE"},
       kExitUnsolved,
       "no position of these pieces has the target at the goal",
       "file\tpositions\tgoal_positions\tsolvable_positions\tcomponents\thardest\t"
       "hardest_positions\nFILE\t192\t0\t0\t1\t-1\t0\n"},
      {"a layout without its target", {}, {"a"}, {"FILE"}, kExitUsage, "no target placed", ""},
      {"a list of a negative length",
       {},
       {"TT", "TT"},
       {"--top", "-1", "FILE"},
       kExitUsage,
       "trellan-cli: --top needs a whole number, 0 or more",
       ""},
      {"a list of no length",
       {},
       {"TT", "TT"},
       {"--top", "ten", "FILE"},
       kExitUsage,
       "trellan-cli: --top needs a whole number, 0 or more",
       ""},
      {"a list length not given",
       {},
       {"TT", "TT"},
       {"--top"},
       kExitUsage,
       "trellan-cli: --top needs a whole number, 0 or more",
       ""},
      {"a folder not given",
       {},
       {"TT", "TT"},
       {"--save-hardest"},
       kExitUsage,
       "trellan-cli: --save-hardest needs a folder name",
       ""},
  };
  for (const Answer& a : answers) {
    SCOPED_TRACE(a.name);
    SetBoardParameters(a.board);
    const state layout = testing::BoardFromTestPicture(a.picture);
    const bool has_target = layout.target.top != 0;
    const std::string file = WriteFile("layout.tln", WritePuzzleFile(layout, has_target));
    std::vector<std::string> args{"survey"};
    for (const std::string& arg : a.args) args.push_back(arg == "FILE" ? file : arg);
    const CliRun run = Call(args);
    EXPECT_EQ(run.status, a.status);
    if (a.says.starts_with("trellan-cli: ")) {
      EXPECT_EQ(run.err.substr(0, run.err.find('\n')), a.says);
    } else {
      EXPECT_EQ(run.err, "trellan-cli: " + file + ": " + a.says + "\n");
    }
    std::string out = a.out;
    if (const std::size_t at = out.find("FILE"); at != std::string::npos) out.replace(at, 4, file);
    EXPECT_EQ(run.out, out);
  }
}

// Reads the layout file at `path` as the program would; fails the test when it is refused.
LoadedPuzzle Reload(const std::filesystem::path& path) {
  LoadedPuzzle puzzle;
  std::string error;
  EXPECT_TRUE(LoadPuzzle(path.string(), puzzle, error)) << path << ": " << error;
  return puzzle;
}

TEST_F(Survey, SaveHardestWritesTheListedPositionsAsLayoutsOnTheSameBoard) {
  const std::string file = WriteSmall("small.tln", {"TTa", "TT.", "..."});
  ContinuousMove = 1;
  const reference::SurveyFigures want = reference::Survey({{1, 1}}, 3);
  const std::filesystem::path folder = TestFolder() / "hardest";
  std::filesystem::create_directory(folder);
  // What lies in the folder already: a file the run replaces, a link it replaces without
  // writing through, a file beyond the list that it leaves alone.
  const std::filesystem::path kept = TestFolder() / "kept.tln";
  WriteFile("kept.tln", {1, 2, 3});
  WriteFile("hardest/hardest-001.tln", {9, 9, 9});
  std::filesystem::create_symlink(kept, folder / "hardest-002.tln");
  WriteFile("hardest/hardest-004.tln", {4, 4, 4});

  const CliRun run = Call({"survey", "--top", "3", "--save-hardest", folder.string(), file});
  ASSERT_EQ(run.status, kExitOk) << run.err;
  SetBoardParameters({});
  for (int i = 0; i < 3; ++i) {
    const std::filesystem::path saved = folder / ("hardest-00" + std::to_string(i + 1) + ".tln");
    SCOPED_TRACE(saved.string());
    EXPECT_FALSE(std::filesystem::is_symlink(saved));
    const LoadedPuzzle puzzle = Reload(saved);
    EXPECT_EQ(CurrentBoardParameters(), kSmallBoard);
    EXPECT_TRUE(puzzle.has_target);
    EXPECT_TRUE(puzzle.layout.Equals(want.top[static_cast<std::size_t>(i)].position))
        << testing::Describe(puzzle.layout);
  }
  EXPECT_EQ(std::filesystem::file_size(kept), 3u);
  EXPECT_EQ(std::filesystem::file_size(folder / "hardest-004.tln"), 3u);

  // A folder that is not there yet is made.
  const std::filesystem::path fresh = TestFolder() / "fresh";
  EXPECT_EQ(Call({"survey", "--top", "1", "--save-hardest", fresh.string(), file}).status, kExitOk);
  EXPECT_TRUE(Reload(fresh / "hardest-001.tln").has_target);
  // A list no longer than the solvable positions; names of three digits for fewer than 1000.
  EXPECT_EQ(Call({"survey", "--top", "1000", "--save-hardest", fresh.string(), file}).status,
            kExitOk);
  EXPECT_TRUE(std::filesystem::exists(fresh / "hardest-020.tln"));
  EXPECT_FALSE(std::filesystem::exists(fresh / "hardest-021.tln"));

  // A thousand names and more take four digits each, so that they still sort in list order.
  SetBoardParameters({});
  const std::string singles =
      WriteLayout("singles.tln", testing::BoardFromTestPicture({"TTab", "TTc."}));
  const std::filesystem::path many = TestFolder() / "many";
  EXPECT_EQ(Call({"survey", "--top", "1000", "--save-hardest", many.string(), singles}).status,
            kExitOk);
  EXPECT_TRUE(std::filesystem::exists(many / "hardest-0001.tln"));
  EXPECT_TRUE(std::filesystem::exists(many / "hardest-1000.tln"));
  EXPECT_FALSE(std::filesystem::exists(many / "hardest-001.tln"));
}

TEST_F(Survey, SaveHardestRefusesWhatItCannotWriteAndKeepsTheInput) {
  const std::string file = WriteSmall("small.tln", {"TTa", "TT.", "..."});
  const std::filesystem::path folder = TestFolder();
  const std::string not_a_folder = WriteFile("plain", {1});
  const std::string missing_parent = (folder / "no" / "such").string();

  const CliRun over_file = Call({"survey", "--save-hardest", not_a_folder, file});
  EXPECT_EQ(over_file.status, kExitUsage);
  EXPECT_EQ(over_file.err, "trellan-cli: " + not_a_folder + ": cannot be made: File exists\n");
  const CliRun deep = Call({"survey", "--save-hardest", missing_parent, file});
  EXPECT_EQ(deep.status, kExitUsage);
  EXPECT_EQ(deep.err,
            "trellan-cli: " + missing_parent + ": cannot be made: No such file or directory\n");
  EXPECT_FALSE(std::filesystem::exists(folder / "no"));

  // The input among the names to write: nothing is written, the input stays as it was.
  const std::filesystem::path input = folder / "hardest-002.tln";
  std::filesystem::copy_file(file, input);
  const CliRun onto_input = Call({"survey", "--save-hardest", folder.string(), input.string()});
  EXPECT_EQ(onto_input.status, kExitUsage);
  EXPECT_EQ(onto_input.err,
            "trellan-cli: " + input.string() + ": is also the input; give another folder\n");
  EXPECT_FALSE(std::filesystem::exists(folder / "hardest-001.tln"));
  EXPECT_EQ(std::filesystem::file_size(input), std::filesystem::file_size(file));

  const CliRun two = Call({"survey", "--save-hardest", folder.string(), file, file});
  EXPECT_EQ(two.status, kExitUsage);
  EXPECT_EQ(two.err.substr(0, two.err.find('\n')), "trellan-cli: --save-hardest takes one FILE");
}

}  // namespace
}  // namespace trellan::cli
