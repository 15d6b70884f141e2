// Opening, New and saving through the document: what a file gives, and what a refused file keeps.
#include <gtest/gtest.h>

#include <vector>

#include "model/puzzle_file.h"
#include "tests/document/document_fixture.h"

namespace trellan::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Files = DocumentTest;

// A 4 x 4 board with its goal in column 1, row 4: the target on rows 1-2, columns 1-2, a
// vertical block in column 4 and a single block at row 3, column 1.
const Bytes kFile = {4, 4, 1, 4, 2, 1, 2, 1, 2, 1, 2, 4, 4, 3, 3, 1, 1};

TEST_F(Files, OpeningAFileGivesEditModeTheSingleKindAndTheTargetWhateverCameBefore) {
  Solved(kThreeAbove);
  // A cell on the board, so that the -1 expected below for column and row can only come from the
  // load.
  doc.CursorColumn = 2;
  doc.CursorRow = 2;
  std::string error;
  ASSERT_TRUE(doc.Load(kFile, error));
  EXPECT_EQ(CurrentBoardParameters(), (BoardParameters{4, 4, 1, 4, 2}));
  EXPECT_EQ(doc.HasTarget, 1);
  EXPECT_TRUE(LayoutIs({"TT.A", "TT.A", "B..."}));
  EXPECT_EQ(doc.Mode, EditMode);
  // The file brings a target, and the 2 x 2 kind may not be pending while one is placed.
  EXPECT_EQ(doc.PendingWidth, 1);
  EXPECT_EQ(doc.PendingHeight, 1);
  EXPECT_EQ(doc.PlacementValid, 0);
  EXPECT_EQ(doc.CursorColumn, -1);
  EXPECT_EQ(doc.CursorRow, -1);
  EXPECT_FALSE(doc.IsModified());
  // The old solution stays in memory but cannot be played.
  EXPECT_EQ(doc.SolutionPath.Count(), 4);
  EXPECT_FALSE(doc.UpdateCommand(ID_STEP_FIRST)->enabled);
  // The whole list is compared, so a second redraw or any other recorded event fails the test.
  EXPECT_EQ(host.events, std::vector<std::string>{"UpdateAllViews"});
}

