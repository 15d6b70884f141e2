// The atlas's throughput: every set of pieces of the standard board surveyed, in positions a
// second, on one thread and on more, up to every core; both move forms.
#include <benchmark/benchmark.h>

#include <string>
#include <thread>

#include "cli/atlas_run.h"
#include "cli/atlas_sets.h"
#include "model/board_parameters.h"
#include "solver/solve_progress.h"
#include "solver/survey.h"

namespace trellan::bench {
namespace {

// The bytes a survey of the set holds at its peak, by its own count.
double SurveyBytes(const cli::AtlasSet& set) {
  BlockCount = static_cast<std::int8_t>(set.pieces.blocks.size());
  SurveyOptions options;
  options.top = 1;
  SurveyResult result;
  SilentProgress progress;
  SurveyPieces(set.pieces, options, result, progress);
  return static_cast<double>(result.bytes);
}

void BM_Atlas(benchmark::State& st) {
  const int jobs = static_cast<int>(st.range(0));
  SetBoardParameters(cli::AtlasBoard());
  ContinuousMove = static_cast<std::uint8_t>(st.range(1));
  const std::vector<cli::AtlasSet> sets = cli::AtlasSets(2);
  std::vector<std::size_t> all(sets.size());
  std::int64_t positions = 0;
  std::size_t largest = 0;
  for (std::size_t i = 0; i < sets.size(); ++i) {
    all[i] = i;
    positions += sets[i].positions;
    if (sets[i].positions > sets[largest].positions) largest = i;
  }
  for (auto _ : st) {
    std::string error;
    if (cli::SurveySets(
            sets, all, jobs, [](std::size_t, const cli::AtlasRow&) { return true; },
            [] { return false; }, error) != cli::AtlasOutcome::kDone) {
      st.SkipWithError(error.c_str());
      break;
    }
  }
  st.SetItemsProcessed(st.iterations() * positions);
  st.counters["sets"] = static_cast<double>(sets.size());
  // At most `jobs` surveys run at once, each in a process of its own: the memory of the run is
  // at most `jobs` times that of a survey of the largest set.
  const double bytes = SurveyBytes(sets[largest]);
  st.counters["largest_set_bytes_per_position"] =
      bytes / static_cast<double>(sets[largest].positions);
  st.counters["most_survey_bytes"] = jobs * bytes;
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
