// The view's mouse rules: what each button does in each mode, when a cell report counts, and
// which events request a repaint.
#include <gtest/gtest.h>

#include <vector>

#include "tests/document/document_fixture.h"

namespace trellan::testing {
namespace {

using MouseRules = DocumentTest;

enum Act { kLeftDown, kLeftUp, kRightDown, kRightUp };

// The acts run at whatever cell the last mouse move reported, since nothing here moves the mouse.
// Each act is exactly one press or one release, so a caller can interleave the two buttons and
// expect one event from the view for each act.
void Perform(HostedDocument& t, const std::vector<Act>& acts) {
  for (Act act : acts) {
    const MouseButton button =
        act == kLeftDown || act == kLeftUp ? MouseButton::kLeft : MouseButton::kRight;
    if (act == kLeftDown || act == kRightDown) {
      ButtonPressed(t.doc, button, Press::kSingle);
    } else {
      ButtonReleased(t.doc, button);
    }
  }
}

// Has to differ from -1, which stands for the target, and from the block slots, which count up
// from 0.
constexpr int kNoSelection = -2;

TEST(MouseButtons, EachButtonDoesWhatItsModeSaysAtTheReportedCell) {
  const Picture kStart = {"TTA.", "TT..", "B..."};
  const Picture kPlaced = {"TTA.", "TT.C", "B..."};
  const Picture kDeleted = {"TT..", "TT..", "B..."};
  const std::vector<Act> kLeftClick = {kLeftDown, kLeftUp};
  const std::vector<Act> kRightClick = {kRightDown, kRightUp};
  // In edit mode the overlapping orders show that a button acts on its release, and only if the
  // other button is up by then. In kLeftFirst the left release comes while the right button is
  // still down and does nothing, then the right release deletes. In kRightFirst the roles swap, so
  // the left release places.
  const std::vector<Act> kLeftFirst = {kLeftDown, kRightDown, kLeftUp, kRightUp};
  const std::vector<Act> kRightFirst = {kRightDown, kLeftDown, kRightUp, kLeftUp};
  // Cells: (4, 2) is free, (3, 1) holds block 0, (2, 2) the target, (5, 1) is off the board.
  struct Case {
    const char* name;
    int mode;
    int column, row;
    std::vector<Act> acts;
    Picture layout;
    // The slot expected after the acts, with -1 for the target. C follows B in the list, so a
    // placement leaves the selection at 1.
    int selected;
  } cases[] = {
      {"edit: a left click places", EditMode, 4, 2, kLeftClick, kPlaced, 1},
      {"edit: a right click deletes", EditMode, 3, 1, kRightClick, kDeleted, 0},
      {"edit: a right click on an empty cell", EditMode, 4, 2, kRightClick, kStart, 1},
      {"edit: left first on a free cell places nothing", EditMode, 4, 2, kLeftFirst, kStart, 1},
      {"edit: left first on a block deletes it", EditMode, 3, 1, kLeftFirst, kDeleted, 0},
      {"edit: right first on a free cell places", EditMode, 4, 2, kRightFirst, kPlaced, 1},
      {"edit: right first on a block deletes nothing", EditMode, 3, 1, kRightFirst, kStart, 1},
      {"move: a left click selects the block", MoveMode, 3, 1, kLeftClick, kStart, 0},
      {"move: a left click selects the target", MoveMode, 2, 2, kLeftClick, kStart, -1},
      {"move: a left click on an empty cell", MoveMode, 4, 2, kLeftClick, kStart, kNoSelection},
      {"move: a left click off the board", MoveMode, 5, 1, kLeftClick, kStart, kNoSelection},
      {"move: a right click on a block", MoveMode, 3, 1, kRightClick, kStart, kNoSelection},
      {"solution: a left click", SolutionMode, 4, 2, kLeftClick, kStart, 1},
      {"solution: a right click", SolutionMode, 3, 1, kRightClick, kStart, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostedDocument t;
    t.Start(kStart);
    t.doc.Mode = c.mode;
    // A selection of block 1 beforehand, to see whether a click keeps, replaces or clears it;
    // a deletion of block 0 moves it to slot 0.
    t.doc.HasSelection = 1;
    t.doc.SelectedBlock = 1;
    t.MoveMouse(c.column, c.row);
    // The move to the cell asked for a repaint of its own; dropping it leaves only the events of
    // the acts to count.
    t.host.events.clear();
    Perform(t, c.acts);
    EXPECT_TRUE(t.LayoutIs(c.layout));
    EXPECT_EQ(t.doc.HasSelection ? t.doc.SelectedBlock : kNoSelection, c.selected);
    EXPECT_EQ(t.doc.LeftButtonDown, 0);
    EXPECT_EQ(t.doc.RightButtonDown, 0);
    // A press or release repaints even when it changes nothing: 2 for a plain click, 4 for
    // overlapping buttons.
    EXPECT_EQ(t.host.Count("UpdateAllViews"), static_cast<int>(c.acts.size()));
  }
}

TEST_F(MouseRules, AButtonHeldSinceAnUnseenReleaseStaysSet) {
  Start({"TTA.", "TT.."});
  MoveMouse(4, 2);
  // With no matching release the flag stays 1 through the whole left click, so the left release
  // finds the other button down and leaves the free cell (4, 2) empty.
  ButtonPressed(doc, MouseButton::kRight, Press::kSingle);
  // The right button went up outside the view; the left click is then not a placement.
  LeftClick(4, 2);
  EXPECT_EQ(doc.RightButtonDown, 1);
  EXPECT_TRUE(LayoutIs({"TTA.", "TT.."}));
}

TEST_F(MouseRules, OnlyANewCellIsWorkedOutAndRepainted) {
  for (int mode : {EditMode, MoveMode, SolutionMode}) {
    SCOPED_TRACE(mode);
    Start({"TTA.", "TT.."});
    doc.Mode = mode;
    MoveMouse(4, 1);
    EXPECT_EQ(doc.CursorColumn, 4);
    EXPECT_EQ(doc.CursorRow, 1);
    // (4, 1) is free, so a block may be placed there and there is none to delete.
    EXPECT_EQ(doc.PlacementValid, 1);
    EXPECT_EQ(doc.HasDeleteCandidate, 0);

    // Sentinels that working the cell out again would overwrite.
    doc.PlacementValid = 7;
    doc.HasDeleteCandidate = 7;
    host.events.clear();
    // Reporting the same cell again leaves both results alone and asks for no repaint.
    MoveMouse(4, 1);
    EXPECT_EQ(doc.PlacementValid, 7);
    EXPECT_EQ(doc.HasDeleteCandidate, 7);
    EXPECT_TRUE(host.events.empty());

    // The placement first, then the candidate, both at the new cell, then one repaint.
    MoveMouse(3, 1);
    // A Block lists its rows before its columns, so column 3, row 1 gives {1, 1, 3, 3}. It is
    // filled in although A occupies the cell; PlacementValid says whether it may be placed.
    EXPECT_EQ(doc.PendingBlock, (Block{1, 1, 3, 3}));
    EXPECT_EQ(doc.PlacementValid, 0);
    EXPECT_EQ(doc.HasDeleteCandidate, 1);
    EXPECT_EQ(doc.DeleteCandidate, 0);
    EXPECT_EQ(host.events, std::vector<std::string>{"UpdateAllViews"});
  }
}

TEST_F(MouseRules, ACellOffTheBoardIsRecordedAsItIsAndHoldsNothing) {
  Start({"TTA.", "TT.."});
  // Passing over block A first sets a delete candidate, so the 0 expected at the end shows that
  // leaving the board clears it.
  MoveMouse(3, 1);
  // Column 0 is left of the board and row 6 below it; neither is clamped.
  MoveMouse(0, 6);
  EXPECT_EQ(doc.CursorColumn, 0);
  EXPECT_EQ(doc.CursorRow, 6);
  EXPECT_EQ(doc.PlacementValid, 0);
  EXPECT_EQ(doc.HasDeleteCandidate, 0);
}

TEST(MouseDoubleClick, TheSecondPressSetsNoFlagAndItsReleaseCountsAsAnyRelease) {
  struct Case {
    MouseButton button;
    int selection_after_release;
  } cases[] = {{MouseButton::kLeft, 1}, {MouseButton::kRight, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button == MouseButton::kLeft ? "left" : "right");
    HostedDocument t;
    t.Start({"TTA.", "TT.."});
    t.RunCommand(ID_MOVE_MODE);
    t.MoveMouse(3, 1);
    t.Click(c.button);
    // Start from the opposite of the expected value, so that the release has to change it: 0
    // before the left release, which selects block A, and 1 before the right one, which clears the
    // selection.
    t.doc.HasSelection = 1 - c.selection_after_release;
    t.host.events.clear();
    // A single press would set the flag and repaint; this one does neither.
    ButtonPressed(t.doc, c.button, Press::kSecondOfDoubleClick);
    EXPECT_EQ(t.doc.LeftButtonDown, 0);
    EXPECT_EQ(t.doc.RightButtonDown, 0);
    EXPECT_TRUE(t.host.events.empty());
    ButtonReleased(t.doc, c.button);
    EXPECT_EQ(t.doc.HasSelection, c.selection_after_release);
    EXPECT_EQ(t.host.Count("UpdateAllViews"), 1);
  }
}

}  // namespace
}  // namespace trellan::testing