TEST_F(Files, AnInvalidTargetRecordLoadsTheBlocksWithoutATarget) {
  struct Case {
    const char* name;
    // Bytes in the order top, bottom, left, right. So 1, 2, 3, 4 is rows 1-2, columns 3-4, which
    // meets the block in column 4, and 4, 5, 4, 5 reaches column 5 of a board 4 wide.
    Bytes target;
  } cases[] = {
      {"four zero bytes", {0, 0, 0, 0}},
      {"a target on a block", {1, 2, 3, 4}},
      {"a target of 1 x 2", {1, 2, 2, 2}},
      {"a target off the board", {4, 5, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Width, height, goal column, goal row and block count; the target record goes between these
    // five bytes and the block records.
    Bytes file = {4, 5, 2, 5, 1};
    file.insert(file.end(), c.target.begin(), c.target.end());
    file.insert(file.end(), {1, 2, 4, 4});
    std::string error;
    ASSERT_TRUE(doc.Load(file, error));
    EXPECT_EQ(doc.HasTarget, 0);
    EXPECT_TRUE(LayoutIs({"...A", "...A"}));
    EXPECT_TRUE(doc.UpdateCommand(ID_ADD_TARGET)->enabled);
    EXPECT_FALSE(doc.UpdateCommand(ID_SOLVE_QUICK)->enabled);
  }
}

TEST_F(Files, ARefusedFileLeavesTheDocumentAndTheBoardParametersAsTheyWere) {
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"ending in the header", {4, 5, 2}},
      {"ending in a block record", {4, 5, 2, 5, 1, 1, 2, 1, 2, 3, 3}},
      {"a board wider than 4", {5, 5, 2, 5, 0, 1, 2, 1, 2}},
      {"more than 20 blocks", {4, 5, 2, 5, 21, 1, 2, 1, 2}},
      {"two blocks on one cell", {4, 3, 1, 3, 2, 1, 2, 1, 2, 3, 3, 1, 1, 3, 3, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new document for each case, so that nothing a previous load did can hide or cause a
    // difference.
    HostedDocument t;
    t.Start(kThreeAbove);
    t.RunCommand(ID_MOVE_MODE);
    t.LeftClick(2, 1);
    t.doc.SetModifiedFlag(true);
    // The headers below that get as far as a height give 5 or 3, so a height of 4 shows up any
    // header value applied before the refusal.
    BoardHeight = 4;
    const BoardParameters parameters = CurrentBoardParameters();
    // Drops what the setup recorded, so that the empty list expected at the end speaks for the
    // load alone.
    t.host.events.clear();
    std::string error;
    EXPECT_FALSE(t.doc.Load(c.bytes, error));
    EXPECT_EQ(error, "Unexpected file format.");
    EXPECT_EQ(CurrentBoardParameters(), parameters);
    EXPECT_TRUE(t.LayoutIs(kThreeAbove));
    EXPECT_EQ(t.doc.HasTarget, 1);
    EXPECT_EQ(t.doc.Mode, MoveMode);
    EXPECT_EQ(t.doc.HasSelection, 1);
    EXPECT_EQ(t.doc.CursorColumn, 2);
    EXPECT_TRUE(t.doc.IsModified());
    EXPECT_TRUE(t.host.events.empty());
  }
}

TEST_F(Files, AnEmptyFileOpensAsAnEmptyLayoutAndKeepsTheBoardParameters) {
  Start(kThreeAbove);
  GoalColumn = 1;
  // The goal column set above survives; only the last value, the block count, falls to 0.
  const BoardParameters parameters{4, 5, 1, 5, 0};
  doc.SetModifiedFlag(true);
  std::string error;
  ASSERT_TRUE(doc.Load(Bytes{}, error));
  EXPECT_EQ(CurrentBoardParameters(), parameters);
  EXPECT_EQ(doc.HasTarget, 0);
  // With no target placed the 2 x 2 kind is pending, where a file with a target leaves the single
  // kind.
  EXPECT_EQ(doc.PendingWidth, 2);
  EXPECT_EQ(doc.PendingHeight, 2);
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(Files, NewEmptiesTheLayoutAndKeepsTheBoardParametersOfTheLastFile) {
  std::string error;
  ASSERT_TRUE(doc.Load(kFile, error));
  // Places a single block on a free cell, so New has a third block and a modified flag to clear.
  LeftClick(3, 4);
  doc.OnNewDocument();
  EXPECT_EQ(CurrentBoardParameters(), (BoardParameters{4, 4, 1, 4, 0}));
  EXPECT_EQ(doc.HasTarget, 0);
  EXPECT_EQ(doc.Mode, EditMode);
  EXPECT_EQ(doc.PendingWidth, 2);
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(Files, StoringWritesOnlyTheLayout) {
  std::string error;
  ASSERT_TRUE(doc.Load(kFile, error));
  RunCommand(ID_MOVE_MODE);
  // Byte for byte the file that was opened: the switch to move mode leaves no trace in it.
  EXPECT_EQ(doc.Store(), kFile);
}

TEST_F(Files, StoringWithoutATargetWritesFourZeroBytesAndReloadsWithoutOne) {
  std::string error;
  ASSERT_TRUE(doc.Load(kFile, error));
  // In edit mode a right click deletes the piece under it, here the target covering rows 1-2,
  // columns 1-2.
  RightClick(1, 1);
  ASSERT_EQ(doc.HasTarget, 0);
  const Bytes stored = doc.Store();
  // The zeros keep the target record's place, so the block records still start at the tenth byte.
  EXPECT_EQ(stored, (Bytes{4, 4, 1, 4, 2, 0, 0, 0, 0, 1, 2, 4, 4, 3, 3, 1, 1}));
  ASSERT_TRUE(doc.Load(stored, error));
  EXPECT_EQ(doc.HasTarget, 0);
  EXPECT_EQ(BlockCount, 2);
}

TEST_F(Files, StoringDuringPlaybackWritesThePositionOnShow) {
  Solved(kThreeAbove);
  RunCommand(ID_STEP_LAST);
  std::string error;
  // The bytes are complete before the load begins to replace the layout they came from.
  ASSERT_TRUE(doc.Load(doc.Store(), error));
  EXPECT_TRUE(LayoutIs(kAtGoal));
}

}  // namespace
}  // namespace trellan::testing
