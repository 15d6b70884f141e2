// GetSuccessors in both move forms on the classic layout.
#include <benchmark/benchmark.h>

#include "support/layout_files.h"

namespace trellan::bench {
namespace {

void BM_GetSuccessors(benchmark::State& st) {
  state layout = layouts::LoadSample("classic.tln");
  layout.SortBlocks();
  ContinuousMove = static_cast<std::uint8_t>(st.range(0));
  std::vector<state> out;
  for (auto _ : st) {
    layout.GetSuccessors(out);
    benchmark::DoNotOptimize(out.data());
  }
  st.counters["successors"] = static_cast<double>(out.size());
  ContinuousMove = 1;
}
BENCHMARK(BM_GetSuccessors)->ArgName("continuous")->Arg(0)->Arg(1);

}  // namespace
}  // namespace trellan::bench
