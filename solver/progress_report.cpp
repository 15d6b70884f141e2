// The shared progress report of the solvers.
#include "solver/progress_report.h"

namespace trellan {

bool ProgressReporter::Report(const std::string& message, int count) {
  progress_.SetMessage(message);
  if (count > scale_) scale_ *= 2;
  progress_.SetPercent(static_cast<int>(100LL * count / scale_));
  return progress_.PollCancel();
}

}  // namespace trellan
