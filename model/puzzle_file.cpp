// The .tln reader with its acceptance rules, and the writer.
#include "model/puzzle_file.h"

namespace trellan {

namespace {

// Converts between .tln bytes and a layout. ReadPuzzleFile runs its checks in an order where later
// ones rely on earlier ones: room for the header and target, the limits, room for the announced
// blocks, the blocks, and last the target against them. It fills only its own result, which
// ApplyPuzzleFile then makes current; WritePuzzleFile goes the other way, from the globals and a
// layout.
constexpr std::size_t kHeaderSize = 5;
constexpr std::size_t kRecordSize = 4;

Block RecordAt(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return {static_cast<std::int8_t>(bytes[offset]), static_cast<std::int8_t>(bytes[offset + 1]),
          static_cast<std::int8_t>(bytes[offset + 2]), static_cast<std::int8_t>(bytes[offset + 3])};
}

// Tests against the largest board, not the file's own width and height. GetBlockSlides indexes its
// fixed grids with row - 1 and column - 1 and relies on these bounds.
bool OnBoard(const Block& b) {
  return 1 <= b.top && b.top <= b.bottom && b.bottom <= kMaxBoardHeight && 1 <= b.left &&
         b.left <= b.right && b.right <= kMaxBoardWidth;
}

void PutRecord(std::vector<std::uint8_t>& out, const Block& b) {
  for (std::int8_t v : {b.top, b.bottom, b.left, b.right})
    out.push_back(static_cast<std::uint8_t>(v));
}

ReadResult Refused() {
  ReadResult result;
  result.outcome = ReadOutcome::kRefused;
  result.error = kUnexpectedFileFormat;
  return result;
}

}  // namespace

ReadResult ReadPuzzleFile(std::span<const std::uint8_t> bytes) {
  ReadResult result;
  if (bytes.empty()) {
    result.outcome = ReadOutcome::kEmpty;
    return result;
  }
  if (bytes.size() < kHeaderSize + kRecordSize) return Refused();

  PuzzleFile& file = result.file;
  file.parameters = {static_cast<std::int8_t>(bytes[0]), static_cast<std::int8_t>(bytes[1]),
                     static_cast<std::int8_t>(bytes[2]), static_cast<std::int8_t>(bytes[3]),
                     static_cast<std::int8_t>(bytes[4])};
  const int count = file.parameters.block_count;
  // Bytes are read as signed, so 0xFF is -1 and the count needs a lower bound too, before it is
  // cast to an unsigned size below.
  if (file.parameters.width > kMaxBoardWidth || file.parameters.height > kMaxBoardHeight ||
      count < 0 || count > kMaxBlocks) {
    return Refused();
  }
  if (bytes.size() < kHeaderSize + kRecordSize * (1 + static_cast<std::size_t>(count))) {
    return Refused();
  }

  for (int k = 0; k < count; ++k) {
    const Block b = RecordAt(bytes, kHeaderSize + kRecordSize * (1 + k));
    // Comparing with only the k blocks already accepted still meets each pair once.
    if (!OnBoard(b) || OverlapsAny(b, std::span(file.blocks.data(), k))) return Refused();
    file.blocks[k] = b;
  }

  const Block target = RecordAt(bytes, kHeaderSize);
  const bool target_valid = OnBoard(target) && target.Width() == 2 && target.Height() == 2 &&
                            !OverlapsAny(target, std::span(file.blocks.data(), count));
  // A bad target does not refuse the file: file.target just keeps its zeros.
  if (target_valid) file.target = target;
  result.outcome =
      target_valid ? ReadOutcome::kLoadedWithTarget : ReadOutcome::kLoadedWithoutTarget;
  return result;
}

void ApplyPuzzleFile(const PuzzleFile& file, state& layout) {
  SetBoardParameters(file.parameters);
  layout.target = file.target;
  for (int k = 0; k < file.parameters.block_count; ++k) layout.blocks[k] = file.blocks[k];
}

std::vector<std::uint8_t> WritePuzzleFile(const state& layout, bool has_target) {
  std::vector<std::uint8_t> out;
  out.reserve(kHeaderSize + kRecordSize * (1 + kMaxBlocks));
  for (std::int8_t v : {BoardWidth, BoardHeight, GoalColumn, GoalRow, BlockCount}) {
    out.push_back(static_cast<std::uint8_t>(v));
  }
  // The zero record has top 0, which OnBoard rejects, so the file reads back as one without
  // target.
  PutRecord(out, has_target ? layout.target : Block{});
  for (int k = 0; k < BlockCount; ++k) PutRecord(out, layout.blocks[k]);
  return out;
}

}  // namespace trellan
