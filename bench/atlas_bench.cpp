// The atlas's throughput: every set of pieces of the standard board surveyed, in positions a
// second, on one thread and on more, up to every core; both move forms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "cli/atlas_run.h"
#include "cli/atlas_sets.h"
#include "model/board_parameters.h"

namespace trellan::bench {
namespace {

// A /proc/self/status figure in bytes ("VmHWM", "VmRSS").
double StatusBytes(const std::string& name) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(name + ":", 0) == 0) return 1024.0 * std::stod(line.substr(name.size() + 1));
  }
  return 0;
}

// Starts the peak of the resident memory anew from what is resident now.
void ResetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

void BM_Atlas(benchmark::State& st) {
  const int jobs = static_cast<int>(st.range(0));
  SetBoardParameters(cli::AtlasBoard());
  ContinuousMove = static_cast<std::uint8_t>(st.range(1));
  const std::vector<cli::AtlasSet> sets = cli::AtlasSets(2);
  std::vector<std::size_t> all(sets.size());
  std::int64_t positions = 0;
  std::int64_t largest = 0;
  for (std::size_t i = 0; i < sets.size(); ++i) {
    all[i] = i;
    positions += sets[i].positions;
    largest = std::max(largest, sets[i].positions);
  }
  double peak = 0;
  for (auto _ : st) {
    ResetPeakResident();
    const double before = StatusBytes("VmRSS");
    std::string error;
    if (cli::SurveySets(
            sets, all, jobs, [](std::size_t, const cli::AtlasRow&) { return true; },
            [] { return false; }, error) != cli::AtlasOutcome::kDone) {
      st.SkipWithError(error.c_str());
      break;
    }
    peak = std::max(peak, StatusBytes("VmHWM") - before);
  }
  st.SetItemsProcessed(st.iterations() * positions);
  st.counters["sets"] = static_cast<double>(sets.size());
  // The resident memory the run added at its peak, per position of the largest set.
  st.counters["peak_bytes_per_largest_position"] = peak / static_cast<double>(largest);
  ContinuousMove = 1;
}

void AtlasArguments(benchmark::internal::Benchmark* b) {
  const int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  for (const int continuous : {1, 0}) {
    for (int jobs = 1; jobs < cores; jobs *= 2) b->Args({jobs, continuous});
    b->Args({cores, continuous});
  }
}
BENCHMARK(BM_Atlas)
    ->ArgNames({"jobs", "continuous"})
    ->Apply(AtlasArguments)
    ->UseRealTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace
}  // namespace trellan::bench
