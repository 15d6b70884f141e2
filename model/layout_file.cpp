// Loading a .tln file from disk through the bounded reader and the puzzle-file reader.
#include "model/layout_file.h"

#include "model/puzzle_file.h"
#include "model/small_file.h"

namespace trellan {

// Turns a path or bytes into the current layout in two stages: reading and checking, which fill
// local results, then ApplyLoaded, which changes the globals and `puzzle`. A refusal returns
// before the second stage, so the previous layout stays current.
bool LoadPuzzle(const std::string& path, LoadedPuzzle& puzzle, std::string& error) {
  const SmallFile file = ReadSmallFile(path, kPuzzleFileReadLimit);
  if (file.error) {
    error = file.error.reason;
    return false;
  }
  return LoadPuzzleBytes(file.bytes, puzzle, error);
}

void ApplyLoaded(const ReadResult& read, LoadedPuzzle& puzzle) {
  if (read.outcome == ReadOutcome::kEmpty) {
    // The old rectangles in puzzle.layout are not cleared; the count and the flag alone mark it
    // empty.
    BlockCount = 0;
    puzzle.has_target = false;
    return;
  }
  ApplyPuzzleFile(read.file, puzzle.layout);
  puzzle.has_target = read.outcome == ReadOutcome::kLoadedWithTarget;
}

bool LoadPuzzleBytes(std::span<const std::uint8_t> bytes, LoadedPuzzle& puzzle,
                     std::string& error) {
  const ReadResult read = ReadPuzzleFile(bytes);
  if (read.outcome == ReadOutcome::kRefused) {
    error = read.error;
    return false;
  }
  ApplyLoaded(read, puzzle);
  return true;
}

}  // namespace trellan
