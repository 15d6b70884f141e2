// Layouts loaded from .tln files for the benchmarks and tests: the samples, and others.
#pragma once

#include <stdexcept>
#include <string>

#include "model/layout_file.h"

namespace trellan::layouts {

// Makes the board parameters of `folder`/`name` current and returns its layout.
inline state LoadFrom(const std::string& folder, const char* name) {
  LoadedPuzzle puzzle;
  std::string error;
  if (!LoadPuzzle(folder + "/" + name, puzzle, error) || !puzzle.has_target) {
    throw std::runtime_error(folder + "/" + name + ": not a layout with its target");
  }
  return puzzle.layout;
}

// A layout of samples/.
inline state LoadSample(const char* name) { return LoadFrom(TRELLAN_SAMPLES_DIR, name); }

}  // namespace trellan::layouts
