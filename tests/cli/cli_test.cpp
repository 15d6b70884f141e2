// trellan-cli show and moves: text and JSON output, exit statuses and error lines.
#include <gtest/gtest.h>

#include "tests/cli/cli_fixture.h"

namespace trellan::cli {
namespace {

using Cli = CliTest;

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

TEST_F(Cli, ShowJsonGivesParametersAndTheTargetFirst) {
  const CliRun run = Call({"show", "--json", Sample("example.tln")});
  EXPECT_EQ(run.status, kExitOk);
  EXPECT_EQ(run.out,
            "{\"width\":4,\"height\":5,\"goal_column\":2,\"goal_row\":5,\"has_target\":true,"
            "\"position\":[[1,2,2,3],[1,2,1,1],[3,3,2,3],[5,5,1,1],[5,5,4,4]]}\n");
}

TEST_F(Cli, MovesListsSuccessorsInGeneratorOrderInBothForms) {
  // The target alone in the top-left corner, one single block beside it.
  const std::string file = WriteFile("corner.tln", {4, 5, 2, 5, 1, 1, 2, 1, 2, 1, 1, 3, 3});
  const CliRun step = Call({"moves", "--step", "--json", file});
  EXPECT_EQ(step.status, kExitOk);
  EXPECT_EQ(step.out,
            "{\"successors\":[[[2,3,1,2],[1,1,3,3]],[[1,2,1,2],[1,1,4,4]],"
            "[[1,2,1,2],[2,2,3,3]]]}\n");
  const CliRun slide = Call({"moves", "--json", file});
  EXPECT_EQ(slide.status, kExitOk);
  EXPECT_NE(slide.out.find("[[4,5,1,2],[1,1,3,3]]"), std::string::npos) << slide.out;

  const CliRun text = Call({"moves", "--step", file});
  EXPECT_EQ(text.out.substr(0, text.out.find('\n')), "3 positions one move away");
}

TEST_F(Cli, BadUsageAndRefusedFilesExitWithStatusTwo) {
  const std::string short_file = WriteFile("short.tln", {4, 5, 2, 5, 1, 1, 2});
  const std::string no_target = WriteFile("no_target.tln", {4, 5, 2, 5, 1, 0, 0, 0, 0, 1, 1, 1, 1});
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string err_start;
  } cases[] = {
      {"no command", {}, "trellan-cli: no command given\n"},
      {"unknown command", {"play", "x.tln"}, "trellan-cli: unknown command 'play'\n"},
      {"unknown option",
       {"show", "--step", "x.tln"},
       "trellan-cli: unknown option '--step' for show\n"},
      {"no file", {"moves", "--json"}, "trellan-cli: no FILE given\n"},
      {"two files", {"show", "a.tln", "b.tln"}, "trellan-cli: more than one FILE given\n"},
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
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.substr(0, c.err_start.size()), c.err_start);
  }
}

TEST_F(Cli, EmptyFileShowsAnEmptyBoardWithoutTarget) {
  const std::string file = WriteFile("empty.tln", {});
  const CliRun run = Call({"show", file});
  EXPECT_EQ(run.status, kExitOk);
  EXPECT_NE(run.out.find("0 blocks, no target placed\n+----+\n|....|"), std::string::npos)
      << run.out;
}

}  // namespace
}  // namespace trellan::cli
