// The quick solver through its numbered node lookup: random layouts, from a seed, and the
// layouts of the bench table answer, count, report and trace exactly as through the hash
// lookup alone, cancels included. A wrong rank shows as a position taken for one met before.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "model/puzzle_file.h"
#include "solver/quick_solve.h"
#include "support/layout_table.h"
#include "support/random_layouts.h"
#include "support/test_picture.h"
#include "tests/solver/solver_outcome.h"

namespace trellan {
namespace {

using testing::ExpectSame;
using testing::SolverOutcome;

template <NumberedLookup kNumbered>
bool QuickSolveThrough(state& start, SolutionPath& path, SolveProgress& progress,
                       SolveStats* stats) {
  return QuickSolveWith(kNumbered, start, path, progress, stats);
}

// Each search through both lookups, cancelled at its third report where it gets that far (the
// random layouts include spaces far beyond what a test can search): the cancel's count is
// worked out from the lookup.
TEST(NumberedQuickSolve, RandomLayoutsSolveAsThroughTheHashLookup) {
  testing::BoardParametersGuard guard;
  const std::uint64_t seed = testing::RandomRunSeed();
  const int layouts = testing::RandomRunLength(250);
  std::cout << "random layouts: TRELLAN_SEED=" << seed << ", " << layouts << " layouts\n";
  testing::RandomLayouts random(seed);
  for (int n = 0; n < layouts; ++n) {
    const std::vector<std::uint8_t> bytes = random.Next();
    const ReadResult read = ReadPuzzleFile(bytes);
    if (read.outcome != ReadOutcome::kLoadedWithTarget) continue;
    state start;
    ApplyPuzzleFile(read.file, start);
    for (const std::uint8_t continuous : {1, 0}) {
      SCOPED_TRACE("layout " + std::to_string(n) + " of TRELLAN_SEED=" + std::to_string(seed) +
                   (continuous ? ", sliding" : ", one cell") + ": " + testing::HexBytes(bytes));
      ContinuousMove = continuous;
      const SolverOutcome hashed =
          testing::Solve(QuickSolveThrough<NumberedLookup::kNever>, start, 3);
      ExpectSame(testing::Solve(QuickSolveThrough<NumberedLookup::kAtOnce>, start, 3), hashed);
      if (HasFailure()) return;
    }
  }
}

// The table's largest spaces turn numbered in the middle of the search.
TEST(NumberedQuickSolve, TableLayoutsSolveAsThroughTheHashLookup) {
  for (const layouts::TableLayout& layout : layouts::LayoutTable()) {
    for (const std::uint8_t continuous : {1, 0}) {
      SCOPED_TRACE(std::string(layout.name) + (continuous ? ", sliding" : ", one cell"));
      testing::BoardParametersGuard guard;
      const state start = layout.make();
      ContinuousMove = continuous;
      const SolverOutcome hashed = testing::Solve(QuickSolveThrough<NumberedLookup::kNever>, start);
      ExpectSame(testing::Solve(QuickSolve, start), hashed);
      ExpectSame(testing::Solve(QuickSolveThrough<NumberedLookup::kAtOnce>, start), hashed);
    }
  }
}

}  // namespace
}  // namespace trellan
