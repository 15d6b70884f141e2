// Both solvers on the classic layout in both move forms, against the plain optimal solver.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "bench/classic_layout.h"
#include "solver/optimal_solve.h"
#include "solver/quick_solve.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/reference_solvers.h"

namespace trellan::bench {
namespace {

using Solver = bool (*)(state&, SolutionPath&, SolveProgress&, SolveStats*);

struct Run {
  double seconds = 0;
  std::size_t peak_bytes = 0;
  SolveStats stats;
  int moves = -1;
};

// One solve of the classic layout, timed, with the peak of what it allocated.
Run SolveOnce(Solver solver) {
  state layout = LoadSample("classic.tln");
  SolutionPath path;
  SilentProgress progress;
  Run run;
  testing::ResetPeak();
  const std::size_t before = testing::HeldBytes();
  const auto start = std::chrono::steady_clock::now();
  const bool solved = solver(layout, path, progress, &run.stats);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.peak_bytes = testing::PeakBytes() - before;
  run.moves = solved ? path.Count() - 1 : -1;
  benchmark::DoNotOptimize(path);
  return run;
}

// The benchmark loop over `solver`; the counters come from the fastest iteration.
Run Measure(benchmark::State& st, Solver solver) {
  ContinuousMove = static_cast<std::uint8_t>(st.range(0));
  Run best;
  best.seconds = 1e30;
  for (auto _ : st) {
    const Run run = SolveOnce(solver);
    if (run.seconds < best.seconds) best = run;
  }
  ContinuousMove = 1;
  st.counters["moves"] = best.moves;
  st.counters["examined"] = best.stats.count;
  st.counters["positions"] = static_cast<double>(best.stats.stored);
  st.counters["bytes_per_position"] =
      static_cast<double>(best.peak_bytes) / static_cast<double>(best.stats.stored);
  return best;
}

// The fastest of a few plain solves, measured beside the fast one so the ratio holds for the
// same machine at the same moment.
double PlainSeconds() {
  double best = 1e30;
  for (int i = 0; i < 5; ++i) best = std::min(best, SolveOnce(reference::OptimalSolve).seconds);
  return best;
}

void BM_OptimalSolve(benchmark::State& st) {
  ContinuousMove = static_cast<std::uint8_t>(st.range(0));
  const double plain = PlainSeconds();
  const Run fast = Measure(st, OptimalSolve);
  st.counters["plain_ms"] = plain * 1e3;
  st.counters["fast_ms"] = fast.seconds * 1e3;
  st.counters["speedup_vs_plain"] = plain / fast.seconds;
}
BENCHMARK(BM_OptimalSolve)->ArgName("continuous")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_QuickSolve(benchmark::State& st) { Measure(st, QuickSolve); }
BENCHMARK(BM_QuickSolve)->ArgName("continuous")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_PlainOptimalSolve(benchmark::State& st) { Measure(st, reference::OptimalSolve); }
BENCHMARK(BM_PlainOptimalSolve)
    ->ArgName("continuous")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trellan::bench
