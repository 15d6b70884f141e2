// AnalyzeSpace on a space of about a million positions, against the optimal solver on the same
// layout: as it is (it stops at the first goal) and with a goal that cannot be reached, so that
// it explores the whole space as the analysis does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <iterator>

#include "bench/timed_solve.h"
#include "solver/optimal_solve.h"
#include "solver/space_analysis.h"
#include "support/allocation_counter.h"

namespace trellan::bench {
namespace {

// S.S.
// VS..
// VTTV     852264 positions in either move form.
// STTV
// SHH.
state LargeSpace(std::int8_t goal_row) {
  constexpr Block kBlocks[] = {{1, 1, 1, 1}, {1, 1, 3, 3}, {2, 2, 2, 2}, {2, 3, 1, 1},
                               {3, 4, 4, 4}, {4, 4, 1, 1}, {5, 5, 1, 1}, {5, 5, 2, 3}};
  SetBoardParameters({4, 5, 2, goal_row, static_cast<std::int8_t>(std::size(kBlocks))});
  state layout;
  layout.target = {3, 4, 2, 3};
  std::copy(std::begin(kBlocks), std::end(kBlocks), layout.blocks);
  return layout;
}

struct Figures {
  double seconds = 0;
  std::size_t peak_bytes = 0;
  std::int64_t positions = 0;
};

template <typename Run>
Figures Time(Run run) {
  testing::ResetPeak();
  const std::size_t before = testing::HeldBytes();
  const auto start = std::chrono::steady_clock::now();
  const std::int64_t positions = run();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return {seconds, testing::PeakBytes() - before, positions};
}

void Report(benchmark::State& st, const Figures& best) {
  st.counters["positions"] = static_cast<double>(best.positions);
  st.counters["bytes_per_position"] =
      static_cast<double>(best.peak_bytes) / static_cast<double>(best.positions);
}

template <typename Run>
void Measure(benchmark::State& st, Run run) {
  Report(st, Fastest(st, [&] { return Time(run); }));
  ContinuousMove = 1;
}

void BM_AnalyzeLargeSpace(benchmark::State& st) {
  ContinuousMove = static_cast<std::uint8_t>(st.range(0));
  Measure(st, [] {
    state start = LargeSpace(5);
    SpaceAnalysis analysis;
    SilentProgress progress;
    AnalyzeSpace(start, analysis, progress);
    return analysis.positions;
  });
}
BENCHMARK(BM_AnalyzeLargeSpace)->Apply(InBothMoveForms);

// positions: what the solver stored.
void SolveLargeSpace(benchmark::State& st, std::int8_t goal_row) {
  ContinuousMove = static_cast<std::uint8_t>(st.range(0));
  Measure(st, [goal_row] {
    state start = LargeSpace(goal_row);
    SolutionPath path;
    SilentProgress progress;
    SolveStats stats;
    OptimalSolve(start, path, progress, &stats);
    return stats.stored;
  });
}

void BM_OptimalSolveLargeSpace(benchmark::State& st) { SolveLargeSpace(st, 5); }
BENCHMARK(BM_OptimalSolveLargeSpace)->Apply(InBothMoveForms);

// Goal row 1: no 2x2 target stands on it.
void BM_OptimalSolveWholeLargeSpace(benchmark::State& st) { SolveLargeSpace(st, 1); }
BENCHMARK(BM_OptimalSolveWholeLargeSpace)->Apply(InBothMoveForms);

}  // namespace
}  // namespace trellan::bench
