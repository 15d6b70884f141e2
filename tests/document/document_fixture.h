// A document on a scripted host, driven through the view's mouse rules, and a few layouts.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "document/mouse_rules.h"
#include "document/trellan_doc.h"
#include "support/test_picture.h"
#include "tests/document/scripted_host.h"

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

// A document with its scripted host and the board parameters to restore, for tables that build
// one per row.
class HostedDocument {
 public:
  HostedDocument() {
    ContinuousMove = 0;
    host.draw_note = [this] { return "step " + std::to_string(doc.StepIndex); };
  }

  // Replaces the layout and picks the 1x1 kind as a load would; nothing else changes.
  void Start(Picture picture, bool has_target = true) {
    doc.Layout = BoardFromTestPicture(picture);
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

  // The pointer over a cell, through the view's mouse rules.
  void MoveMouse(int column, int row) { MouseMoved(doc, column, row); }
  // A press and a release of a button at the cell of the last report.
  void Click(MouseButton button) {
    ButtonPressed(doc, button, Press::kSingle);
    ButtonReleased(doc, button);
  }
  // A move onto the cell, then a click there with the left button.
  void LeftClick(int column, int row) {
    MoveMouse(column, row);
    Click(MouseButton::kLeft);
  }
  // A move onto the cell, then a click there with the right button.
  void RightClick(int column, int row) {
    MoveMouse(column, row);
    Click(MouseButton::kRight);
  }

  // The blocks in slot order, and the target while one is placed.
  ::testing::AssertionResult LayoutIs(Picture picture) const {
    const std::int8_t count = BlockCount;
    state expected = BoardFromTestPicture(picture);
    if (doc.HasTarget == 0) expected.target = doc.Layout.target;
    const std::string want = Describe(expected);
    const bool same = BlockCount == count && doc.Layout.Equals(expected);
    BlockCount = count;
    if (same) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "layout " << Describe(doc.Layout) << "\n  expected " << want;
  }

  BoardParametersGuard guard;
  ScriptedHost host;
  CTrellanWinDoc doc{host};
};

class DocumentTest : public ::testing::Test, public HostedDocument {};

}  // namespace trellan::testing
