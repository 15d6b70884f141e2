// One timed solve with the peak of what it allocated, the fastest of a benchmark's iterations,
// the median of timings, and the registrations in both move forms and of a table's rows, for the
// solver benchmarks.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "model/state.h"
#include "solver/solution_path.h"
#include "solver/solve_progress.h"
#include "solver/solve_stats.h"
#include "solver/solver_function.h"
#include "support/allocation_counter.h"

namespace trellan::bench {

struct Run {
  double seconds = 0;
  // The most held during the solve, less the path it returned: the result is not search
  // storage.
  std::size_t peak_bytes = 0;
  SolveStats stats;
  int moves = -1;
};

inline Run SolveOnce(state start, SolverFunction solver) {
  SolutionPath path;
  SilentProgress progress;
  Run run;
  testing::ResetPeak();
  const auto begin = std::chrono::steady_clock::now();
  const bool solved = solver(start, path, progress, &run.stats);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  run.peak_bytes = testing::PeakBytes() - testing::HeldBytes();
  run.moves = solved ? path.Count() - 1 : -1;
  benchmark::DoNotOptimize(path);
  return run;
}

// The fastest of the benchmark's iterations, each the result of once(), which has its `seconds`.
template <typename Once>
auto Fastest(benchmark::State& st, Once once) {
  auto best = decltype(once()){};
  best.seconds = 1e30;
  for (auto _ : st) {
    const auto result = once();
    if (result.seconds < best.seconds) best = result;
  }
  return best;
}

// For ->Apply: the benchmark in both move forms, its argument "continuous" 1 (sliding) and 0
// (one cell), in milliseconds.
inline void InBothMoveForms(benchmark::internal::Benchmark* b) {
  b->ArgName("continuous")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
}

// A row of a table of layouts: one iteration, timed by the row itself, in milliseconds.
template <typename Measure>
void RegisterTableRow(const std::string& name, Measure measure) {
  benchmark::RegisterBenchmark(name.c_str(), measure)
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
}

inline double Median(std::vector<double> samples) {
  std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
  return samples[samples.size() / 2];
}

}  // namespace trellan::bench
