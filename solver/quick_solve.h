// QuickSolve: best-first search guided by ScorePosition; finds a solution, not the shortest.
#pragma once

#include "model/state.h"
#include "solver/numbered_lookup.h"
#include "solver/position_score.h"
#include "solver/solution_path.h"
#include "solver/solve_progress.h"
#include "solver/solve_stats.h"

namespace trellan {

// Searches from `start`, which is first put into canonical order in place. Fills `path` (start
// first, goal last) and returns true on success; returns false with `path` empty when the
// reachable positions run out or the user cancels at a report. The start itself is never
// goal-tested. `progress` is opened once and closed once on every way out; an allocation
// failure leaves as std::bad_alloc after all search storage is released and `progress` closed,
// with `path` empty. `stats`, when given, receives the insertion count and the nodes stored.
// REQUIRES: a valid layout with its target placed. A rectangle off the 4x5 grid throws
// std::invalid_argument.
bool QuickSolve(state& start, SolutionPath& path, SolveProgress& progress,
                SolveStats* stats = nullptr);

// QuickSolve with its node lookup turned numbered as `numbered` says (QuickSolve's own is
// kWherePays). Every answer, count, report and path is the same whichever it is: tests run
// small searches through the numbered lookup with kAtOnce.
bool QuickSolveWith(NumberedLookup numbered, state& start, SolutionPath& path,
                    SolveProgress& progress, SolveStats* stats = nullptr);

}  // namespace trellan
