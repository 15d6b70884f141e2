// trellan-cli atlas: every set of pieces that fits the standard board, surveyed, one row a set.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>

#include "cli/cli.h"

namespace trellan::cli {

struct AtlasCall {
  bool step = false;
  bool json = false;
  // Threads at work at once; none: one a core.
  std::optional<int> jobs;
  int min_free = 2;
  // --out DIR; empty when not given.
  std::string out_dir;
};

// Reads the options after `atlas` into `call`; false with what is wrong in `problem`.
bool ParseAtlasOptions(std::span<const std::string> args, AtlasCall& call, std::string& problem);

// Runs the atlas. `after_row`, when given, is called after each finished row has been kept and
// printed (a test stops the run there). Returns 0 when every set is surveyed, 2 for a folder it
// cannot use, 130 when Ctrl+C stopped it.
int Atlas(const AtlasCall& call, std::ostream& out, std::ostream& err, const Terminal& terminal,
          const std::function<void()>& after_row = {});

}  // namespace trellan::cli
