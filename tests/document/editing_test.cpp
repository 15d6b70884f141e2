// Layout editing: where a block fits, placing, the delete candidate, deleting, kinds and Clear.
#include <gtest/gtest.h>

#include "tests/document/document_fixture.h"

namespace trellan::testing {
namespace {

using Editing = DocumentTest;

// Cells count from 1: columns 1 to 4, rows 1 to 5. A block is placed by its top left cell, so a
// 2x2 block at column 3, row 4 covers columns 3-4, rows 4-5 and just fits.
TEST_F(Editing, PlacementFitsOnlyInsideTheBoardAndOnFreeCells) {
  // The target covers columns 1-2, rows 1-2, A is at column 3, row 3 and B at column 4, row 5. The
  // cases hold a Picture that refers to these strings without copying them, so kBlocks must
  // outlive the table.
  const Picture kBlocks = {"TT..", "TT..", "..A.", "....", "...B"};
  struct Case {
    const char* name;
    Picture picture;
    // When false, Start still stores the picture's target cells but marks the target as absent.
    // The last case shows that such cells count as free.
    bool has_target;
    int width, height, column, row;
    bool valid;
  } cases[] = {
      {"2x2 fits in column 3, row 4 of an empty board", {}, false, 2, 2, 3, 4, true},
      {"2x2 does not fit in column 4", {}, false, 2, 2, 4, 1, false},
      {"2x2 does not fit in row 5", {}, false, 2, 2, 1, 5, false},
      {"2x1 does not fit in column 4", {}, false, 2, 1, 4, 3, false},
      {"2x1 fits in column 3", {}, false, 2, 1, 3, 5, true},
      {"1x2 does not fit in row 5", {}, false, 1, 2, 2, 5, false},
      {"1x2 fits in row 4", {}, false, 1, 2, 4, 4, true},
      {"1x1 fits in the corner cell", {}, false, 1, 1, 4, 5, true},
      {"column 0 is off the board", {}, false, 1, 1, 0, 3, false},
      {"row 0 is off the board", {}, false, 1, 1, 2, 0, false},
      {"column 5 is off the board", {}, false, 1, 1, 5, 3, false},
      {"row 6 is off the board", {}, false, 1, 1, 2, 6, false},
      {"no report since the last reset", {}, false, 1, 1, -1, -1, false},
      {"on a block", kBlocks, true, 1, 1, 3, 3, false},
      {"reaching onto a block", kBlocks, true, 2, 1, 2, 3, false},
      {"reaching onto the last block", kBlocks, true, 1, 2, 4, 4, false},
      {"beside a block", kBlocks, true, 1, 2, 4, 3, true},
      {"between blocks", kBlocks, true, 1, 2, 2, 4, true},
      {"reaching onto the target", kBlocks, true, 2, 1, 2, 2, false},
      {"on a deleted target's cells", kBlocks, false, 2, 2, 1, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.picture, c.has_target);
    // Set after Start, which resets the pending kind to 1x1.
    doc.PendingWidth = c.width;
    doc.PendingHeight = c.height;
    doc.ValidatePlacement(c.column, c.row);
    EXPECT_EQ(doc.PlacementValid, c.valid ? 1 : 0);
    // Stored whether or not it fits: the view draws from it.
    EXPECT_EQ(doc.PendingBlock.top, c.row);
    EXPECT_EQ(doc.PendingBlock.left, c.column);
    EXPECT_EQ(doc.PendingBlock.Width(), c.width);
    EXPECT_EQ(doc.PendingBlock.Height(), c.height);
  }
}

TEST_F(Editing, BlocksGoToTheEndOfTheListAndTheTargetBecomesTheTarget) {
  RunCommand(ID_ADD_VERTICAL);
  // The letters in the expected picture name list slots, not kinds: this block becomes A, the
  // single block B and the 2x1 block C. The target is placed in between and takes no slot.
  LeftClick(1, 1);
  RunCommand(ID_ADD_SOLDIER);
  LeftClick(4, 5);
  RunCommand(ID_ADD_TARGET);
  LeftClick(2, 2);
  // Needed because placing the target has just switched the pending kind to 1x1.
  RunCommand(ID_ADD_HORIZONTAL);
  LeftClick(1, 4);
  EXPECT_EQ(doc.HasTarget, 1);
  EXPECT_TRUE(LayoutIs({"A...", "ATT.", ".TT.", "CC..", "...B"}));
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(Editing, PlacingTheTargetSwitchesToSingleBlocksAndDisablesTheTargetKind) {
  // A new document starts with the 2x2 kind, so this click places the target without choosing a
  // kind first.
  LeftClick(2, 1);
  EXPECT_EQ(doc.HasTarget, 1);
  EXPECT_EQ(doc.PendingWidth, 1);
  EXPECT_EQ(doc.PendingHeight, 1);
  EXPECT_FALSE(doc.UpdateCommand(ID_ADD_TARGET)->enabled);
  EXPECT_EQ(doc.DispatchCommand(ID_ADD_TARGET), CommandOutcome::kDropped);
  // Had the dropped command run, the width would be back at 2.
  EXPECT_EQ(doc.PendingWidth, 1);
}

TEST_F(Editing, ASecondClickOnTheSameCellAddsNothing) {
  RunCommand(ID_ADD_SOLDIER);
  LeftClick(3, 3);
  // The pointer has not left the cell, so the placement itself must have withdrawn the valid
  // preview.
  LeftClick(3, 3);
  EXPECT_EQ(BlockCount, 1);
  EXPECT_EQ(doc.PlacementValid, 0);
}

TEST_F(Editing, AClickWhereTheBlockDoesNotFitChangesNothing) {
  Start({"A..."}, false);
  RunCommand(ID_ADD_HORIZONTAL);
  // Two different reasons to refuse: here the 2x1 block would reach into column 5, and in the next
  // click it would lie on A.
  LeftClick(4, 2);
  LeftClick(1, 1);
  EXPECT_TRUE(LayoutIs({"A..."}));
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(Editing, AFullBoardTakesNoFurtherBlock) {
  // Both boards fill all 4 x 5 = 20 cells, the second with 4 target cells and 16 single blocks.
  // The first skips the letter T, which stands for the target in a picture.
  struct Case {
    const char* name;
    Picture picture;
    bool has_target;
  } cases[] = {
      {"20 single blocks", {"ABCD", "EFGH", "IJKL", "MNOP", "QRSU"}, false},
      {"the target and 16 single blocks", kPacked, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.picture, c.has_target);
    const int count = BlockCount;
    for (int row = 1; row <= 5; ++row) {
      for (int column = 1; column <= 4; ++column) {
        // Start left the smallest kind pending, so a refusal here can only come from the occupied
        // cell and not from a lack of room around it.
        LeftClick(column, row);
        EXPECT_EQ(BlockCount, count);
      }
    }
  }
}

TEST_F(Editing, DeleteCandidateIsTheTargetFirstThenTheFirstBlockInListOrder) {
  // A covers column 3, rows 1-2 as slot 0, B is slot 1, and C covers columns 3-4 of row 4 as slot
  // 2.
  Start({"TTA.", "TTA.", "B...", "..CC"});
  struct Case {
    int column, row;
    bool found;
    // The value -1 stands for the target, and 0 or more is a slot in the block list. It is
    // compared only when something was found.
    int candidate;
  } cases[] = {{1, 1, true, -1}, {2, 2, true, -1}, {3, 2, true, 0},  {1, 3, true, 1},
               {4, 4, true, 2},  {4, 1, false, 0}, {0, 1, false, 0}, {1, 6, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "cell " << c.column << "," << c.row);
    doc.FindDeleteCandidate(c.column, c.row);
    EXPECT_EQ(doc.HasDeleteCandidate, c.found ? 1 : 0);
    if (c.found) {
      EXPECT_EQ(doc.DeleteCandidate, c.candidate);
    }
  }
}

TEST_F(Editing, DeletingBlockTwoOfFiveKeepsTheOrderOfTheOthers) {
  Start({"ABCD", "E..."}, false);
  // Removes C from slot 2. D and E each move down one slot and so show up as C and D in the
  // expected picture.
  RightClick(3, 1);
  EXPECT_TRUE(LayoutIs({"AB.C", "D..."}));
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(Editing, ARightClickRightAfterAPlacementDeletesTheBlockJustPlaced) {
  Start({"A...", "B..."}, false);
  RunCommand(ID_ADD_VERTICAL);
  LeftClick(3, 2);
  ASSERT_EQ(BlockCount, 3);
  // Called without a new mouse report: placing the block must itself have made it the delete
  // candidate, slot 2 here.
  doc.DeleteCandidateBlock();
  EXPECT_TRUE(LayoutIs({"A...", "B..."}));
}

TEST_F(Editing, DeletingFreesTheCellsForThePendingBlockAtOnce) {
  Start({"A..."}, false);
  RunCommand(ID_ADD_SOLDIER);
  RightClick(1, 1);
  EXPECT_EQ(BlockCount, 0);
  // While A stood there the 1x1 preview was invalid. The deletion has to work it out again, since
  // no mouse report follows before the block is placed.
  EXPECT_EQ(doc.PlacementValid, 1);
  doc.CommitPlacement();
  EXPECT_TRUE(LayoutIs({"A..."}));
}

TEST_F(Editing, DeletingTheTargetKeepsTheKindAndEnablesTheTargetKindAgain) {
  LeftClick(1, 1);
  RunCommand(ID_ADD_VERTICAL);
  // Hits the lower right cell of the target, so any of its cells will do. The pending 1x2 kind
  // must stay and not fall back to 2x2.
  RightClick(2, 2);
  EXPECT_EQ(doc.HasTarget, 0);
  EXPECT_EQ(doc.PendingWidth, 1);
  EXPECT_EQ(doc.PendingHeight, 2);
  EXPECT_TRUE(doc.UpdateCommand(ID_ADD_TARGET)->enabled);
}

TEST_F(Editing, ARightClickOnAnEmptyCellOrOffTheBoardDeletesNothing) {
  Start({"TTA.", "TT.."});
  RightClick(4, 1);
  RightClick(0, 0);
  RightClick(3, 7);
  EXPECT_TRUE(LayoutIs({"TTA.", "TT.."}));
  EXPECT_EQ(doc.HasTarget, 1);
  EXPECT_FALSE(doc.IsModified());
}

// Each reset changes the blocks after a candidate was found under the pointer. The old candidate
// could now name a different block, so it has to be forgotten.
TEST_F(Editing, AStaleCandidateDeletesNothing) {
  struct Case {
    const char* name;
    void (*reset)(HostedDocument&);
  } cases[] = {
      {"after Clear", [](HostedDocument& t) { t.RunCommand(ID_CLEAR_ALL); }},
      {"after New", [](HostedDocument& t) { t.doc.OnNewDocument(); }},
      {"after a load",
       [](HostedDocument& t) {
         const std::vector<std::uint8_t> file = {4, 5, 2, 5, 2, 1, 2, 1, 2, 3, 3, 1, 1, 4, 4, 1, 1};
         std::string error;
         ASSERT_TRUE(t.doc.Load(file, error));
       }},
      {"after a solve reordered the blocks",
       [](HostedDocument& t) {
         t.RunCommand(ID_SOLVE_QUICK);
         t.RunCommand(ID_EDIT_MODE);
       }},
      {"after a playback step",
       [](HostedDocument& t) {
         t.RunCommand(ID_SOLVE_OPTIMAL);
         // The solve forgot the candidate; one found during playback.
         t.MoveMouse(3, 1);
         t.RunCommand(ID_STEP_NEXT);
         t.RunCommand(ID_EDIT_MODE);
       }},
      {"after the auto demo",
       [](HostedDocument& t) {
         t.RunCommand(ID_SOLVE_OPTIMAL);
         t.MoveMouse(3, 1);
         t.RunCommand(ID_AUTO_DEMO);
         t.RunCommand(ID_EDIT_MODE);
       }},
      {"after a manual move of its block",
       [](HostedDocument& t) {
         t.RunCommand(ID_MOVE_MODE);
         // Selects A under the resting pointer. Row 3 below it is free, so the move down can run.
         t.doc.SelectAtCursor(true);
         t.RunCommand(ID_MOVE_DOWN);
         t.RunCommand(ID_EDIT_MODE);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostedDocument t;
    t.Start({"TTB.", "TTA."});
    t.MoveMouse(3, 2);
    // Without a candidate to begin with, the click would delete nothing anyway and the case would
    // prove nothing.
    ASSERT_EQ(t.doc.HasDeleteCandidate, 1);
    c.reset(t);
    // Taken after the reset, which may change the layout itself. Only the click must leave it
    // alone.
    const state before = t.doc.Layout;
    const int has_target = t.doc.HasTarget;
    const int count = BlockCount;
    // A right click without a report of the cell first.
    t.Click(MouseButton::kRight);
    EXPECT_EQ(BlockCount, count);
    EXPECT_EQ(t.doc.HasTarget, has_target);
    EXPECT_TRUE(t.doc.Layout.Equals(before));
  }
}

// A preview worked out before a move or a playback step once let a click put a second block
// onto the one that had come under the pointer; the saved file then no longer opened.
TEST(PlacementAfterTheCellsChanged, NoBlockIsPlacedOnABlockThatCameUnderThePointer) {
  struct Case {
    const char* name;
    // Ends with the pointer resting on a cell that a block has just come to cover.
    void (*bring_a_block_under_the_pointer)(HostedDocument&);
  } cases[] = {
      {"a manual move",
       [](HostedDocument& t) {
         t.Start({"TTA.", "TT.."});
         t.RunCommand(ID_MOVE_MODE);
         t.LeftClick(3, 1);
         // The pointer moves to the free cell right of the selected block, and the next command
         // brings the block there.
         t.MoveMouse(4, 1);
         t.RunCommand(ID_MOVE_RIGHT);
       }},
      {"a playback step",
       [](HostedDocument& t) {
         t.Solved(kOneAbove);
         // The target stands in rows 3-4. The single move of this solution takes it to rows 4-5,
         // where it covers column 2, row 5.
         t.MoveMouse(2, 5);
         t.RunCommand(ID_STEP_NEXT);
       }},
      {"the auto demo",
       [](HostedDocument& t) {
         t.Solved(kOneAbove);
         t.MoveMouse(2, 5);
         t.RunCommand(ID_AUTO_DEMO);
       }},
  };
  for (const Case& c : cases) {
    // Covers both ways back to editing, as neither may revive the old preview.
    for (int back_to_editing : {ID_EDIT_MODE, ID_ADD_SOLDIER}) {
      SCOPED_TRACE(::testing::Message()
                   << "after " << c.name << ", then command " << back_to_editing);
      HostedDocument t;
      c.bring_a_block_under_the_pointer(t);
      // Checked before returning to edit mode: the move or step itself must invalidate the
      // preview.
      EXPECT_EQ(t.doc.PlacementValid, 0);
      const state before = t.doc.Layout;
      const int count = BlockCount;
      t.RunCommand(back_to_editing);
      t.Click(MouseButton::kLeft);
      EXPECT_EQ(BlockCount, count);
      EXPECT_TRUE(t.doc.Layout.Equals(before));
      std::string error;
      EXPECT_TRUE(t.doc.Load(t.doc.Store(), error)) << error;
    }
  }
}

TEST_F(Editing, ChoosingAKindSwitchesToEditModeAndForgetsTheCursorCell) {
  struct Case {
    int id, width, height;
  } cases[] = {{ID_ADD_HORIZONTAL, 2, 1},
               {ID_ADD_VERTICAL, 1, 2},
               {ID_ADD_SOLDIER, 1, 1},
               {ID_ADD_TARGET, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Start(kTwoAbove, false);
    // Set directly, without solving, so that the switch back to edit mode is visible for each
    // kind.
    doc.Mode = SolutionMode;
    MoveMouse(1, 1);
    // Choosing a kind leaves the old validity as it is. It is worked out again at the next mouse
    // report, which counts because the cursor cell was forgotten.
    const int placement_valid = doc.PlacementValid;
    RunCommand(c.id);
    EXPECT_EQ(doc.Mode, EditMode);
    EXPECT_EQ(doc.PendingWidth, c.width);
    EXPECT_EQ(doc.PendingHeight, c.height);
    EXPECT_EQ(doc.CursorColumn, -1);
    EXPECT_EQ(doc.CursorRow, -1);
    EXPECT_EQ(doc.PlacementValid, placement_valid);
  }
}

TEST_F(Editing, TheEditModeCommandForgetsTheCursorCellSoTheSameCellIsWorkedOutAgain) {
  Start({"TTA.", "TT.."});
  RunCommand(ID_MOVE_MODE);
  LeftClick(3, 1);
  // The block leaves the cell under the pointer, which stays where it is.
  RunCommand(ID_MOVE_RIGHT);
  RunCommand(ID_EDIT_MODE);
  EXPECT_EQ(doc.CursorColumn, -1);
  EXPECT_EQ(doc.CursorRow, -1);
  // The pointer stirs within its cell: a report that counts, so the freed cell takes a block.
  MoveMouse(3, 1);
  Click(MouseButton::kLeft);
  // B is the new block in the freed cell, and A is the one that moved.
  EXPECT_TRUE(LayoutIs({"TTBA", "TT.."}));
}

// The mouse report fixes the size of the pending block. A kind chosen later changes only the
// pending width and height, so a click without a new report still places the previewed size, and
// that size decides between target and block.
TEST(EditingKinds, TheBlockPreviewedAndNotTheKindChosenSinceDecidesWhatIsPlaced) {
  struct Case {
    const char* name;
    // Used for both width and height, since both previews are square.
    int previewed_width;
    int chosen_since;
    bool has_target;
    int block_count;
  } cases[] = {
      {"a 2x2 previewed, then 1x1 chosen: the target", 2, ID_ADD_SOLDIER, true, 0},
      {"a 1x1 previewed, then 2x2 chosen: a block", 1, ID_ADD_TARGET, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostedDocument t;
    t.doc.PendingWidth = t.doc.PendingHeight = c.previewed_width;
    t.MoveMouse(1, 1);
    t.RunCommand(c.chosen_since);
    // A click without moving the mouse.
    t.Click(MouseButton::kLeft);
    EXPECT_EQ(t.doc.HasTarget, c.has_target ? 1 : 0);
    EXPECT_EQ(BlockCount, c.block_count);
    const Block placed = c.has_target ? t.doc.Layout.target : t.doc.Layout.blocks[0];
    EXPECT_EQ(placed.Width(), c.previewed_width);
    EXPECT_EQ(placed.Height(), c.previewed_width);
  }
}

TEST_F(Editing, ADeletedTargetNoLongerHidesABlockPlacedOnItsOldCells) {
  LeftClick(1, 1);
  RightClick(1, 1);
  ASSERT_EQ(doc.HasTarget, 0);
  // Placing the target left 1x1 pending, and deleting it kept that kind, so this puts a single
  // block on one of the target's old cells.
  LeftClick(1, 1);
  ASSERT_EQ(BlockCount, 1);
  // Must find the block and not the target that used to cover this cell.
  RightClick(1, 1);
  EXPECT_EQ(BlockCount, 0);
  // This cell belonged to the deleted target only, so nothing may be found there.
  MoveMouse(2, 2);
  EXPECT_EQ(doc.HasDeleteCandidate, 0);
}

TEST_F(Editing, ClearInAnyModeGivesAnEmptyBoardInEditModeWithTheTargetKind) {
  for (int mode : {EditMode, MoveMode, SolutionMode}) {
    SCOPED_TRACE(mode);
    Start({"TTA.", "TTB."});
    // Set directly, so Clear is tried from each mode without needing a selection or a solution.
    doc.Mode = mode;
    MoveMouse(2, 3);
    // Clears what earlier rounds left behind, so the last check shows that this run of Clear set
    // the flag.
    doc.SetModifiedFlag(false);
    RunCommand(ID_CLEAR_ALL);
    EXPECT_EQ(BlockCount, 0);
    EXPECT_EQ(doc.HasTarget, 0);
    EXPECT_EQ(doc.Mode, EditMode);
    EXPECT_EQ(doc.PendingWidth, 2);
    EXPECT_EQ(doc.PendingHeight, 2);
    EXPECT_EQ(doc.PlacementValid, 0);
    EXPECT_EQ(doc.CursorColumn, -1);
    EXPECT_EQ(doc.CursorRow, -1);
    EXPECT_TRUE(doc.IsModified());
  }
}

}  // namespace
}  // namespace trellan::testing
