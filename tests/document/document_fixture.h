// A document on a recording host, with the view's mouse handling and a few layouts, for tests.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "document/trellan_doc.h"
#include "tests/document/recording_host.h"
#include "tests/support/board_picture.h"

namespace trellan::testing {

using Picture = std::initializer_list<std::string>;

// With single-cell moves a target k rows above the goal takes exactly k moves, so these give
// solutions of a known length N (the optimal solver's).
inline const Picture kAtGoal = {"....", "....", "....", ".TT.", ".TT."};  // N = 1
inline const Picture kOneAbove = {"....", "....", ".TT.", ".TT."};        // N = 2
inline const Picture kTwoAbove = {"....", ".TT.", ".TT."};                // N = 3
inline const Picture kThreeAbove = {".TT.", ".TT."};                      // N = 4
// No empty cell: nothing can move, so no solver finds a solution.
inline const Picture kPacked = {"TTAB", "TTCD", "EFGH", "IJKL", "MNOP"};
// Enough positions for a solver that cannot reach its goal to make progress reports.
inline const Picture kClassic = {"ATTB", "ATTB", "CEED", "CFGD", "H..I"};

// A document with its host, for tables that build one per row.
class DocumentBench {
 public:
  DocumentBench() {
    ContinuousMove = 0;
    host.draw_note = [this] { return "step " + std::to_string(doc.StepIndex); };
  }

  // Replaces the layout and picks the 1x1 kind as a load would; nothing else changes.
  void Start(Picture picture, bool has_target = true) {
    doc.Layout = BoardFromPicture(picture);
    doc.HasTarget = has_target ? 1 : 0;
    doc.PendingWidth = doc.PendingHeight = 1;
  }

  // A dispatched command that must run.
  void RunCommand(int id) {
    ASSERT_EQ(doc.DispatchCommand(id), CommandOutcome::kRan) << "command " << id;
  }

  // Starts playback of `picture`'s optimal solution and forgets what that reported.
  void Solved(Picture picture) {
    Start(picture);
    RunCommand(ID_SOLVE_OPTIMAL);
    ASSERT_EQ(doc.Mode, SolutionMode);
    host.events.clear();
  }

  // The view's mouse move: only a new cell is reported.
  void MoveMouse(int column, int row) {
    if (column == doc.CursorColumn && row == doc.CursorRow) return;
    doc.CursorColumn = column;
    doc.CursorRow = row;
    doc.ValidatePlacement(column, row);
    doc.FindDeleteCandidate(column, row);
  }
  // The view's release of the left button, after a move to the cell.
  void LeftClick(int column, int row) {
    MoveMouse(column, row);
    if (doc.Mode == EditMode) doc.CommitPlacement();
    if (doc.Mode == MoveMode) doc.SelectAtCursor(true);
  }
  // The view's release of the right button, after a move to the cell.
  void RightClick(int column, int row) {
    MoveMouse(column, row);
    if (doc.Mode == EditMode) doc.DeleteCandidateBlock();
    if (doc.Mode == MoveMode) doc.SelectAtCursor(false);
  }

  // The blocks in slot order, and the target while one is placed.
  ::testing::AssertionResult LayoutIs(Picture picture) const {
    const std::int8_t count = BlockCount;
    state expected = BoardFromPicture(picture);
    if (doc.HasTarget == 0) expected.target = doc.Layout.target;
    const std::string want = Describe(expected);
    const bool same = BlockCount == count && doc.Layout.Equals(expected);
    BlockCount = count;
    if (same) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "layout " << Describe(doc.Layout) << "\n  expected " << want;
  }

  BoardParametersGuard guard;
  RecordingHost host;
  CTrellanWinDoc doc{host};
};

class DocumentTest : public ::testing::Test, public DocumentBench {};

}  // namespace trellan::testing
