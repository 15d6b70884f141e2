// The .tln reader and writer: the byte layout both ways, and what the reader accepts or refuses.
#include "model/puzzle_file.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/test_picture.h"

namespace trellan {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The worked example: target, a vertical, a horizontal and two single blocks, in the order added.
const Bytes kExample = {0x04, 0x05, 0x02, 0x05, 0x04, 0x01, 0x02, 0x02, 0x03,
                        0x01, 0x02, 0x01, 0x01, 0x03, 0x03, 0x02, 0x03, 0x05,
                        0x05, 0x01, 0x01, 0x05, 0x05, 0x04, 0x04};

// Checks the .tln bytes against layouts in both directions. A file has five parameter bytes
// (width, height, two for the goal, block count), four for the target and four for each block, a
// rectangle being first row, last row, first column, last column; the example's four blocks make 5
// + 4 + 16 = 25 bytes. ReadPuzzleFile only returns what it read. ApplyPuzzleFile then sets the
// shared board parameters and fills the layout, and WritePuzzleFile needs both, so each test holds
// a guard for the shared values.
class PuzzleFileTest : public ::testing::Test {
 protected:
  testing::BoardParametersGuard guard_;
};

TEST_F(PuzzleFileTest, WorkedExampleReadsAndWritesBackByteForByte) {
  const ReadResult read = ReadPuzzleFile(kExample);
  ASSERT_EQ(read.outcome, ReadOutcome::kLoadedWithTarget);
  EXPECT_EQ(read.file.parameters, (BoardParameters{4, 5, 2, 5, 4}));
  EXPECT_EQ(read.file.target, (Block{1, 2, 2, 3}));
  EXPECT_EQ(read.file.blocks[0], (Block{1, 2, 1, 1}));
  EXPECT_EQ(read.file.blocks[1], (Block{3, 3, 2, 3}));
  EXPECT_EQ(read.file.blocks[2], (Block{5, 5, 1, 1}));
  EXPECT_EQ(read.file.blocks[3], (Block{5, 5, 4, 4}));

  state layout;
  ApplyPuzzleFile(read.file, layout);
  EXPECT_EQ(BlockCount, 4);
  EXPECT_EQ(WritePuzzleFile(layout, true), kExample);
}

TEST_F(PuzzleFileTest, LayoutWithOnlyTheTargetIsNineBytes) {
  state layout = testing::BoardFromTestPicture({".TT.", ".TT."});
  EXPECT_EQ(WritePuzzleFile(layout, true),
            (Bytes{0x04, 0x05, 0x02, 0x05, 0x00, 0x01, 0x02, 0x02, 0x03}));
}

TEST_F(PuzzleFileTest, BlocksInNonCanonicalOrderComeBackInFileOrder) {
  // The block in row 5 comes before the one in row 1, so a reader or writer that sorted blocks
  // would change the bytes.
  const Bytes bytes = {4, 5, 2, 5, 2, 1, 2, 2, 3, 5, 5, 4, 4, 1, 1, 1, 1};
  const ReadResult read = ReadPuzzleFile(bytes);
  ASSERT_EQ(read.outcome, ReadOutcome::kLoadedWithTarget);
  EXPECT_EQ(read.file.blocks[0], (Block{5, 5, 4, 4}));
  EXPECT_EQ(read.file.blocks[1], (Block{1, 1, 1, 1}));
  state layout;
  ApplyPuzzleFile(read.file, layout);
  EXPECT_EQ(WritePuzzleFile(layout, true), bytes);
}

TEST_F(PuzzleFileTest, RefusedFileKeepsBoardParameters) {
  auto with = [](std::size_t offset, std::uint8_t value) {
    Bytes b = kExample;
    b[offset] = value;
    return b;
  };
  struct Case {
    std::string name;
    Bytes bytes;
  };
  // Offsets count into the example, whose blocks start at byte 9: 18 is the third block's last row
  // and 24 the fourth's last column. Setting byte 23 to 1 stretches the fourth block over columns
  // 1 to 4, onto the third block's cell in row 5, column 1.
  std::vector<Case> cases = {
      {"width 5", with(0, 5)},
      {"height 6", with(1, 6)},
      {"21 blocks", with(4, 21)},
      {"block count -1", with(4, 0xFF)},
      {"block below row 5", with(18, 6)},
      {"block above row 1", with(9, 0)},
      {"block right of column 4", with(24, 5)},
      {"block with reversed rows", with(13, 4)},
      {"block with reversed columns", with(15, 4)},
      {"two blocks sharing a cell", with(23, 1)},
      {"more blocks announced than present", with(4, 5)},
  };
  // Length 0 is left out because an empty file is read as an empty layout, not refused.
  for (std::size_t length = 1; length < kExample.size(); ++length) {
    cases.push_back({"cut to " + std::to_string(length) + " bytes",
                     Bytes(kExample.begin(), kExample.begin() + length)});
  }
  // Each value differs from the example's, so a parameter taken over from a refused file would
  // show.
  const BoardParameters before{3, 4, 1, 2, 7};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetBoardParameters(before);
    const ReadResult read = ReadPuzzleFile(c.bytes);
    EXPECT_EQ(read.outcome, ReadOutcome::kRefused);
    EXPECT_EQ(read.error, "Unexpected file format.");
    EXPECT_EQ(CurrentBoardParameters(), before);
  }
}

