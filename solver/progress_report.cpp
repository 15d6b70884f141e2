// The shared progress report of the solvers.
#include "solver/progress_report.h"

namespace trellan {

std::string QuickMessage(int count) { return "已经检查了" + std::to_string(count) + "个状态..."; }

std::string OptimalMessage(int layer, int count) {
  return "已经检查了" + std::to_string(layer) + "层、" + std::to_string(count) + "个状态...";
}

bool ProgressReporter::Report(const std::string& message, const ProgressFigures& figures) {
  const int count = figures.count;
  progress_.SetFigures(figures);
  progress_.SetMessage(message);
  // One doubling suffices when reports come every 8192 counts: at 24576 the scale grows from 20000
  // to 40000, so the percent goes from 81 to 61.
  if (count > scale_) scale_ *= 2;
  // 100LL widens the product, which would overflow int beyond 21 million counts.
  progress_.SetPercent(static_cast<int>(100LL * count / scale_));
  return progress_.PollCancel();
}

}  // namespace trellan
