// Layouts loaded from .tln files for the benchmarks and tests: the samples, and others.
#pragma once

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/puzzle_file.h"

namespace trellan::bench {

// Makes the board parameters of `folder`/`name` current and returns its layout.
inline state LoadFrom(const std::string& folder, const char* name) {
  std::ifstream in(folder + "/" + name, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                        std::istreambuf_iterator<char>()};
  const ReadResult read = ReadPuzzleFile(bytes);
  if (read.outcome != ReadOutcome::kLoadedWithTarget) throw std::runtime_error("bad layout file");
  state layout;
  ApplyPuzzleFile(read.file, layout);
  return layout;
}

// A layout of samples/.
inline state LoadSample(const char* name) { return LoadFrom(TRELLAN_SAMPLES_DIR, name); }

}  // namespace trellan::bench
