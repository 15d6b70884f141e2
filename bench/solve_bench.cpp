// Both solvers on the classic layout in both move forms, against the plain optimal solver.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/timed_solve.h"
#include "solver/optimal_solve.h"
#include "solver/quick_solve.h"
#include "support/layout_files.h"
#include "support/reference_solvers.h"

namespace trellan::bench {
namespace {

// One solve of the classic layout.
Run SolveClassic(SolverFunction solver) {
  return SolveOnce(layouts::LoadSample("classic.tln"), solver);
}

// The benchmark loop over `solver`; the counters come from the fastest iteration.
Run Measure(benchmark::State& st, SolverFunction solver) {
  ContinuousMove = static_cast<std::uint8_t>(st.range(0));
  const Run best = Fastest(st, [&] { return SolveClassic(solver); });
  ContinuousMove = 1;
  st.counters["moves"] = best.moves;
  st.counters["examined"] = best.stats.count;
  st.counters["positions"] = static_cast<double>(best.stats.stored);
  st.counters["bytes_per_position"] =
      static_cast<double>(best.peak_bytes) / static_cast<double>(best.stats.stored);
  return best;
}

// Plain and fast solves taken in turns, so that both see the same load of a shared machine; the
// medians keep one disturbed sample from deciding the ratio. Each turn has several fast solves
// because one right after a plain solve starts with cold caches.
struct Comparison {
  double plain_seconds;
  double fast_seconds;
};
Comparison ComparePlainAndFast(SolverFunction fast) {
  constexpr int kTurns = 9;
  constexpr int kFastPerTurn = 5;
  std::vector<double> plain_samples;
  std::vector<double> fast_samples;
  for (int turn = 0; turn < kTurns; ++turn) {
    plain_samples.push_back(SolveClassic(reference::OptimalSolve).seconds);
    for (int i = 0; i < kFastPerTurn; ++i) fast_samples.push_back(SolveClassic(fast).seconds);
  }
  return {Median(plain_samples), Median(fast_samples)};
}

void BM_OptimalSolve(benchmark::State& st) {
  ContinuousMove = static_cast<std::uint8_t>(st.range(0));
  const Comparison c = ComparePlainAndFast(OptimalSolve);
  Measure(st, OptimalSolve);
  st.counters["plain_ms"] = c.plain_seconds * 1e3;
  st.counters["fast_ms"] = c.fast_seconds * 1e3;
  st.counters["speedup_vs_plain"] = c.plain_seconds / c.fast_seconds;
}
BENCHMARK(BM_OptimalSolve)->Apply(InBothMoveForms);

void BM_QuickSolve(benchmark::State& st) { Measure(st, QuickSolve); }
BENCHMARK(BM_QuickSolve)->Apply(InBothMoveForms);

void BM_PlainOptimalSolve(benchmark::State& st) { Measure(st, reference::OptimalSolve); }
BENCHMARK(BM_PlainOptimalSolve)->Apply(InBothMoveForms);

}  // namespace
}  // namespace trellan::bench
