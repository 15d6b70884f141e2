// The survey of a table layout's pieces against the analysis of that layout, in both move forms,
// on one thread and on fifteen.
//
// The survey takes the layout's pieces on its board with the goal at the usual exit (2, 5):
// every position of them. The analysis takes the layout as the table has it. Each row reports
// the survey's median time, its positions, the peak bytes it held per position (counted by the
// allocator), the analysis's median time and the ratio of the survey's time to it. Surveys and
// analyses are taken in turns, so that both see the same load of a shared machine.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/timed_solve.h"
#include "solver/space_analysis.h"
#include "solver/survey.h"
#include "support/allocation_counter.h"
#include "support/layout_table.h"

namespace trellan::bench {
namespace {

struct Timed {
  double seconds = 0;
  std::size_t peak_bytes = 0;
  std::int64_t positions = 0;
};

template <typename Work>
Timed TimeOnce(Work&& work) {
  Timed t;
  testing::ResetPeak();
  const std::size_t before = testing::HeldBytes();
  const auto begin = std::chrono::steady_clock::now();
  t.positions = work();
  t.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  t.peak_bytes = testing::PeakBytes() - before;
  return t;
}

void MeasureRow(benchmark::State& st, const layouts::TableLayout& layout, std::uint8_t continuous,
                int jobs) {
  const BoardParameters saved = CurrentBoardParameters();
  ContinuousMove = continuous;
  constexpr int kTurns = 5;
  std::vector<double> survey_samples;
  std::vector<double> analyze_samples;
  Timed survey;
  for (auto _ : st) {
    for (int turn = 0; turn < kTurns; ++turn) {
      analyze_samples.push_back(TimeOnce([&] {
                                  state start = layout.make();
                                  SpaceAnalysis analysis;
                                  SilentProgress progress;
                                  AnalyzeSpace(start, analysis, progress);
                                  return analysis.positions;
                                }).seconds);
      survey = TimeOnce([&] {
        const state start = layout.make();
        SetBoardParameters({BoardWidth, BoardHeight, 2, 5, BlockCount});
        SurveyResult result;
        SilentProgress progress;
        SurveyPieces(PiecesOf(start), {10, jobs}, result, progress);
        return result.positions;
      });
      survey_samples.push_back(survey.seconds);
    }
    st.SetIterationTime(Median(survey_samples));
  }
  ContinuousMove = 1;
  SetBoardParameters(saved);
  const double positions = static_cast<double>(survey.positions);
  st.counters["positions"] = positions;
  st.counters["bytes_per_position"] = static_cast<double>(survey.peak_bytes) / positions;
  st.counters["analyze_ms"] = Median(analyze_samples) * 1e3;
  st.counters["times_analyze"] = Median(survey_samples) / Median(analyze_samples);
}

const bool kRegistered = [] {
  for (const layouts::TableLayout& layout : layouts::LayoutTable()) {
    const std::string name = layout.name;
    if (name != "largest_space" && name != "classic" && name != "wide_keys") continue;
    for (const std::uint8_t continuous : {1, 0}) {
      for (const int jobs : {1, 15}) {
        const std::string row = "Survey/" + name + "/" + (continuous ? "sliding" : "one_cell") +
                                "/jobs:" + std::to_string(jobs);
        RegisterTableRow(row, [&layout, continuous, jobs](benchmark::State& st) {
          MeasureRow(st, layout, continuous, jobs);
        });
      }
    }
  }
  return true;
}();

}  // namespace
}  // namespace trellan::bench
