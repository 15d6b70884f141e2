// The collection in samples/collection: every published shortest length, found by the optimal
// solver and by analyze.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "cli/load_file.h"
#include "solver/optimal_solve.h"
#include "solver/space_analysis.h"
#include "tests/cli/cli_fixture.h"

namespace trellan::cli {
namespace {

struct Published {
  std::string file;
  // One-cell moves, or moves of one block to any place it reaches.
  bool one_cell;
  int moves;
};

// The entries of index.json: {"file": "NN.tln", "shortest_moves" or
// "shortest_one_cell_moves": N}.
std::vector<Published> ReadIndex(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  const std::string json = text.str();
  const std::regex entry(
      R"re("file"\s*:\s*"([^"]+)"\s*,\s*"shortest_(one_cell_)?moves"\s*:\s*(\d+))re");
  std::vector<Published> entries;
  for (auto it = std::sregex_iterator(json.begin(), json.end(), entry);
       it != std::sregex_iterator(); ++it) {
    entries.push_back({(*it)[1], (*it)[2].matched, std::stoi((*it)[3])});
  }
  return entries;
}

class Collection : public CliTest {};

TEST_F(Collection, EveryLayoutSolvesInItsPublishedLength) {
  const std::vector<Published> entries = ReadIndex(Sample("collection/index.json"));
  ASSERT_EQ(entries.size(), 20u);
  for (const Published& p : entries) {
    SCOPED_TRACE(p.file);
    LoadedPuzzle puzzle;
    std::string error;
    ASSERT_TRUE(LoadPuzzle(Sample(("collection/" + p.file).c_str()), puzzle, error)) << error;
    ContinuousMove = p.one_cell ? 0 : 1;
    SilentProgress progress;
    state start = puzzle.layout;
    SolutionPath path;
    ASSERT_TRUE(OptimalSolve(start, path, progress));
    EXPECT_EQ(path.Count() - 1, p.moves);
    SpaceAnalysis analysis;
    ASSERT_TRUE(AnalyzeSpace(start, analysis, progress));
    EXPECT_EQ(analysis.moves, p.moves);
  }
}

TEST_F(Collection, TheClassicSampleIsTheFirstLayout) {
  const CliRun classic = Call({"analyze", "--json", Sample("classic.tln")});
  const CliRun first = Call({"analyze", "--json", Sample("collection/01.tln")});
  EXPECT_EQ(classic.out, first.out);
  EXPECT_NE(classic.out.find("\"moves\":81,"), std::string::npos);
}

}  // namespace
}  // namespace trellan::cli
