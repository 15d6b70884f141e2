// libFuzzer target for the .tln reader: it never crashes, a refused file changes no board
// parameter, and an accepted file writes back its own bytes (less trailing bytes, with an
// invalid target record zeroed).
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "model/puzzle_file.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace trellan;
  const BoardParameters sentinel{3, 4, 1, 2, 7};
  SetBoardParameters(sentinel);

  const std::span<const std::uint8_t> bytes(data, size);
  const ReadResult read = ReadPuzzleFile(bytes);
  Require(CurrentBoardParameters() == sentinel);

  switch (read.outcome) {
    case ReadOutcome::kRefused:
      Require(read.error == kUnexpectedFileFormat);
      return 0;
    case ReadOutcome::kEmpty:
      Require(size == 0);
      return 0;
    case ReadOutcome::kLoadedWithTarget:
    case ReadOutcome::kLoadedWithoutTarget:
      break;
  }

  state layout;
  ApplyPuzzleFile(read.file, layout);
  const bool has_target = read.outcome == ReadOutcome::kLoadedWithTarget;
  const std::vector<std::uint8_t> written = WritePuzzleFile(layout, has_target);
  Require(written.size() <= size);
  std::vector<std::uint8_t> expected(data, data + written.size());
  if (!has_target) std::memset(expected.data() + 5, 0, 4);
  Require(written == expected);

  // What was accepted stays within the limits the move generators rely on; they need a target.
  if (!has_target) return 0;
  std::vector<state> successors;
  layout.GetStepSuccessors(successors);
  layout.GetSlideSuccessors(successors);
  return 0;
}
