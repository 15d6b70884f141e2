// Random layouts, from a seed, solved and analysed by the fast renditions and the plain ones in
// both move forms: everything they answer must be the same. A fixed table of layouts misses the
// shortcut that holds for most layouts and fails for a few; random ones find it.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/puzzle_file.h"
#include "solver/optimal_solve.h"
#include "solver/progress_report.h"
#include "solver/quick_solve.h"
#include "solver/solver_function.h"
#include "solver/space_analysis.h"
#include "support/random_layouts.h"
#include "support/reference_analysis.h"
#include "support/reference_solvers.h"
#include "support/test_picture.h"
#include "tests/solver/solver_outcome.h"

namespace trellan {
namespace {

using testing::Describe;

using Run = testing::SolverOutcome;
using testing::Solve;

template <typename T>
std::optional<std::string> Differs(const char* what, const T& fast, const T& plain) {
  if (fast == plain) return std::nullopt;
  return std::string(what) + ": " + ::testing::PrintToString(fast) + ", plain " +
         ::testing::PrintToString(plain);
}

std::optional<std::string> FirstDifference(const Run& fast, const Run& plain) {
  if (auto d = Differs("result", fast.solved, plain.solved)) return d;
  if (auto d = Differs("moves", fast.path.size(), plain.path.size())) return d;
  if (auto d = Differs("count", fast.stats.count, plain.stats.count)) return d;
  if (auto d = Differs("examined", fast.stats.examined, plain.stats.examined)) return d;
  if (auto d = Differs("stored", fast.stats.stored, plain.stats.stored)) return d;
  for (std::size_t i = 0; i < fast.calls.size() && i < plain.calls.size(); ++i) {
    if (fast.calls[i] != plain.calls[i]) {
      return "progress call " + std::to_string(i) + ": " + fast.calls[i] + ", plain " +
             plain.calls[i];
    }
  }
  if (auto d = Differs("progress calls", fast.calls.size(), plain.calls.size())) return d;
  if (!fast.start_after.Equals(plain.start_after)) {
    return "start left as " + Describe(fast.start_after) + ", plain " + Describe(plain.start_after);
  }
  for (std::size_t i = 0; i < fast.path.size(); ++i) {
    if (!fast.path[i].Equals(plain.path[i])) {
      return "path position " + std::to_string(i) + ": " + Describe(fast.path[i]) + ", plain " +
             Describe(plain.path[i]);
    }
  }
  return std::nullopt;
}

std::optional<std::string> FirstDifference(const SpaceAnalysis& fast, const SpaceAnalysis& plain) {
  if (auto d = Differs("positions", fast.positions, plain.positions)) return d;
  if (auto d = Differs("goal positions", fast.goal_positions, plain.goal_positions)) return d;
  if (auto d = Differs("moves", fast.moves, plain.moves)) return d;
  if (auto d = Differs("farthest", fast.farthest, plain.farthest)) return d;
  if (auto d = Differs("farthest positions", fast.farthest_positions, plain.farthest_positions)) {
    return d;
  }
  if (!fast.farthest_example.Equals(plain.farthest_example)) {
    return "farthest example: " + Describe(fast.farthest_example) + ", plain " +
           Describe(plain.farthest_example);
  }
  if (auto d = Differs("dead positions", fast.dead_positions, plain.dead_positions)) return d;
  if (auto d =
          Differs("farthest from start", fast.farthest_from_start, plain.farthest_from_start)) {
    return d;
  }
  if (auto d = Differs("positions farthest from start", fast.farthest_from_start_positions,
                       plain.farthest_from_start_positions)) {
    return d;
  }
  if (auto d = Differs("distance counts", fast.distance_counts, plain.distance_counts)) return d;
  if (auto d = Differs("shortest solutions", fast.shortest_solutions.ToString(),
                       plain.shortest_solutions.ToString())) {
    return d;
  }
  if (auto d = Differs("farthest listed", fast.all_farthest.size(), plain.all_farthest.size())) {
    return d;
  }
  for (std::size_t i = 0; i < fast.all_farthest.size(); ++i) {
    if (!fast.all_farthest[i].Equals(plain.all_farthest[i])) {
      return "farthest position " + std::to_string(i) + ": " + Describe(fast.all_farthest[i]) +
             ", plain " + Describe(plain.all_farthest[i]);
    }
  }
  return std::nullopt;
}

// Stops the analysis at its third report: larger spaces take the plain renditions too long,
// and smaller ones would not take the quick solver to a report.
class StopAtThirdReport : public SilentProgress {
 public:
  bool PollCancel() override { return ++reports_ == 3; }

