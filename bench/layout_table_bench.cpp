// Both solvers in both move forms on every layout of the table, against the plain renditions.
//
// Each row reports the fast solve's median time, the successors it examined and the time per
// examined successor, the positions it stored and the peak bytes it held per stored position
// (less the path it returned, which it holds after the solve),
// and the ratio of the plain solve's median time to the fast one's. Plain and fast solves are
// taken in turns, so that both see the same load of a shared machine.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/timed_solve.h"
#include "solver/optimal_solve.h"
#include "solver/quick_solve.h"
#include "support/layout_table.h"
#include "support/reference_solvers.h"

namespace trellan::bench {
namespace {

// Turns of one plain solve and several fast ones (the first fast solve after a plain one starts
// with cold caches), as many as fit in about `budget` seconds of plain solving, at least three.
void MeasureRow(benchmark::State& st, const layouts::TableLayout& layout, SolverFunction fast,
                SolverFunction plain, std::uint8_t continuous) {
  const BoardParameters saved = CurrentBoardParameters();
  ContinuousMove = continuous;
  constexpr double kBudget = 6.0;
  constexpr int kFastPerTurn = 3;
  std::vector<double> plain_samples;
  std::vector<double> fast_samples;
  Run fast_run;
  for (auto _ : st) {
    double plain_total = 0;
    for (int turn = 0; turn < 3 || (plain_total < kBudget && turn < 9); ++turn) {
      const Run p = SolveOnce(layout.make(), plain);
      plain_total += p.seconds;
      plain_samples.push_back(p.seconds);
      for (int i = 0; i < kFastPerTurn; ++i) {
        fast_run = SolveOnce(layout.make(), fast);
        fast_samples.push_back(fast_run.seconds);
      }
    }
    st.SetIterationTime(Median(fast_samples));
  }
  ContinuousMove = 1;
  SetBoardParameters(saved);
  const double fast_seconds = Median(fast_samples);
  const double examined = static_cast<double>(fast_run.stats.examined);
  const double stored = static_cast<double>(fast_run.stats.stored);
  st.counters["moves"] = fast_run.moves;
  st.counters["examined"] = examined;
  st.counters["ns_per_examined"] = examined > 0 ? fast_seconds * 1e9 / examined : 0;
  st.counters["positions"] = stored;
  st.counters["bytes_per_position"] = static_cast<double>(fast_run.peak_bytes) / stored;
  st.counters["plain_ms"] = Median(plain_samples) * 1e3;
  st.counters["speedup_vs_plain"] = Median(plain_samples) / fast_seconds;
}

// One row per layout, solver and move form.
const bool kRegistered = [] {
  struct Pair {
    const char* name;
    SolverFunction fast;
    SolverFunction plain;
  };
  const Pair pairs[] = {{"optimal", OptimalSolve, reference::OptimalSolve},
                        {"quick", QuickSolve, reference::QuickSolve}};
  for (const layouts::TableLayout& layout : layouts::LayoutTable()) {
    for (const Pair& pair : pairs) {
      for (const std::uint8_t continuous : {1, 0}) {
        const std::string name = std::string("Table/") + layout.name + "/" + pair.name + "/" +
                                 (continuous ? "sliding" : "one_cell");
        RegisterTableRow(name, [&layout, pair, continuous](benchmark::State& st) {
          MeasureRow(st, layout, pair.fast, pair.plain, continuous);
        });
      }
    }
  }
  return true;
}();

}  // namespace
}  // namespace trellan::bench
