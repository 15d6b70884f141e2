// SolveStats: what one run of a solver counted, for front ends and measurements.
#pragma once

#include <cstdint>

namespace trellan {

struct SolveStats {
  // The count the progress reports show: positions inserted into the open set (quick solver),
  // successors examined that failed the goal test (optimal solver).
  int count = 0;
  // Successors generated and goal-tested, the one at the goal included: the work of the search.
  std::int64_t examined = 0;
  // Positions held when the search ended: every node (quick) or layer entry (optimal), the
  // start included. After a cancel, what this search happened to hold by then.
  std::int64_t stored = 0;
};

}  // namespace trellan