 private:
  int reports_ = 0;
};

// What one layout file is, for the closing tally: a run is only worth as much as the kinds of
// layout it met.
struct Tally {
  std::map<std::string, int> kinds;
  void Add(const std::string& kind) { ++kinds[kind]; }
};

// The first difference between the fast and the plain renditions on the layout of `bytes`, with
// the solver and move form it came from; none when all agree or the layout is not one that
// the solvers take (no target) or would take the plain renditions too long.
std::optional<std::string> Check(const std::vector<std::uint8_t>& bytes, Tally* tally) {
  auto note = [&](const std::string& kind) {
    if (tally != nullptr) tally->Add(kind);
  };
  const ReadResult read = ReadPuzzleFile(bytes);
  if (read.outcome == ReadOutcome::kLoadedWithoutTarget) {
    note("without target (not solved)");
    return std::nullopt;
  }
  if (read.outcome != ReadOutcome::kLoadedWithTarget) return "the reader refused the file";
  state start;
  ApplyPuzzleFile(read.file, start);

  for (const std::uint8_t continuous : {1, 0}) {
    ContinuousMove = continuous;
    const std::string form = continuous ? "sliding moves" : "one-cell moves";
    state fast_start = start;
    SpaceAnalysis fast;
    StopAtThirdReport stop;
    if (!AnalyzeSpace(fast_start, fast, stop, FarthestList::kEvery)) {
      note("too many positions (skipped)");
      return std::nullopt;
    }
    if (auto d = FirstDifference(fast, reference::AnalyzeSpace(start))) {
      return "space analysis, " + form + ": " + *d;
    }
    struct Pair {
      const char* name;
      SolverFunction fast;
      SolverFunction plain;
    };
    for (const Pair& pair : {Pair{"quick solver", QuickSolve, reference::QuickSolve},
                             Pair{"optimal solver", OptimalSolve, reference::OptimalSolve}}) {
      const Run plain = Solve(pair.plain, start, 0);
      if (auto d = FirstDifference(Solve(pair.fast, start, 0), plain)) {
        return std::string(pair.name) + ", " + form + ": " + *d;
      }
      // Cancelled at the first report, where there is one. What each search held by then is its
      // own.
      if (plain.stats.count >= PROGRESS_INTERVAL) {
        Run fast_cancelled = Solve(pair.fast, start, 1);
        Run plain_cancelled = Solve(pair.plain, start, 1);
        fast_cancelled.stats.stored = plain_cancelled.stats.stored = 0;
        if (auto d = FirstDifference(fast_cancelled, plain_cancelled)) {
          return std::string(pair.name) + ", " + form + ", cancelled at the first report: " + *d;
        }
        note(std::string(pair.name) + " cancelled at a report");
      }
    }
    if (continuous) {
      note(start.IsGoal()   ? "start at the goal"
           : fast.moves < 0 ? "goal out of reach"
                            : "solvable");
      const BoardParameters& board = read.file.parameters;
      if (board.width != 4 || board.height != 5) note("a board other than 4 x 5");
      if (board.width < 2 || board.height < 2) note("a board too small for the target");
      bool other_shape = false;
      for (int k = 0; k < BlockCount; ++k) {
        const Block& b = start.blocks[k];
        other_shape = other_shape || b.Width() > 2 || b.Height() > 2 || b.Width() * b.Height() == 4;
      }
      if (other_shape) note("blocks of other shapes");
    }
  }
  return std::nullopt;
}

class RandomCrossCheck : public ::testing::TestWithParam<int> {
 protected:
  testing::BoardParametersGuard guard_;
};

TEST_P(RandomCrossCheck, FastRenditionsAnswerWhatThePlainOnesAnswer) {
  const std::uint64_t base = testing::RandomRunSeed();
  const std::uint64_t seed = base ^ (0x9e3779b97f4a7c15u * static_cast<std::uint64_t>(GetParam()));
  const int layouts = testing::RandomRunLength(250);
  std::cout << "random layouts: TRELLAN_SEED=" << base << ", shard " << GetParam() << " (seed "
            << seed << "), " << layouts << " layouts\n";
  testing::RandomLayouts random(seed);
  Tally tally;
  for (int n = 0; n < layouts; ++n) {
    const std::vector<std::uint8_t> bytes = random.Next();
    const std::optional<std::string> difference = Check(bytes, &tally);
    if (!difference) continue;
    const std::vector<std::uint8_t> smallest = testing::ShrinkLayoutFile(
        bytes, [](const std::vector<std::uint8_t>& b) { return Check(b, nullptr).has_value(); });
    FAIL() << "layout " << n << " of TRELLAN_SEED=" << base << ", shard " << GetParam()
           << ":\n  bytes   " << testing::HexBytes(bytes) << "\n  " << *difference
           << "\nshrunk to the smallest layout that still differs:\n  bytes   "
           << testing::HexBytes(smallest) << "\n  " << Check(smallest, nullptr).value();
  }
  for (const auto& [kind, count] : tally.kinds) std::cout << "  " << kind << ": " << count << "\n";
}

INSTANTIATE_TEST_SUITE_P(Shards, RandomCrossCheck, ::testing::Range(0, 12));

}  // namespace
}  // namespace trellan