TEST_F(PuzzleFileTest, InvalidTargetLoadsAsNoTargetWithTheBlocksAsWritten) {
  auto target = [](Bytes record) {
    Bytes b = kExample;
    std::copy(record.begin(), record.end(), b.begin() + 5);
    return b;
  };
  // A bad target does not refuse the file as a bad block does. The last record covers rows 2 to 3
  // and columns 1 to 2, and so meets the first block at row 2, column 1.
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"four zero bytes", target({0, 0, 0, 0})},
      {"a 1x2 rectangle", target({1, 2, 2, 2})},
      {"2x2 past column 4", target({1, 2, 4, 5})},
      {"2x2 sharing a cell with a block", target({2, 3, 1, 2})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReadResult read = ReadPuzzleFile(c.bytes);
    ASSERT_EQ(read.outcome, ReadOutcome::kLoadedWithoutTarget);
    EXPECT_EQ(read.file.target, Block{});
    EXPECT_EQ(read.file.parameters.block_count, 4);
    EXPECT_EQ(read.file.blocks[3], (Block{5, 5, 4, 4}));
  }
}

TEST_F(PuzzleFileTest, LayoutWithoutTargetIsWrittenWithFourZeroBytesAndReloadsSo) {
  state layout = testing::BoardFromTestPicture({"TTa."});
  // The flag decides, not the layout: with false the target's four bytes are zero although the
  // picture has a target.
  const Bytes written = WritePuzzleFile(layout, false);
  EXPECT_EQ(written, (Bytes{4, 5, 2, 5, 1, 0, 0, 0, 0, 1, 1, 3, 3}));
  EXPECT_EQ(ReadPuzzleFile(written).outcome, ReadOutcome::kLoadedWithoutTarget);
}

TEST_F(PuzzleFileTest, EmptyFileIsAnEmptyLayoutAndTrailingBytesAreIgnored) {
  EXPECT_EQ(ReadPuzzleFile(Bytes{}).outcome, ReadOutcome::kEmpty);

  Bytes longer = kExample;
  longer.insert(longer.end(), {0xFF, 0x00, 0x7F});
  const ReadResult read = ReadPuzzleFile(longer);
  ASSERT_EQ(read.outcome, ReadOutcome::kLoadedWithTarget);
  state layout;
  ApplyPuzzleFile(read.file, layout);
  EXPECT_EQ(WritePuzzleFile(layout, true), kExample);
}

TEST_F(PuzzleFileTest, LoadedGoalOutlivesTheLayoutAndIsWrittenWithTheNextOne) {
  const Bytes bytes = {4, 5, 1, 2, 0, 1, 2, 1, 2};
  const ReadResult read = ReadPuzzleFile(bytes);
  ASSERT_EQ(read.outcome, ReadOutcome::kLoadedWithTarget);
  state loaded;
  ApplyPuzzleFile(read.file, loaded);

  // Only the count is reset. The goal values 1 and 2 stay in the shared parameters, and the next
  // file's bytes 2 and 3 come from there.
  BlockCount = 0;  // a new, empty layout
  state fresh = testing::BoardFromTestPicture({"....", "..TT", "..TT"});
  const Bytes written = WritePuzzleFile(fresh, true);
  EXPECT_EQ(written[2], 0x01);
  EXPECT_EQ(written[3], 0x02);
}

}  // namespace
}  // namespace trellan
