// The surveys of an atlas's sets, side by side on the machine's cores.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "cli/atlas_row.h"
#include "cli/atlas_sets.h"

namespace trellan::cli {

enum class AtlasOutcome {
  kDone,
  // `poll` or `finished` asked to stop.
  kStopped,
  // A survey could not be run or did not end well; see the error.
  kFailed,
};

// Surveys the sets of `sets` named by `todo` with the moves that ContinuousMove selects, on the
// board parameters of AtlasBoard(), with `jobs` threads at work at once, and passes each
// finished row to `finished` with the set's index in `sets`. `poll` is called about ten times a
// second; a true answer, or a false one from `finished`, stops the surveys under way. Both are
// called on the calling thread only, so they may write files and streams.
//
// Every position is read against the process-wide BlockCount, so sets of different numbers of
// blocks cannot be surveyed in one process at once: each set is surveyed in a process of its
// own, forked from this one, which sends its row back through a pipe and ends. The largest sets
// start first; a set started when fewer sets are left than threads free runs on several threads.
// Every row is what a survey of its set alone gives: the order in which sets run, and the
// threads each takes, change when rows arrive, never what they hold. At most `jobs` surveys run
// at once, so the memory held is at most that of `jobs` surveys of the largest set.
//
// Returns kStopped when sets were left unsurveyed because of a stop (the processes under way are
// ended), kFailed with the reason in `error` when a survey's process could not be made or did
// not send its row (out of memory, say): the others are ended then too.
// REQUIRES: BoardWidth, BoardHeight, GoalColumn, GoalRow and ContinuousMove stay as they are
// until it returns; no other thread of the process runs.
AtlasOutcome SurveySets(const std::vector<AtlasSet>& sets, const std::vector<std::size_t>& todo,
                        int jobs, const std::function<bool(std::size_t, const AtlasRow&)>& finished,
                        const std::function<bool()>& poll, std::string& error);

}  // namespace trellan::cli
