// trellan-cli show and moves: text and JSON output, exit statuses and error lines.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/board_text.h"
#include "cli/terminal_progress.h"
#include "tests/cli/cli_fixture.h"

namespace trellan::cli {
namespace {

using Cli = CliTest;

// The header counts 9 blocks, which are four V, one H and four S; the target T is not among them.
// The gap in the bottom border lies under columns 2 and 3, the two columns a target at goal column
// 2 covers.
TEST_F(Cli, ShowDrawsTheClassicLayoutWithOneLetterPerKind) {
  const CliRun run = Call({"show", Sample("classic.tln")});
  EXPECT_EQ(run.status, kExitOk);
  EXPECT_EQ(run.out,
            "width 4, height 5, goal column 2, goal row 5, 9 blocks, target placed\n"
            "+----+\n"
            "|VTTV|\n"
            "|VTTV|\n"
            "|VHHV|\n"
            "|VSSV|\n"
            "|S..S|\n"
            "+-  -+\n");
  EXPECT_EQ(run.err, "");
}

// A rectangle is written as top row, bottom row, left column, right column, counted from 1 with
// both ends included. So the target [1,2,2,3] fills rows 1 to 2 of columns 2 to 3, and [5,5,4,4]
// is a single block in the bottom right corner. With one file the object carries no "file" key.
TEST_F(Cli, ShowJsonGivesParametersAndTheTargetFirst) {
  const CliRun run = Call({"show", "--json", Sample("example.tln")});
  EXPECT_EQ(run.status, kExitOk);
  EXPECT_EQ(run.out,
            "{\"width\":4,\"height\":5,\"goal_column\":2,\"goal_row\":5,\"has_target\":true,"
            "\"position\":[[1,2,2,3],[1,2,1,1],[3,3,2,3],[5,5,1,1],[5,5,4,4]]}\n");
}

// The bytes of a layout are width, height, goal column, goal row and block count, then four for
// the target and four for each block, in the same order as in the JSON. Here the target fills rows
// 1 to 2 of columns 1 to 2 and the single block stands at row 1, column 3.
TEST_F(Cli, MovesListsSuccessorsInGeneratorOrderInBothForms) {
  // The target alone in the top-left corner, one single block beside it.
  const std::string file = WriteFile("corner.tln", {4, 5, 2, 5, 1, 1, 2, 1, 2, 1, 1, 3, 3});
  // One cell at a time the target can only go down to rows 2 to 3, since the block stands to its
  // right; the block can go right to column 4 or down to row 2. The whole text is compared, so a
  // change in the order of successors fails here.
  const CliRun step = Call({"moves", "--step", "--json", file});
  EXPECT_EQ(step.status, kExitOk);
  EXPECT_EQ(step.out,
            "{\"successors\":[[[2,3,1,2],[1,1,3,3]],[[1,2,1,2],[1,1,4,4]],"
            "[[1,2,1,2],[2,2,3,3]]]}\n");
  // Without --step one move takes a block to any place it can reach, so the target gets from rows
  // 1 to 2 down to rows 4 to 5 at once. Only this successor is looked for.
  const CliRun slide = Call({"moves", "--json", file});
  EXPECT_EQ(slide.status, kExitOk);
  EXPECT_NE(slide.out.find("[[4,5,1,2],[1,1,3,3]]"), std::string::npos) << slide.out;

  // The count in the first text line must agree with the three successors the JSON form lists for
  // the same file.
  const CliRun text = Call({"moves", "--step", file});
  EXPECT_EQ(text.out.substr(0, text.out.find('\n')), "3 positions one move away");
}

// The short file announces one block, which needs 13 bytes, but ends after 7, halfway through the
// target. In the other file the target's four bytes are zero, which means no target: show accepts
// that, while moves has nothing to work from and refuses it.
TEST_F(Cli, BadUsageAndRefusedFilesExitWithStatusTwo) {
  const std::string short_file = WriteFile("short.tln", {4, 5, 2, 5, 1, 1, 2});
  const std::string no_target = WriteFile("no_target.tln", {4, 5, 2, 5, 1, 0, 0, 0, 0, 1, 1, 1, 1});
  struct Case {
    const char* name;
    std::vector<std::string> args;
    // Just the beginning of the error text: more may follow it, and the missing file's entry stops
    // before the reason the system gives.
    std::string err_start;
  } cases[] = {
      {"no command", {}, "trellan-cli: no command given\n"},
      {"unknown command", {"play", "x.tln"}, "trellan-cli: unknown command 'play'\n"},
      {"unknown option",
       {"show", "--step", "x.tln"},
       "trellan-cli: unknown option '--step' for show\n"},
      {"no file", {"moves", "--json"}, "trellan-cli: no FILE given\n"},
      {"two files for moves",
       {"moves", "a.tln", "b.tln"},
       "trellan-cli: more than one FILE given\n"},
      {"short file",
       {"show", short_file},
       "trellan-cli: " + short_file + ": Unexpected file format.\n"},
      {"moves without a target",
       {"moves", no_target},
       "trellan-cli: " + no_target + ": no target placed\n"},
      {"missing file", {"show", "/nonexistent/x.tln"}, "trellan-cli: /nonexistent/x.tln: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun run = Call(c.args);
    EXPECT_EQ(run.status, kExitUsage);
    // A refusal leaves standard output empty, so a script reading it never takes an error for a
    // result.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.substr(0, c.err_start.size()), c.err_start);
  }
}

TEST_F(Cli, HelpAndVersionPrintOnStandardOutput) {
  const CliRun help = Call({"--help"});
  EXPECT_EQ(help.status, kExitOk);
  // Cutting at the first line break compares the synopsis line alone. Had the text no line break,
  // find would give npos and substr the whole text, so the check would fail rather than throw.
  EXPECT_EQ(help.out.substr(0, help.out.find('\n')), "usage: trellan-cli show [--json] FILE...");
  EXPECT_NE(help.out.find("trellan-cli make [-o OUT.tln] [PICTURE_FILE|-]\n"), std::string::npos);
  // Each name is padded to nine characters after an indent of two, so these strings also pin the
  // column where the descriptions begin; a longer command name would shift it.
  for (const char* line : {"\n  show     ", "\n  moves    ", "\n  solve    ", "\n  analyze  ",
                           "\n  make     ", "\nexit status: 0 success"}) {
    EXPECT_NE(help.out.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(help.err, "");
  // Each command's own: its synopsis, what it does, every option it takes.
  const struct {
    const char* command;
    // An option that takes a value is listed together with its placeholder, as the help prints it.
    std::vector<const char*> options;
  } commands[] = {
      {"show", {"--json"}},
      {"moves", {"--step", "--json"}},
      {"solve", {"--optimal", "--quick", "--step", "--moves", "--json", "--table"}},
      {"analyze", {"--step", "--json", "--table", "--save-farthest OUT.tln"}},
      {"make", {"-o OUT.tln"}},
  };
  for (const auto& c : commands) {
    SCOPED_TRACE(c.command);
    const CliRun own = Call({c.command, "--help"});
    EXPECT_EQ(own.status, kExitOk);
    const std::string synopsis = std::string("usage: trellan-cli ") + c.command + " [";
    EXPECT_EQ(own.out.substr(0, synopsis.size()), synopsis);
    for (const char* option : c.options) {
      // The line break and two spaces in front keep a mention inside running text from counting,
      // and the two spaces behind keep a longer option from matching a shorter one. Even the
      // widest option must therefore leave two spaces before its description.
      EXPECT_NE(own.out.find(std::string("\n  ") + option + "  "), std::string::npos) << option;
    }
    EXPECT_NE(own.out.find("\nexit status: "), std::string::npos);
    EXPECT_EQ(own.err, "");
  }
  const CliRun version = Call({"--version"});
  EXPECT_EQ(version.status, kExitOk);
  EXPECT_EQ(version.out, "trellan-cli 2.0.0.1\n");
}

// The header's target bytes are zero, so the three blocks are all there is. They are lettered a,
// b, c in file order, and the unused cells stay dots. With one shared letter the first two rows
// would read as a single 4x2 block.
TEST_F(Cli, ShowLettersEveryOtherRectangleOnItsOwn) {
  // Two 2x2 blocks side by side and a 3x1 bar: by their letters alone they stay three blocks.
  const std::string file =
      WriteFile("shapes.tln", {4, 5, 2, 5, 3, 0, 0, 0, 0, 1, 2, 1, 2, 1, 2, 3, 4, 3, 3, 1, 3});
  const CliRun run = Call({"show", file});
  EXPECT_EQ(run.out,
            "width 4, height 5, goal column 2, goal row 5, 3 blocks, no target placed\n"
            "+----+\n"
            "|aabb|\n"
            "|aabb|\n"
            "|ccc.|\n"
            "|....|\n"
            "|....|\n"
            "+-  -+\n");
}

// A refused file outranks an unsolvable one, which outranks success, wherever it stands in the
// list. The run goes on after a failure: in the third case the stuck layout behind the short file
// still gets its line.
TEST_F(Cli, SeveralFilesGiveALineEachAndTheWorstStatus) {
  // Paths are printed just as they were given, so one string serves both as argument and as the
  // start of the expected line.
  const std::string classic = Sample("classic.tln");
  const std::string stuck = WriteStuckLayout();
  const std::string short_file = WriteFile("short.tln", {4, 5, 2, 5, 1, 1, 2});
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    // Both streams are compared whole, including the counts of positions. A solver that still
    // finds 81 moves but examines a different number of positions fails here, and the expected
    // numbers must then be updated in the table test as well.
    std::string out;
    std::string err;
  } cases[] = {
      {"all solved",
       {"solve", classic, classic},
       kExitOk,
       classic + ": solved in 81 moves, 86990 positions examined\n" + classic +
           ": solved in 81 moves, 86990 positions examined\n",
       ""},
      {"one unsolvable",
       {"solve", stuck, classic},
       kExitUnsolved,
       stuck + ": no solution, 0 positions examined\n" + classic +
           ": solved in 81 moves, 86990 positions examined\n",
       ""},
      {"one refused among unsolvable ones",
       {"solve", "--step", stuck, short_file, stuck},
       kExitUsage,
       stuck + ": no solution, 0 positions examined\n" + stuck +
           ": no solution, 0 positions examined\n",
       "trellan-cli: " + short_file + ": Unexpected file format.\n"},
      {"show",
       {"show", classic, short_file},
       kExitUsage,
       classic + ": width 4, height 5, goal column 2, goal row 5, 9 blocks, target placed\n",
       "trellan-cli: " + short_file + ": Unexpected file format.\n"},
      {"analyze",
       {"analyze", stuck, classic},
       kExitUnsolved,
       stuck +
           ": 1 position, 0 at the goal, no solution, farthest -1 (0 positions), 1 dead, 0 "
           "shortest solutions, farthest from the start 0 (1 position)\n" +
           classic +
           ": 25955 positions, 964 at the goal, solved in 81 moves, farthest 93 (2 positions), 0 "
           "dead, 256 shortest solutions, farthest from the start 124 (8 positions)\n",
       ""},
  };
  // With several files show prints its one-line summary and no picture, and analyze writes -1 as
  // the farthest distance when no goal can be reached.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun run = Call(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
}

// Files are copied in as b before a, so the expected order can't come from the order of creation.
// The text file has the wrong extension and must be passed over without an error line.
TEST_F(Cli, AFolderStandsForItsLayoutsInNameOrder) {
  const std::filesystem::path folder = TestFolder() / "layouts";
  // This makes the layouts folder too, which has to exist before anything is copied or written
  // into it.
  std::filesystem::create_directories(folder / "inner.tln");
  std::filesystem::copy_file(Sample("classic.tln"), folder / "b.tln");
  std::filesystem::copy_file(Sample("example.tln"), folder / "a.tln");
  WriteFile("layouts/notes.txt", {'h', 'i'});
  const std::string a = (folder / "a.tln").string();
  const std::string b = (folder / "b.tln").string();
  const CliRun run = Call({"solve", folder.string()});
  EXPECT_EQ(run.status, kExitOk) << run.err;
  EXPECT_EQ(run.out, a + ": solved in 3 moves, 3003 positions examined\n" + b +
                         ": solved in 81 moves, 86990 positions examined\n");
  // The folder inside is passed over, whatever its name: a folder is taken one level deep.
  EXPECT_EQ(run.err, "");
  // Once these are gone a.tln is the only layout left. The line still starts with its path: a
  // folder argument always counts as several files, even when it holds one.
  std::filesystem::remove(folder / "inner.tln");
  std::filesystem::remove(b);
  const CliRun one = Call({"show", folder.string()});
  EXPECT_EQ(one.out.substr(0, a.size() + 2), a + ": ");
}

// This relies on the test's own folder holding no .tln file. The folder is given first, so the
// example's line on standard output shows that the run went on after the failure.
TEST_F(Cli, AFolderAmongTheFilesFailsAlone) {
  const std::string folder = TestFolder().string();
  const std::string example = Sample("example.tln");
  const CliRun run = Call({"show", folder, example});
  EXPECT_EQ(run.status, kExitUsage);
  EXPECT_EQ(run.out.substr(0, example.size() + 2), example + ": ");
  EXPECT_EQ(run.err, "trellan-cli: " + folder + ": no .tln files in this folder\n");
  // In JSON the failure also takes a line of its own on standard output, in the place of the
  // argument that caused it.
  const CliRun json = Call({"show", "--json", folder, example});
  EXPECT_EQ(json.out.substr(0, json.out.find('\n')),
            "{\"file\":" + JsonString(folder) + ",\"error\":\"no .tln files in this folder\"}");
}

TEST_F(Cli, SeveralFilesInJsonGiveOneObjectPerLineWithTheFile) {
  // Rows 4 to 5 of columns 2 to 3 are already the goal, column 2 with the lower edge on row 5. So
  // the solution has 0 moves, nothing is examined, and the path holds just the start.
  const std::string quoted = WriteFile("say \"hi\".tln", {4, 5, 2, 5, 0, 4, 5, 2, 3});
  const std::string example = Sample("example.tln");
  const CliRun run = Call({"solve", "--json", quoted, example});
  EXPECT_EQ(run.status, kExitOk);
  std::string escaped = quoted;
  // The first quote is escaped first; searching for hi with a quote behind it then finds the
  // second one and cannot hit the first again. This holds as long as the folder's own path has no
  // quote in it.
  escaped.replace(escaped.find('"'), 1, "\\\"");
  escaped.replace(escaped.find("hi\""), 3, "hi\\\"");
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
            "{\"file\":\"" + escaped +
                "\",\"solved\":true,\"moves\":0,\"examined\":0,\"path\":[[[4,5,2,3]]]}");
  const std::string second = "{\"file\":\"" + example + "\",\"solved\":true,";
  // Were there no second line, npos + 1 would wrap to 0 and the first line would be compared
  // instead, which fails without throwing.
  EXPECT_EQ(run.out.substr(run.out.find('\n') + 1, second.size()), second);
}

// A file name may hold any bytes; the JSON line must stay JSON and keep them recoverable.
TEST(JsonString, EscapesWhatIsNotWellFormedUtf8AsSurrogatesOfItsBytes) {
  const struct {
    const char* what;
    // In the entry with 0xff the literal is split in two, since a b directly behind \xff would be
    // read as one more hex digit.
    std::string text;
    std::string json;
  } cases[] = {
      {"plain text", "a b.tln", "\"a b.tln\""},
      {"quote, backslash and control", "\"\\\n\x1f", "\"\\\"\\\\\\u000a\\u001f\""},
      {"two-, three- and four-byte characters", "\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80",
       "\"\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80\""},
      {"a byte that starts nothing",
       "a\xff"
       "b",
       "\"a\\udcffb\""},
      {"a continuation byte alone", "\x80", "\"\\udc80\""},
      {"a sequence cut short", "\xe4\xb8", "\"\\udce4\\udcb8\""},
      {"a sequence cut short by a quote", "\xe4\"", "\"\\udce4\\\"\""},
      {"an overlong form", "\xc0\xaf", "\"\\udcc0\\udcaf\""},
      {"a surrogate written as UTF-8", "\xed\xa0\x80", "\"\\udced\\udca0\\udc80\""},
      {"a code point above U+10FFFF", "\xf4\x90\x80\x80", "\"\\udcf4\\udc90\\udc80\\udc80\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(JsonString(c.text), c.json);
  }
}

TEST_F(Cli, JsonNamesAFileWhoseNameIsNotUtf8) {
  const std::string odd = WriteFile("lay\xffout.tln", {4, 5, 2, 5, 0, 4, 5, 2, 3});
  const std::string folder = odd.substr(0, odd.rfind('/') + 1);
  for (const char* command : {"show", "solve", "analyze", "survey"}) {
    SCOPED_TRACE(command);
    // A second file is passed so that every command prints lines that name their file.
    const CliRun run = Call({command, "--json", odd, Sample("example.tln")});
    // Only the text up to the first comma is compared, which is the file field and the same for
    // all four commands.
    EXPECT_EQ(run.out.substr(0, run.out.find(',')),
              "{\"file\":\"" + folder + "lay\\udcffout.tln\"");
  }
}

TEST_F(Cli, ADashReadsOneLayoutFromStandardInputThroughTheSameBound) {
  const std::vector<std::uint8_t> bytes = {4, 5, 2, 5, 0, 4, 5, 2, 3};
  const std::string file = WriteFile("alone.tln", bytes);
  // The same nine bytes go in by file and by pipe, so the two outputs can differ only through the
  // way they were read.
  const std::string input(bytes.begin(), bytes.end());
  for (const char* command : {"show", "solve", "analyze", "survey"}) {
    SCOPED_TRACE(command);
    const CliRun piped = Call({command, "-"}, {}, input);
    EXPECT_EQ(piped.status, kExitOk);
    EXPECT_EQ(piped.out, Call({command, file}).out);
  }
  // Among several inputs standard input needs a name of its own. The 17 characters are "standard
  // input: " and the w of "width".
  const CliRun both = Call({"show", "-", file}, {}, input);
  EXPECT_EQ(both.out.substr(0, 17), "standard input: w");
  // The nine bytes of layout come on top of the full limit, so the input is nine bytes too long
  // even though it begins as a valid layout.
  const CliRun big = Call({"show", "-"}, {}, input + std::string(kPuzzleFileReadLimit, '\0'));
  EXPECT_EQ(big.status, kExitUsage);
  EXPECT_EQ(big.err, "trellan-cli: standard input: longer than any layout file\n");
  const CliRun twice = Call({"show", "-", "-"}, {}, input);
  EXPECT_EQ(twice.status, kExitUsage);
  EXPECT_EQ(twice.err.substr(0, twice.err.find('\n')),
            "trellan-cli: standard input (-) given more than once");
}

TEST_F(Cli, TableGivesAHeaderAndOneTabSeparatedRowPerFile) {
  const std::string classic = Sample("classic.tln");
  const std::string stuck = WriteStuckLayout();
  // A tab in a name would split the row into too many fields, so it must come out as a backslash
  // and a t.
  const std::string odd = WriteFile("tab\there.tln", {4, 5, 2, 5, 0, 4, 5, 2, 3});
  const std::string short_file = WriteFile("short.tln", {4, 5, 2, 5, 1, 1, 2});
  std::string odd_field = odd;
  odd_field.replace(odd_field.find('\t'), 1, "\\t");
  // The refused file stands before the last one. It gets no row, only its error line, and the row
  // after it is still written.
  const CliRun solve = Call({"solve", "--table", classic, stuck, short_file, odd});
  EXPECT_EQ(solve.status, kExitUsage);
  EXPECT_EQ(solve.out, "file\tsolved\tmoves\texamined\n" + classic + "\ttrue\t81\t86990\n" + stuck +
                           "\tfalse\t-1\t0\n" + odd_field + "\ttrue\t0\t0\n");
  EXPECT_EQ(solve.err, "trellan-cli: " + short_file + ": Unexpected file format.\n");
  // The order of columns is fixed here and differs from the text form: the number of shortest
  // solutions, 256, comes last.
  const CliRun analyze = Call({"analyze", "--table", classic});
  EXPECT_EQ(analyze.out,
            "file\tpositions\tgoal_positions\tmoves\tfarthest\tfarthest_positions\tdead_positions"
            "\tfarthest_from_start\tfarthest_from_start_positions\tshortest_solutions\n" +
                classic + "\t25955\t964\t81\t93\t2\t0\t124\t8\t256\n");
  const CliRun both = Call({"solve", "--table", "--json", classic});
  EXPECT_EQ(both.status, kExitUsage);
  EXPECT_EQ(both.err.substr(0, both.err.find('\n')),
            "trellan-cli: --json and --table exclude each other");
}

TEST_F(Cli, CtrlCStopsTheWholeRunWith130) {
  const std::string classic = Sample("classic.tln");
  const std::string example = Sample("example.tln");
  for (const char* command : {"show", "solve", "analyze", "survey"}) {
    SCOPED_TRACE(command);
    // The request is made before the run starts and anew for each command, so the first file
    // already meets it.
    RequestInterrupt();
    const CliRun run = Call({command, classic, example}, {.catch_interrupt = true});
    EXPECT_EQ(run.status, kExitInterrupted);
    EXPECT_EQ(run.out, "");
    // Only the first file is named: the run ends there, and the example after it is neither tried
    // nor reported. By shell convention 130 is 128 plus the number of SIGINT, 2.
    EXPECT_EQ(run.err, "trellan-cli: " + classic + ": interrupted\n");
  }
}

// A file of no bytes is accepted, unlike one that breaks off after a few, and gives a board four
// cells wide.
TEST_F(Cli, EmptyFileShowsAnEmptyBoardWithoutTarget) {
  const std::string file = WriteFile("empty.tln", {});
  const CliRun run = Call({"show", file});
  EXPECT_EQ(run.status, kExitOk);
  EXPECT_NE(run.out.find("0 blocks, no target placed\n+----+\n|....|"), std::string::npos)
      << run.out;
}

}  // namespace
}  // namespace trellan::cli
