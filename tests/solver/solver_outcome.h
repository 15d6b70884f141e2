// One solve run with a recording display, and all it gave back, for comparing two solvers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/state.h"
#include "solver/solver_function.h"
#include "support/test_picture.h"
#include "tests/solver/recording_progress.h"

namespace trellan::testing {

struct SolverOutcome {
  bool solved = false;
  std::vector<state> path;
  SolveStats stats;
  // Every call the display received, in order.
  std::vector<std::string> calls;
  // The start as the solver left it: in canonical order.
  state start_after;
};

// Runs `solver` on a copy of `start`; cancels at the 1-based report `cancel_at_report` (0: never).
inline SolverOutcome Solve(SolverFunction solver, state start, int cancel_at_report = 0) {
  SolutionPath path;
  RecordingProgress progress;
  progress.cancel_at_report = cancel_at_report;
  SolverOutcome o;
  o.solved = solver(start, path, progress, &o.stats);
  for (int i = 0; i < path.Count(); ++i) o.path.push_back(path.Element(i));
  o.calls = progress.calls;
  o.start_after = start;
  return o;
}

// Expects `run` to have answered, counted, reported, left the start and traced exactly as
// `expected`.
inline void ExpectSame(const SolverOutcome& run, const SolverOutcome& expected) {
  EXPECT_EQ(run.solved, expected.solved);
  EXPECT_EQ(run.stats.count, expected.stats.count);
  EXPECT_EQ(run.stats.examined, expected.stats.examined);
  EXPECT_EQ(run.stats.stored, expected.stats.stored);
  EXPECT_EQ(run.calls, expected.calls);
  EXPECT_TRUE(run.start_after.Equals(expected.start_after));
  ASSERT_EQ(run.path.size(), expected.path.size());
  for (std::size_t i = 0; i < expected.path.size(); ++i) {
    ASSERT_TRUE(run.path[i].Equals(expected.path[i]))
        << "position " << i << ": " << Describe(run.path[i]) << "\n  expected "
        << Describe(expected.path[i]);
  }
}

}  // namespace trellan::testing
