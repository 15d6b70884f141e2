// Reading and writing .tln puzzle files: the board parameters and one layout, no header.
//
// Byte layout (every byte one signed 8-bit value; n = byte 4):
//
//   offset      size  content
//   0           1     BoardWidth
//   1           1     BoardHeight
//   2           1     GoalColumn
//   3           1     GoalRow
//   4           1     BlockCount = n
//   5           4     target: top, bottom, left, right
//   9 + 4k      4     block k (k = 0 .. n-1), in slot order: top, bottom, left, right
//
// Example, 25 bytes: the target on rows 1-2, columns 2-3, a vertical block on rows 1-2 of
// column 1, a horizontal one on row 3, columns 2-3, and single blocks at row 5, columns 1 and 4:
//
//   04 05 02 05 04 | 01 02 02 03 | 01 02 01 01 | 03 03 02 03 | 05 05 01 01 | 05 05 04 04
//
// The format checks nothing itself; the reader keeps the rest of the program inside its limits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/board_parameters.h"
#include "model/state.h"

namespace trellan {

inline constexpr const char* kUnexpectedFileFormat = "Unexpected file format.";

// The most bytes either program reads of a puzzle file. The largest valid file has 89; the
// margin keeps a file with a few bytes appended loadable, and anything bigger is no layout.
inline constexpr std::size_t kPuzzleFileReadLimit = 4096;

enum class ReadOutcome {
  kLoadedWithTarget,
  // The target record was not a 2x2 square on the board, or shared a cell with a block.
  kLoadedWithoutTarget,
  // A file of no bytes: an empty layout, the board parameters untouched.
  kEmpty,
  // Ended early or broke the limits; see `error`.
  kRefused,
};

// A whole file, checked. Only meaningful for the two loaded outcomes.
struct PuzzleFile {
  BoardParameters parameters;
  // All zero when the file's target record was invalid.
  Block target;
  // Slots 0 .. parameters.block_count - 1 in file order; the rest zero.
  std::array<Block, kMaxBlocks> blocks{};
};

struct ReadResult {
  ReadOutcome outcome = ReadOutcome::kRefused;
  PuzzleFile file;
  std::string error;
};

// Checks the whole of `bytes` and touches no global: a refused file cannot leave anything
// half-read behind. Refused: fewer than 9 + 4n bytes, width above 4, height above 5, n outside
// 0..20, a block outside rows 1..5 or columns 1..4 or with reversed bounds, two blocks sharing a
// cell. Bytes after the last block record are ignored.
ReadResult ReadPuzzleFile(std::span<const std::uint8_t> bytes);

// Makes the file's board parameters current and copies its target and blocks into `layout`
// (slots from the file's block count on keep their contents).
void ApplyPuzzleFile(const PuzzleFile& file, state& layout);

// The file for `layout` under the current board parameters; four zero bytes stand for the
// target record when `has_target` is false.
std::vector<std::uint8_t> WritePuzzleFile(const state& layout, bool has_target);

}  // namespace trellan
