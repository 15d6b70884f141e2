// The classic full layout, loaded from samples/ for the benchmarks.
#pragma once

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "model/puzzle_file.h"

namespace trellan::bench {

// Makes the file's board parameters current and returns its layout.
inline state LoadSample(const char* name) {
  std::ifstream in(std::string(TRELLAN_SAMPLES_DIR "/") + name, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                        std::istreambuf_iterator<char>()};
  const ReadResult read = ReadPuzzleFile(bytes);
  if (read.outcome != ReadOutcome::kLoadedWithTarget) throw std::runtime_error("bad sample");
  state layout;
  ApplyPuzzleFile(read.file, layout);
  return layout;
}

}  // namespace trellan::bench
