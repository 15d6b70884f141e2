// trellan-cli make: pictures read into layout files, show and make as a round trip, errors.
#include <gtest/gtest.h>

#include <filesystem>

#include "model/layout_file.h"
#include "support/random_layouts.h"
#include "tests/cli/cli_fixture.h"

namespace trellan::cli {
namespace {

// Drives the make command through Call, which hands back the exit status, standard output and
// standard error of one run. Pictures reach it from show's output, from literal text on standard
// input or from a file, and the results are compared with exact layout bytes or exact messages.
// Loading a layout also sets process-wide board parameters, so a test that inspects the board
// resets them between two loads. Where a run must not write, the tests look at what is left on
// disk.
class Make : public CliTest {
 protected:
  // Removes what an earlier run left under this name, so a file found there later was written by
  // the run under test. Removing a name that does not exist is no error.
  static std::string OutPath(const char* name) {
    const auto path = TestFolder() / name;
    std::filesystem::remove(path);
    return path.string();
  }
};

TEST_F(Make, ShowThenMakeGivesBackTheBoardAndTheCanonicalPosition) {
  struct Case {
    const char* name;
    BoardParameters board;
    // Layout bytes: width, height, goal column, goal row, number of blocks, then the target and
    // each block as top, bottom, left, right. A target of four zeros means none. The board bytes
    // are signed, so 0xfe is a width of -2. An empty vector selects the classic sample instead.
    std::vector<std::uint8_t> file;
  } cases[] = {
      {"the classic layout", {}, {}},
      {"the worked example with its blocks out of order",
       {},
       {4, 5, 2, 5, 4, 1, 2, 2, 3, 1, 2, 1, 1, 3, 3, 2, 3, 5, 5, 1, 1, 5, 5, 4, 4}},
      {"other shapes beside the kinds: a 2x2 block and a 1x3 column",
       {},
       {4, 5, 2, 5, 5, 1, 2, 1, 2, 1, 1, 3, 4, 2, 3, 3, 4, 3, 5, 1, 1, 4, 5, 2, 2, 5, 5, 4, 4}},
      {"an empty board", {}, {4, 5, 2, 5, 0, 0, 0, 0, 0}},
      {"blocks without a target", {}, {4, 5, 2, 5, 2, 0, 0, 0, 0, 1, 1, 1, 2, 5, 5, 4, 4}},
      {"a narrow board with an odd goal", {}, {3, 4, 1, 2, 1, 1, 2, 1, 2, 3, 4, 3, 3}},
      {"a board of negative width", {}, {0xfe, 5, 9, 0x80, 0, 2, 3, 2, 3}},
  };
  const std::string made = OutPath("made.tln");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file =
        c.file.empty() ? Sample("classic.tln") : WriteFile("round_trip.tln", c.file);
    LoadedPuzzle before;
    std::string error;
    ASSERT_TRUE(LoadPuzzle(file, before, error)) << error;
    const BoardParameters board = CurrentBoardParameters();
    // A picture holds no slot order, so make can only give back sorted blocks; the input is sorted
    // to match.
    before.layout.SortBlocks();

    const CliRun shown = Call({"show", file});
    ASSERT_EQ(shown.status, kExitOk);
    // The lone dash makes standard input the picture, here show's output unchanged. With -o the
    // layout goes to the file, so standard output must stay empty.
    const CliRun run = Call({"make", "-o", made, "-"}, {}, shown.out);
    ASSERT_EQ(run.status, kExitOk) << run.err << shown.out;
    EXPECT_EQ(run.out, "");

    // Back to the default board, so the parameters checked after the load can only have come from
    // the made file.
    SetBoardParameters({});
    LoadedPuzzle after;
    ASSERT_TRUE(LoadPuzzle(made, after, error)) << error;
    EXPECT_EQ(CurrentBoardParameters(), board);
    EXPECT_EQ(after.has_target, before.has_target);
    if (before.has_target) {
      EXPECT_EQ(after.layout.target, before.layout.target);
    }
    for (int i = 0; i < BlockCount; ++i) EXPECT_EQ(after.layout.blocks[i], before.layout.blocks[i]);
  }
}

// Every kind of file the reader accepts, from a seed: odd boards, other shapes, no target.
TEST_F(Make, RandomLayoutsComeBackFromTheirPictures) {
  const std::uint64_t seed = testing::RandomRunSeed();
  testing::RandomLayouts random(seed);
  for (int n = 0; n < testing::RandomRunLength(1000); ++n) {
    const std::vector<std::uint8_t> bytes = random.Next();
    SCOPED_TRACE("layout " + std::to_string(n) + " of TRELLAN_SEED=" + std::to_string(seed) + ": " +
                 testing::HexBytes(bytes));
    const ReadResult read = ReadPuzzleFile(bytes);
    ASSERT_NE(read.outcome, ReadOutcome::kRefused);
    const bool has_target = read.outcome == ReadOutcome::kLoadedWithTarget;
    state layout;
    ApplyPuzzleFile(read.file, layout);
    layout.SortBlocks();
    // The writer takes no board argument: it uses the shared parameters that applying the file has
    // just set. The result is the expected output, made without going through a picture.
    const std::vector<std::uint8_t> expected = WritePuzzleFile(layout, has_target);

    const CliRun shown = Call({"show", WriteFile("random.tln", bytes)});
    ASSERT_EQ(shown.status, kExitOk) << shown.err;
    const CliRun made = Call({"make"}, {}, shown.out);
    ASSERT_EQ(made.status, kExitOk) << made.err << shown.out;
    // Built from an iterator pair, the string keeps zero bytes, such as those of a missing target.
    ASSERT_EQ(made.out, std::string(expected.begin(), expected.end())) << shown.out;
  }
}

TEST_F(Make, ReadsABarePictureWithDefaultsAndWritesToStandardOutput) {
  const CliRun run = Call({"make"}, {}, "\n.TT.\nVTTS\nV...\n.HH.\n...a\n\n");
  EXPECT_EQ(run.status, kExitOk) << run.err;
  // Without a header the board is 4 by 5 with the goal at column 2, row 5, and the blank lines
  // around the picture are not rows. The target covers rows 1 to 2 and columns 2 to 3, hence 1, 2,
  // 2, 3. The S at row 2, column 4 (2, 2, 4, 4) comes before the V pair in column 1 (2, 3, 1, 1),
  // so canonical order is not left to right within a row.
  const std::vector<std::uint8_t> bytes = {4, 5, 2, 5, 4, 1, 2, 2, 3, 2, 2, 4, 4,
                                           2, 3, 1, 1, 4, 4, 2, 3, 5, 5, 4, 4};
  EXPECT_EQ(run.out, std::string(bytes.begin(), bytes.end()));
}

TEST_F(Make, RefusesWhatItCannotReadNamingTheRowAndColumnAndWritesNothing) {
  struct Case {
    const char* name;
    // Rows and columns in the messages count from 1, and frame lines are not rows. A bad shape is
    // placed at its first cell in reading order: '.a..' over 'aa..' gives row 1, column 2, though
    // the shape reaches column 1. A short row is placed at its first missing cell, so '..' gives
    // column 3.
    std::string picture;
    std::string error;
  } cases[] = {
      {"an unreadable header", "width 4, height five\n....\n....\n....\n....\n....\n",
       "header: expected \"width W, height H, goal column C, goal row R\", each a number"},
      {"a board larger than the grid",
       "width 5, height 5, goal column 2, goal row 5\n....\n....\n....\n....\n....\n",
       "header: the board is at most 4 wide and 5 high"},
      {"a header after the board", "....\nwidth 4, height 5, goal column 2, goal row 5\n",
       "header: it must come before the board"},
      {"a row whose frame is open", "|....\n",
       "row 1, column 5: the row's frame is not closed by '|'"},
      {"a sixth row", "....\n....\n....\n....\n....\n....\n",
       "row 6, column 1: the board has only 5 rows"},
      {"a fifth column", "....\n.....\n", "row 2, column 5: the board has only 4 columns"},
      {"a short row", "....\n..\n", "row 2, column 3: missing cell; a row has 4 cells"},
      {"a missing row", "....\n....\n....\n", "row 4, column 1: missing row; the board has 5 rows"},
      {"an unknown character", "....\n..#.\n....\n....\n....\n",
       "row 2, column 3: '#' is neither a block letter nor '.'"},
      {"an H without a partner", "....\n.H.H\n....\n....\n....\n",
       "row 2, column 2: this H has no H to its right to pair with"},
      {"a V without a partner", "....\n....\n....\n....\n..V.\n",
       "row 5, column 3: this V has no V below it to pair with"},
      {"a letter that is no rectangle", ".a..\naa..\n....\n....\n....\n",
       "row 1, column 2: the cells marked 'a' do not form one rectangle"},
      {"a target of the wrong size", "TTT.\nTTT.\n....\n....\n....\n",
       "row 1, column 1: the T cells do not form one 2x2 target"},
      {"a frame of box-drawing characters", "┌────┐\n│VTTV│\n",
       "row 1, column 1: '┌' is a box-drawing character; the frame is drawn with '+', '-' and '|'"},
      {"box-drawing sides", "+----+\n|VTTV|\n│VTTV│\n",
       "row 2, column 1: '│' is a box-drawing character; the frame is drawn with '+', '-' and '|'"},
      {"columns counted in characters, not bytes", "....\n.éTT\n",
       "row 2, column 2: 'é' is neither a block letter nor '.'"},
      {"a byte that is no character", "....\n...\xff\n",
       "row 2, column 4: byte 0xff is neither a block letter nor '.'"},
      {"an indented picture", "  +----+\n  |VTTV|\n",
       "row 1, column 1: the line is indented; the picture starts at each line's first column"},
      {"lines ended by CR alone", "VTTV\rVTTV\rVHHV\rVSSV\rS..S\r",
       "its lines end in a carriage return alone; end them with a line feed (or CR LF)"},
  };
  const std::string out = OutPath("refused.tln");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The braces copy the text byte by byte, so 0xff reaches the file as it is. From here on
    // `picture` is the file's path, which the message must repeat, and `c.picture` its text.
    const std::string picture = WriteFile("picture.txt", {c.picture.begin(), c.picture.end()});
    const CliRun run = Call({"make", "-o", out, picture});
    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_EQ(run.err, "trellan-cli: " + picture + ": " + c.error + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

TEST_F(Make, APictureWithoutTargetIsMadeWithAWarning) {
  const CliRun run = Call({"make"}, {}, "....\n.tt.\n.tt.\n....\n....\n");
  EXPECT_EQ(run.status, kExitOk);
  // Lower-case letters mark an ordinary block, so the target stays four zeros and the one block is
  // 2, 3, 2, 3.
  const std::vector<std::uint8_t> bytes = {4, 5, 2, 5, 1, 0, 0, 0, 0, 2, 3, 2, 3};
  EXPECT_EQ(run.out, std::string(bytes.begin(), bytes.end()));
  EXPECT_EQ(run.err,
            "trellan-cli: standard input: warning: no target placed; its four cells are marked "
            "'T' (upper case)\n");
}

// By its own name, through a link, or as the layout that analyze explores.
TEST_F(Make, NoCommandWritesOverItsOwnInput) {
  const std::string text = ".TT.\n.TT.\n....\n....\n....\n";
  const std::string picture = WriteFile("own.txt", {text.begin(), text.end()});
  const std::string link = (TestFolder() / "link.txt").string();
  std::filesystem::remove(link);
  // The link gives the input a second name, so comparing the two names as text would not find the
  // clash.
  std::filesystem::create_symlink(picture, link);
  const std::string layout = Sample("classic.tln");
  const std::string copy = (TestFolder() / "classic.tln").string();
  // A run that did overwrite its input would damage only this copy, not the shared sample.
  std::filesystem::copy_file(layout, copy, std::filesystem::copy_options::overwrite_existing);
  const struct {
    std::vector<std::string> args;
    std::string output;
  } cases[] = {
      {{"make", "-o", picture, picture}, picture},
      {{"make", "-o", link, picture}, link},
      {{"analyze", "--save-farthest", copy, copy}, copy},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.output);
    // This follows links, so for the link it is the time of the picture behind it.
    const auto before = std::filesystem::last_write_time(c.output);
    const CliRun run = Call(c.args);
    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_EQ(run.err,
              "trellan-cli: " + c.output + ": is also the input; give another output file\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(std::filesystem::last_write_time(c.output), before);
  }
  // Five rows of four cells and a line end make 25 bytes. The sizes back up the times, which could
  // stay equal after a very quick rewrite.
  EXPECT_EQ(std::filesystem::file_size(picture), 25u);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(std::filesystem::file_size(copy), std::filesystem::file_size(layout));
}

TEST_F(Make, AFileThatCannotBeReadOrWrittenIsAnErrorAndTheOldFileStays) {
  const CliRun missing = Call({"make", "/nonexistent/picture.txt"});
  EXPECT_EQ(missing.status, kExitUsage);
  EXPECT_EQ(missing.err, "trellan-cli: /nonexistent/picture.txt: No such file or directory\n");

  const std::string endless = WriteFile("endless.txt", std::vector<std::uint8_t>(1 << 17, '.'));
  const CliRun long_picture = Call({"make", endless});
  EXPECT_EQ(long_picture.status, kExitUsage);
  EXPECT_EQ(long_picture.err, "trellan-cli: " + endless + ": longer than any picture of a board\n");

  const std::string kept = WriteFile("kept.tln", {4, 5, 2, 5, 0, 0, 0, 0, 0});
  // The first row has only two cells, so the picture is refused; the old file must keep its 9
  // bytes, which shows that it was not emptied first.
  const CliRun bad = Call({"make", "-o", kept}, {}, "TT\n");
  EXPECT_EQ(bad.status, kExitUsage);
  EXPECT_EQ(std::filesystem::file_size(kept), 9u);
  // The picture is a good one, so only the missing folder can make this run fail.
  const CliRun no_dir =
      Call({"make", "-o", "/nonexistent/out.tln"}, {}, ".TT.\n.TT.\n....\n....\n....\n");
  EXPECT_EQ(no_dir.status, kExitUsage);
  EXPECT_EQ(no_dir.err, "trellan-cli: /nonexistent/out.tln: No such file or directory\n");
}

}  // namespace
}  // namespace trellan::cli
