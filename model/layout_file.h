// A layout file on disk read whole into a layout: the one load path of the terminal tool, the
// benchmarks and the tests.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "model/puzzle_file.h"
#include "model/state.h"

namespace trellan {

struct LoadedPuzzle {
  state layout;
  bool has_target = false;
};

// Makes the file that `read` holds the current layout: its board parameters current and
// `puzzle` filled. An empty file is an empty layout without target: BlockCount 0, the other
// parameters kept. The one load step of every front end, after its own check of `read`.
// REQUIRES: read.outcome is not ReadOutcome::kRefused.
void ApplyLoaded(const ReadResult& read, LoadedPuzzle& puzzle);

// Checks `bytes`, a whole .tln file; on success makes its board parameters current and fills
// `puzzle`. On failure returns false with the reason in `error` and changes nothing.
bool LoadPuzzleBytes(std::span<const std::uint8_t> bytes, LoadedPuzzle& puzzle, std::string& error);

// Reads and checks the file at `path` (a regular file of at most kPuzzleFileReadLimit bytes;
// anything else is refused at once with the reason); on success makes its board parameters current
// and fills `puzzle`. On failure returns false with the reason in `error` and changes nothing.
bool LoadPuzzle(const std::string& path, LoadedPuzzle& puzzle, std::string& error);

}  // namespace trellan
