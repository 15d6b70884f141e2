// Selection, manual moves and the win, both solve commands, and the playback of a solution.
#include <gtest/gtest.h>

#include "tests/document/document_fixture.h"

namespace trellan::testing {
namespace {

using Play = DocumentTest;

// The cells cover the target (-1), each block by its slot, an empty cell, two cells off the board,
// and the target again with selecting turned off. The last four have to clear the selection.
TEST_F(Play, SelectionFindsTheTargetFirstThenTheFirstBlockInListOrder) {
  Start({"TTA.", "TTA.", "B...", "..CC"});
  RunCommand(ID_MOVE_MODE);
  struct Case {
    int column, row;
    bool select;
    bool selected;
    int block;
  } cases[] = {{2, 1, true, true, -1}, {3, 2, true, true, 0},  {1, 3, true, true, 1},
               {4, 4, true, true, 2},  {4, 1, true, false, 0}, {0, 2, true, false, 0},
               {2, 6, true, false, 0}, {2, 1, false, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "cell " << c.column << "," << c.row);
    // Set before each case so that a miss has to clear it. For a hit the flag alone would prove
    // nothing, which is why the slot is compared as well.
    doc.HasSelection = 1;
    doc.CursorColumn = c.column;
    doc.CursorRow = c.row;
    // The cell is read from CursorColumn and CursorRow, so both have to be set before the call.
    // Passing false clears the selection even over the target.
    doc.SelectAtCursor(c.select);
    EXPECT_EQ(doc.HasSelection, c.selected ? 1 : 0);
    if (c.selected) {
      EXPECT_EQ(doc.SelectedBlock, c.block);
    }
  }
}

// A piece must not be blocked by the cells it already covers. The vertical block on rows 3 and 4
// moves down to rows 4 and 5, and row 4 is its own; the target moving down from rows 2 and 3 keeps
// row 3 in the same way. A direction code of 4, one past the last, gives false.
TEST_F(Play, AMoveIsTestedAgainstTheEdgesAndTheOtherBlocksOnly) {
  struct Case {
    const char* name;
    Picture picture;
    int column, row;  // a cell of the block to select
    int direction;
    bool can_move;
  } cases[] = {
      {"column 1, left", {"TT..", "TT..", "A..."}, 1, 3, kLeft, false},
      {"row 1, up", {"TTA.", "TT.."}, 3, 1, kUp, false},
      {"column 4, right", {"TT..", "TT.A"}, 4, 2, kRight, false},
      {"bottom row, down", {"TT..", "TT..", "", "", "A..."}, 1, 5, kDown, false},
      {"a vertical block over its own cell", {"TT..", "TT..", "A...", "A..."}, 1, 4, kDown, true},
      {"a horizontal block over its own cell", {"TT..", "TT..", "AA.."}, 1, 3, kRight, true},
      {"a block onto the target", {"TT..", "TT..", ".A.."}, 2, 3, kUp, false},
      {"a block onto an earlier block", {"TT..", "TT..", "AB.."}, 2, 3, kLeft, false},
      {"a block onto a later block", {"TT..", "TT..", "AB.."}, 1, 3, kRight, false},
      {"the target over its own cells", {"....", "TT..", "TT.."}, 1, 2, kDown, true},
      {"the target up", {"....", "TT..", "TT.."}, 1, 2, kUp, true},
      {"the target onto a block", {"TTA.", "TT.."}, 1, 1, kRight, false},
      {"the target off the board", {"TT..", "TT.."}, 1, 1, kLeft, false},
      {"a direction code out of range", {"TT..", "TT..", "...."}, 1, 1, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.picture);
    RunCommand(ID_MOVE_MODE);
    LeftClick(c.column, c.row);
    // Without a selection each direction is refused, so a missed click would let the cases that
    // expect false pass for the wrong reason.
    ASSERT_EQ(doc.HasSelection, 1);
    EXPECT_EQ(doc.CanMoveSelected(c.direction), c.can_move);
  }
}

TEST_F(Play, MovesAreDisabledWithoutASelectionOrOutsideMoveMode) {
  Start({"....", "TT..", "TT..", "A..."});
  RunCommand(ID_MOVE_MODE);
  // (4, 5) is an empty cell, so this click leaves nothing selected.
  LeftClick(4, 5);
  ASSERT_EQ(doc.HasSelection, 0);
  for (int d = kUp; d <= kLeft; ++d) EXPECT_FALSE(doc.CanMoveSelected(d)) << "no selection " << d;
  LeftClick(1, 2);
  // The target on rows 2 and 3 has row 1 free above it. Since up is allowed here, the refusals
  // below can come only from the mode.
  ASSERT_TRUE(doc.CanMoveSelected(kUp));
  for (int mode : {EditMode, SolutionMode}) {
    // Writing the field directly changes the mode and leaves the selection as the click set it.
    doc.Mode = mode;
    for (int d = kUp; d <= kLeft; ++d) EXPECT_FALSE(doc.CanMoveSelected(d)) << mode << " " << d;
  }
}

TEST_F(Play, TheLowerAndRightLimitsOfAMoveComeFromTheBoardParameters) {
  Start({"TT..", "TT..", "A..."});
  // The limits are read when the move is tested. With 3 rows, A on row 3 cannot go down; with 2
  // columns, it can still go right from column 1 to 2, while the target already covers both
  // columns and cannot.
  BoardHeight = 3;
  BoardWidth = 2;
  RunCommand(ID_MOVE_MODE);
  LeftClick(1, 3);
  EXPECT_FALSE(doc.CanMoveSelected(kDown));
  EXPECT_TRUE(doc.CanMoveSelected(kRight));
  LeftClick(1, 1);
  EXPECT_FALSE(doc.CanMoveSelected(kRight));
}

TEST_F(Play, AMoveCarriesTheSelectedBlockOneCellAndNothingElse) {
  Start({"TT.B", "TT.B", "A...", "....", "C..."});
  ContinuousMove = 1;
  RunCommand(ID_MOVE_MODE);
  LeftClick(4, 1);
  // B covers rows 1 and 2 of column 4 and ends on rows 2 and 3. Both of its cells shift together,
  // and A and C stay where they were.
  RunCommand(ID_MOVE_DOWN);
  EXPECT_TRUE(LayoutIs({"TT..", "TT.B", "A..B", "....", "C..."}));
  // (2, 2) belongs to the target, so the selection passes from B to the target, which then moves
  // from columns 1 and 2 to columns 2 and 3.
  LeftClick(2, 2);
  RunCommand(ID_MOVE_RIGHT);
  EXPECT_TRUE(LayoutIs({".TT.", ".TTB", "A..B", "....", "C..."}));
  EXPECT_EQ(doc.Mode, MoveMode);
  EXPECT_EQ(doc.HasSelection, 1);
}

TEST_F(Play, TheWinIsShownOncePerMoveThatEndsAtTheGoal) {
  Start({"....", "....", "....", "TT.A", "TT.."});
  RunCommand(ID_MOVE_MODE);
  LeftClick(1, 4);
  host.events.clear();
  RunCommand(ID_MOVE_RIGHT);
  // The views are repainted before the box opens, so the user sees the target at the goal behind
  // the message.
  EXPECT_EQ(host.events,
            (std::vector<std::string>{"UpdateAllViews", "MessageBox Congratulations!\nYou Win!"}));
  EXPECT_EQ(doc.Mode, MoveMode);
  LeftClick(4, 4);
  // The target is still at the goal, so moving another block counts as a win again and brings the
  // second message.
  RunCommand(ID_MOVE_UP);
  EXPECT_EQ(host.Messages().size(), 2u);
  LeftClick(2, 4);
  // This move takes the target off the goal, so the count stays at 2.
  RunCommand(ID_MOVE_UP);
  EXPECT_EQ(host.Messages().size(), 2u);
}

TEST_F(Play, ASolveInAnyModeEitherPlaysFromTheStartOrKeepsTheMode) {
  struct Case {
    const char* name;
    Picture picture;
    int id;
    bool solved;
  } cases[] = {
      {"quick, solvable", kTwoAbove, ID_SOLVE_QUICK, true},
      {"optimal, solvable", kTwoAbove, ID_SOLVE_OPTIMAL, true},
      {"quick, no solution", kPacked, ID_SOLVE_QUICK, false},
      {"optimal, no solution", kPacked, ID_SOLVE_OPTIMAL, false},
  };
  for (const Case& c : cases) {
    for (int mode : {EditMode, MoveMode, SolutionMode}) {
      SCOPED_TRACE(::testing::Message() << c.name << " in mode " << mode);
      HostedDocument t;
      // Leaves an earlier solution in the document, so the empty path expected after a failure
      // shows that the solve dropped it.
      t.Solved(kThreeAbove);
      t.Start(c.picture);
      t.doc.Mode = mode;
      t.RunCommand(c.id);
      const std::string message = c.solved ? kSolveSucceeded : kSolveFailed;
      EXPECT_EQ(t.host.events,
                (std::vector<std::string>{"Progress Open", "Progress Close",
                                          "MessageBox " + message, "UpdateAllViews"}));
      EXPECT_EQ(t.doc.Mode, c.solved ? SolutionMode : mode);
      // 0 is the first position of the new path; -1 goes with an empty path.
      EXPECT_EQ(t.doc.StepIndex, c.solved ? 0 : -1);
      if (c.solved) {
        // A start that is not yet at the goal needs at least two positions, itself and the final
        // one. The layout on display is the first of them, so a solve does not move the pieces by
        // itself.
        ASSERT_GE(t.doc.SolutionPath.Count(), 2);
        EXPECT_TRUE(t.doc.SolutionPath.Element(0).Equals(t.doc.Layout));
        EXPECT_TRUE(t.doc.SolutionPath.Element(t.doc.SolutionPath.Count() - 1).IsGoal());
      } else {
        EXPECT_EQ(t.doc.SolutionPath.Count(), 0);
        EXPECT_TRUE(t.LayoutIs(c.picture));
      }
    }
  }
}

// The order matters to whatever runs while the box is open: it sees the mode and step from before
// the solve, and both change only once the box is closed.
TEST(SolveResult, TheBoxIsShownWhileTheModeAndTheStepAreStillTheOldOnes) {
  struct Case {
    const char* name;
    Picture picture;
    // Spelled out instead of using kSolveSucceeded and kSolveFailed, so a change to the wording of
    // either constant shows up here.
    const char* text;
    int mode_after, step_after;
  } cases[] = {
      {"solved", kTwoAbove, "求解成功!", SolutionMode, 0},
      {"no solution", kPacked, "求解失败!如果不是中途退出，则程序已经证明当前局面无解。", MoveMode,
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostedDocument t;
    t.Solved(kThreeAbove);
    // Step 1 differs from both later values, 0 and -1, so the recorded step shows whether it was
    // changed early. This has to come before the switch to move mode, where stepping is disabled.
    t.RunCommand(ID_STEP_NEXT);
    t.Start(c.picture);
    t.RunCommand(ID_MOVE_MODE);
    std::vector<std::string> seen;
    t.host.on_message_box = [&t, &seen](const std::string& text) {
      seen.push_back(text + " in mode " + std::to_string(t.doc.Mode) + " at step " +
                     std::to_string(t.doc.StepIndex));
    };
    t.RunCommand(ID_SOLVE_OPTIMAL);
    // The 1 after "mode" is the value of MoveMode. Comparing the whole vector also shows that just
    // one box was opened.
    EXPECT_EQ(seen, std::vector<std::string>{std::string(c.text) + " in mode 1 at step 1"});
    EXPECT_EQ(t.doc.Mode, c.mode_after);
    EXPECT_EQ(t.doc.StepIndex, c.step_after);
  }
}

// A, on row 2, starts in slot 0 and B, on row 1, in slot 1. Afterwards the upper block comes
// first, so the slots have swapped while both blocks keep their cells.
TEST_F(Play, ASolveLeavesTheBlocksInCanonicalOrder) {
  Start({"TTB.", "TTA.", "...."});
  RunCommand(ID_SOLVE_QUICK);
  EXPECT_EQ(doc.Layout.blocks[0], (Block{1, 1, 3, 3}));
  EXPECT_EQ(doc.Layout.blocks[1], (Block{2, 2, 3, 3}));
}

TEST_F(Play, ACancelledOrOutOfMemorySolveKeepsTheLayoutAndTheMode) {
  struct Case {
    const char* name;
    ProgressBehaviour behaviour;
    const char* message;
    // Closing is expected only if the progress display was opened: running out of memory at the
    // opening leaves nothing to close.
    int closes;
  } cases[] = {
      {"cancelled", ProgressBehaviour::kCancel, kSolveFailed, 1},
      {"out of memory while searching", ProgressBehaviour::kOutOfMemory, kSolveOutOfMemory, 1},
      {"out of memory before searching", ProgressBehaviour::kOutOfMemoryAtOpen, kSolveOutOfMemory,
       0},
  };
  for (const Case& c : cases) {
    for (int id : {ID_SOLVE_QUICK, ID_SOLVE_OPTIMAL}) {
      SCOPED_TRACE(::testing::Message() << c.name << " " << id);
      HostedDocument t;
      t.Solved(kThreeAbove);
      t.Start(kClassic);
      // Out of the target's reach, so that both solvers search long enough to report.
      GoalColumn = 4;
      t.host.progress = c.behaviour;
      t.RunCommand(id);
      EXPECT_EQ(t.host.Messages(), std::vector<std::string>{c.message});
      EXPECT_EQ(t.host.Count("Progress Close"), c.closes);
      // The mode is still the one the earlier solve left. Playback is therefore disabled below
      // because the path is empty, not because of the mode.
      EXPECT_EQ(t.doc.Mode, SolutionMode);
      EXPECT_EQ(t.doc.StepIndex, -1);
      EXPECT_EQ(t.doc.SolutionPath.Count(), 0);
      // The classic layout in canonical order.
      EXPECT_TRUE(t.LayoutIs({"ATTB", "ATTB", "DCCE", "DFGE", "H..I"}));
      for (int step : {ID_STEP_NEXT, ID_STEP_PREV, ID_STEP_FIRST, ID_STEP_LAST, ID_AUTO_DEMO}) {
        EXPECT_FALSE(t.doc.UpdateCommand(step)->enabled) << step;
      }
    }
  }
}

// The pictures name their blocks against canonical order, so a solve moves the picked block to
// another slot.
TEST(SolveResult, TheSelectionStaysOnThePickedBlockWhereverTheSolveSortsIt) {
  // In the packed picture the letters run backwards, so B at (3, 5) is picked in slot 1 and sorted
  // to slot 14 of 16. In the two pictures with nine blocks, A goes from slot 0 to slot 8.
  struct Case {
    const char* name;
    Picture picture;
    int column, row;  // a cell of the block to pick
    ProgressBehaviour progress;
    bool solved;
  } cases[] = {
      {"found", {"B...", ".TT.", ".TT.", "....", "A..."}, 1, 5, ProgressBehaviour::kSilent, true},
      {"failed", {"TTPO", "TTNM", "LKJI", "HGFE", "DCBA"}, 3, 5, ProgressBehaviour::kSilent, false},
      {"cancelled",
       {"ITTH", "ITTH", "GEEF", "GDCF", "B..A"},
       4,
       5,
       ProgressBehaviour::kCancel,
       false},
      {"out of memory",
       {"ITTH", "ITTH", "GEEF", "GDCF", "B..A"},
       4,
       5,
       ProgressBehaviour::kOutOfMemory,
       false},
  };
  for (const Case& c : cases) {
    for (int id : {ID_SOLVE_QUICK, ID_SOLVE_OPTIMAL}) {
      SCOPED_TRACE(::testing::Message() << c.name << " " << id);
      HostedDocument t;
      t.Start(c.picture);
      // Out of the target's reach, so that both solvers search long enough to report.
      if (c.progress != ProgressBehaviour::kSilent) GoalColumn = 4;
      t.RunCommand(ID_MOVE_MODE);
      t.LeftClick(c.column, c.row);
      ASSERT_EQ(t.doc.HasSelection, 1);
      const int slot = t.doc.SelectedBlock;
      // A copy, not a reference: the solve reorders the list, and the block has to be recognised
      // afterwards by its cells.
      const Block picked = t.doc.Layout.Piece(slot);
      t.host.progress = c.progress;
      // What the view would draw while the solve repaints at its reports.
      bool marked_elsewhere = false;
      // Runs at each progress report, when the list may already be sorted. The result is
      // accumulated, so one report with the selection on the wrong block is enough to fail, even
      // if later ones are right.
      t.host.on_report = [&t, &picked, &marked_elsewhere] {
        marked_elsewhere |= !(t.doc.Layout.Piece(t.doc.SelectedBlock) == picked);
      };
      t.RunCommand(id);
      EXPECT_FALSE(marked_elsewhere);
      ASSERT_EQ(t.doc.Mode, c.solved ? SolutionMode : MoveMode);
      ASSERT_EQ(t.doc.HasSelection, 1);
      // If the block had kept its slot, an index that was never updated would pass the next check
      // too.
      EXPECT_NE(t.doc.SelectedBlock, slot) << "the solve left the picked block in its slot";
      EXPECT_EQ(t.doc.Layout.Piece(t.doc.SelectedBlock), picked);
      // After a solution is found the mode refuses moves, and in the packed picture B has C on its
      // left. That leaves the two interrupted solves, where A can slide from (4, 5) to (3, 5).
      if (!c.solved && t.doc.CanMoveSelected(kLeft)) {
        // The next arrow key moves the block the user picked.
        t.RunCommand(ID_MOVE_LEFT);
        Block moved = picked;
        // Step writes the shifted block into its second argument and leaves picked unchanged.
        picked.Step(kLeft, moved);
        EXPECT_EQ(t.doc.Layout.Piece(t.doc.SelectedBlock), moved);
      }
    }
  }
}

TEST(Playback, WhichStepsAreEnabledAtTheStartTheMiddleAndTheEnd) {
  struct Case {
    const char* name;
    Picture picture;
    // Counts positions, the start included, so three moves to the goal make 4.
    int solution_length;
    int steps_forward;
    // With N positions, next, last and the demo need a step below N - 1, and prev and first need a
    // step above 0. For N = 4, step 3 allows only going back and step 1 allows everything; for N =
    // 1 both conditions fail.
    bool next, prev, first, last, demo;
  } cases[] = {
      {"N = 1", kAtGoal, 1, 0, false, false, false, false, false},
      {"N = 2 at the start", kOneAbove, 2, 0, true, false, false, true, true},
      {"N = 2 at the end", kOneAbove, 2, 1, false, true, true, false, false},
      {"N = 4 at the start", kThreeAbove, 4, 0, true, false, false, true, true},
      {"N = 4 in the middle", kThreeAbove, 4, 1, true, true, true, true, true},
      {"N = 4 one before the end", kThreeAbove, 4, 2, true, true, true, true, true},
      {"N = 4 at the end", kThreeAbove, 4, 3, false, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostedDocument t;
    t.Solved(c.picture);
    ASSERT_EQ(t.doc.SolutionPath.Count(), c.solution_length);
    for (int i = 0; i < c.steps_forward; ++i) t.RunCommand(ID_STEP_NEXT);
    EXPECT_EQ(t.doc.UpdateCommand(ID_STEP_NEXT)->enabled, c.next);
    EXPECT_EQ(t.doc.UpdateCommand(ID_STEP_PREV)->enabled, c.prev);
    EXPECT_EQ(t.doc.UpdateCommand(ID_STEP_FIRST)->enabled, c.first);
    EXPECT_EQ(t.doc.UpdateCommand(ID_STEP_LAST)->enabled, c.last);
    EXPECT_EQ(t.doc.UpdateCommand(ID_AUTO_DEMO)->enabled, c.demo);
  }
}

TEST_F(Play, EachStepShowsItsPositionOfTheSolution) {
  Solved(kThreeAbove);
  // The cases share one document and each starts where the previous one ended: 0, 1, 2, 1, 3 and
  // back to 0. Reordering them changes the expected steps.
  struct Case {
    int id;
    int step;
  } cases[] = {{ID_STEP_NEXT, 1},
               {ID_STEP_NEXT, 2},
               {ID_STEP_PREV, 1},
               {ID_STEP_LAST, 3},
               {ID_STEP_FIRST, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "command " << c.id << " to step " << c.step);
    RunCommand(c.id);
    EXPECT_EQ(doc.StepIndex, c.step);
    EXPECT_TRUE(doc.Layout.Equals(doc.SolutionPath.Element(c.step)));
    EXPECT_EQ(doc.Mode, SolutionMode);
  }
  EXPECT_TRUE(LayoutIs(kThreeAbove));
}

TEST_F(Play, LeavingSolutionModeKeepsTheSolutionButDisablesPlayback) {
  Solved(kThreeAbove);
  RunCommand(ID_STEP_NEXT);
  RunCommand(ID_EDIT_MODE);
  EXPECT_EQ(doc.SolutionPath.Count(), 4);
  EXPECT_EQ(doc.StepIndex, 1);
  // Step 1 of 4 would allow all five commands in solution mode, so only the change of mode can be
  // what drops them.
  for (int step : {ID_STEP_NEXT, ID_STEP_PREV, ID_STEP_FIRST, ID_STEP_LAST, ID_AUTO_DEMO}) {
    EXPECT_EQ(doc.DispatchCommand(step), CommandOutcome::kDropped) << step;
  }
}

// The demo draws the current position first, then advances and draws until the last one, pausing
// after each, the last included. A stop takes effect after the pause it falls in: from step 0,
// stopping in pause 2 leaves step 1 on display and draws nothing more.
TEST_F(Play, TheAutoDemoDrawsEachRemainingPositionAndPausesAfterEach) {
  struct Case {
    const char* name;
    int steps_forward;
    // The pause during which the user asks to stop; 0 for none.
    int stop_at_pause;
    std::vector<std::string> events;
    int final_step;
  } cases[] = {
      {"from the start of three positions",
       0,
       0,
       {"DrawViewNow step 0", "Pause 700", "DrawViewNow step 1", "Pause 700", "DrawViewNow step 2",
        "Pause 700"},
       2},
      {"from the middle",
       1,
       0,
       {"DrawViewNow step 1", "Pause 700", "DrawViewNow step 2", "Pause 700"},
       2},
      {"stopped while the middle position is held",
       0,
       2,
       {"DrawViewNow step 0", "Pause 700", "DrawViewNow step 1", "Pause 700"},
       1},
      {"stopped while the first position is held", 0, 1, {"DrawViewNow step 0", "Pause 700"}, 0},
      {"stopped while the last position is held",
       1,
       2,
       {"DrawViewNow step 1", "Pause 700", "DrawViewNow step 2", "Pause 700"},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostedDocument t;
    // Each drawing must see the layout of the step it announces.
    t.host.draw_note = [&t] {
      const bool shown = t.doc.Layout.Equals(t.doc.SolutionPath.Element(t.doc.StepIndex));
      return "step " + std::to_string(t.doc.StepIndex) + (shown ? "" : " with another layout");
    };
    t.Solved(kTwoAbove);
    for (int i = 0; i < c.steps_forward; ++i) t.RunCommand(ID_STEP_NEXT);
    // Cleared after the solve and the steps, so the flag checked at the end comes from the demo.
    // It is expected even when the stop falls in the first pause and the step has not changed.
    t.doc.SetModifiedFlag(false);
    t.host.events.clear();
    t.host.stop_at_pause = c.stop_at_pause;
    t.RunCommand(ID_AUTO_DEMO);
    // Stopped or not, the demonstration is bracketed for the host.
    std::vector<std::string> events = {"BeginDemonstration"};
    events.insert(events.end(), c.events.begin(), c.events.end());
    events.push_back("EndDemonstration");
    EXPECT_EQ(t.host.events, events);
    EXPECT_EQ(t.doc.StepIndex, c.final_step);
    EXPECT_TRUE(t.doc.Layout.Equals(t.doc.SolutionPath.Element(c.final_step)));
    EXPECT_EQ(t.doc.Mode, SolutionMode);
    EXPECT_TRUE(t.doc.IsModified());
  }
}

}  // namespace
}  // namespace trellan::testing
