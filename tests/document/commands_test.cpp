// The command table: every enable and check rule, dispatch under the rules, the mode machine, and
// which commands mark the document modified or request a repaint.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "tests/document/document_fixture.h"

namespace trellan::testing {
namespace {

using Commands = DocumentTest;
using Action = void (*)(HostedDocument&);

// Load has to accept these bytes. The mode table asserts that it does, and the effects table
// expects opening them to clear the modified flag and request one repaint.
const std::vector<std::uint8_t> kFileWithTarget = {4, 5, 2, 5, 1, 1, 2, 2, 3, 3, 3, 1, 1};

// The document in the states the rule table looks at.
struct DocumentState {
  // Shown in the failure trace next to the command or transition name, so it should read well
  // after "in" or "from".
  const char* name;
  // Runs on a newly built HostedDocument, so each setup starts from a new document and has to do
  // all its own placing and mode changes.
  Action setup;
};
// The position in this array is the index into RuleRow::expected. Reordering or inserting a state
// means changing the matching column in all rows of kRules.
const DocumentState kStates[] = {
    {"a new document", [](HostedDocument&) {}},
    {"a target and a block placed",
     [](HostedDocument& t) {
       // A new document has the 2x2 kind pending, so this click puts the target on columns 1-2,
       // rows 1-2.
       t.LeftClick(1, 1);
       // Placing the target switched the pending kind to 1x1, so this adds a single block directly
       // below the target's left column.
       t.LeftClick(1, 3);
     }},
    {"move mode with a block selected that can go right and down",
     [](HostedDocument& t) {
       t.LeftClick(1, 1);
       t.LeftClick(1, 3);
       t.RunCommand(ID_MOVE_MODE);
       // Selects the single block at column 1, row 3. The board edge is on its left and the target
       // above it, which leaves right and down as the only enabled moves.
       t.LeftClick(1, 3);
     }},
    {"the start of a solution", [](HostedDocument& t) { t.Solved(kTwoAbove); }},
    {"the end of a solution",
     [](HostedDocument& t) {
       t.Solved(kTwoAbove);
       // At the last step the rules mirror those at the start: next, last and the auto demo go
       // off, previous and first come on.
       t.RunCommand(ID_STEP_LAST);
     }},
};

using Update = std::optional<CommandUpdate>;
// The empty second member means the command has no check mark at all. That differs from false,
// which means it has one that is not set.
const Update kOn = CommandUpdate{true, std::nullopt};
const Update kOff = CommandUpdate{false, std::nullopt};
const Update kOnChecked = CommandUpdate{true, true};
const Update kOnUnchecked = CommandUpdate{true, false};
const Update kOffUnchecked = CommandUpdate{false, false};
// An empty update means the document gives no rule for the command. It must stay distinct from
// kOff, where the document does answer and says disabled.
const Update kNotMine = std::nullopt;

// One command with its expected answer per state. If a state is added and the array is lengthened,
// a row left without a value for it gets an empty optional, which reads as kNotMine and not as a
// forgotten entry.
struct RuleRow {
  const char* name;
  int id;
  // In the order of kStates.
  Update expected[5];
};
// Read a row from left to right as the document moves through kStates. ID_ADD_SOLDIER, for
// example, is unchecked in a new document, where 2x2 is pending, and checked from the second state
// on, because placing the target there, or Start in the solution states, made 1x1 the pending
// kind.
const RuleRow kRules[] = {
    {"ID_ADD_TARGET", ID_ADD_TARGET, {kOnChecked, kOff, kOff, kOff, kOff}},
    {"ID_ADD_HORIZONTAL",
     ID_ADD_HORIZONTAL,
     {kOnUnchecked, kOnUnchecked, kOnUnchecked, kOnUnchecked, kOnUnchecked}},
    {"ID_ADD_VERTICAL",
     ID_ADD_VERTICAL,
     {kOnUnchecked, kOnUnchecked, kOnUnchecked, kOnUnchecked, kOnUnchecked}},
    {"ID_ADD_SOLDIER",
     ID_ADD_SOLDIER,
     {kOnUnchecked, kOnChecked, kOnChecked, kOnChecked, kOnChecked}},
    {"ID_CLEAR_ALL", ID_CLEAR_ALL, {kOn, kOn, kOn, kOn, kOn}},
    {"ID_EDIT_MODE",
     ID_EDIT_MODE,
     {kOnChecked, kOnChecked, kOnUnchecked, kOnUnchecked, kOnUnchecked}},
    {"ID_MOVE_MODE",
     ID_MOVE_MODE,
     {kOffUnchecked, kOnUnchecked, kOnChecked, kOnUnchecked, kOnUnchecked}},
    {"ID_MOVE_LEFT", ID_MOVE_LEFT, {kOff, kOff, kOff, kOff, kOff}},
    {"ID_MOVE_RIGHT", ID_MOVE_RIGHT, {kOff, kOff, kOn, kOff, kOff}},
    {"ID_MOVE_UP", ID_MOVE_UP, {kOff, kOff, kOff, kOff, kOff}},
    {"ID_MOVE_DOWN", ID_MOVE_DOWN, {kOff, kOff, kOn, kOff, kOff}},
    {"ID_SOLVE_QUICK", ID_SOLVE_QUICK, {kOff, kOn, kOn, kOn, kOn}},
    {"ID_SOLVE_OPTIMAL", ID_SOLVE_OPTIMAL, {kOff, kOn, kOn, kOn, kOn}},
    {"ID_STEP_NEXT", ID_STEP_NEXT, {kOff, kOff, kOff, kOn, kOff}},
    {"ID_STEP_PREV", ID_STEP_PREV, {kOff, kOff, kOff, kOff, kOn}},
    {"ID_STEP_FIRST", ID_STEP_FIRST, {kOff, kOff, kOff, kOff, kOn}},
    {"ID_STEP_LAST", ID_STEP_LAST, {kOff, kOff, kOff, kOn, kOff}},
    {"ID_AUTO_DEMO", ID_AUTO_DEMO, {kOff, kOff, kOff, kOn, kOff}},
    {"ID_FILE_SAVE", ID_FILE_SAVE, {kOff, kOn, kOn, kOn, kOn}},
    {"ID_FILE_SAVE_AS", ID_FILE_SAVE_AS, {kOff, kOn, kOn, kOn, kOn}},
    {"ID_DELETE_HINT", ID_DELETE_HINT, {kNotMine, kNotMine, kNotMine, kNotMine, kNotMine}},
    {"ID_CONTINUOUS_MOVE",
     ID_CONTINUOUS_MOVE,
     {kOnUnchecked, kOnUnchecked, kOnUnchecked, kOnUnchecked, kOnUnchecked}},
    {"ID_FILE_NEW", ID_FILE_NEW, {kNotMine, kNotMine, kNotMine, kNotMine, kNotMine}},
    {"ID_FILE_OPEN", ID_FILE_OPEN, {kNotMine, kNotMine, kNotMine, kNotMine, kNotMine}},
    {"ID_FILE_MRU_FILE1", ID_FILE_MRU_FILE1, {kNotMine, kNotMine, kNotMine, kNotMine, kNotMine}},
    {"ID_APP_EXIT", ID_APP_EXIT, {kNotMine, kNotMine, kNotMine, kNotMine, kNotMine}},
    {"ID_APP_ABOUT", ID_APP_ABOUT, {kNotMine, kNotMine, kNotMine, kNotMine, kNotMine}},
    {"ID_VIEW_TOOLBAR", ID_VIEW_TOOLBAR, {kNotMine, kNotMine, kNotMine, kNotMine, kNotMine}},
    {"ID_VIEW_STATUS_BAR", ID_VIEW_STATUS_BAR, {kNotMine, kNotMine, kNotMine, kNotMine, kNotMine}},
};

// Turns an update into text so that a mismatch prints readable words. Each distinct value gives
// distinct text, so comparing the strings is as strict as comparing the updates: kOn gives
// "enabled", kOnUnchecked "enabled, unchecked".
std::string Show(const Update& u) {
  if (!u) return "not mine";
  std::string s = u->enabled ? "enabled" : "disabled";
  // The outer test asks whether there is a check mark at all, the dereference whether it is set.
  if (u->checked) s += *u->checked ? ", checked" : ", unchecked";
  return s;
}

TEST(CommandRules, EveryCommandAnswersItsRuleInEveryState) {
  for (std::size_t s = 0; s < std::size(kStates); ++s) {
    // One document serves all rows of a state, which works because the loop only asks for rules
    // and dispatches nothing.
    HostedDocument t;
    kStates[s].setup(t);
    for (const RuleRow& row : kRules) {
      SCOPED_TRACE(std::string(row.name) + " in " + kStates[s].name);
      EXPECT_EQ(Show(t.doc.UpdateCommand(row.id)), Show(row.expected[s]));
    }
  }
}

// Everything a dropped command could have touched.
std::string Snapshot(const CTrellanWinDoc& doc, const ScriptedHost& host) {
  // The host's events are included by number only, so a repaint request or any other recorded call
  // shows up as a difference even when the document itself is unchanged.
  return Describe(doc.Layout) + " target " + std::to_string(doc.HasTarget) + " mode " +
         std::to_string(doc.Mode) + " step " + std::to_string(doc.StepIndex) + " kind " +
         std::to_string(doc.PendingWidth) + "x" + std::to_string(doc.PendingHeight) + " cursor " +
         std::to_string(doc.CursorColumn) + "," + std::to_string(doc.CursorRow) + " selection " +
         std::to_string(doc.HasSelection) + " modified " + std::to_string(doc.IsModified()) +
         " events " + std::to_string(host.events.size());
}

TEST(CommandRules, ADisabledCommandIsDroppedWithoutAWord) {
  for (const DocumentState& state : kStates) {
    for (const RuleRow& row : kRules) {
      // Built anew for each pair of state and command, because this test dispatches: a command
      // that wrongly ran must not disturb the rows after it.
      HostedDocument t;
      state.setup(t);
      // The document's own answer picks the cases, not the expected column. In a new document
      // ID_MOVE_LEFT is disabled and gets dispatched, while ID_CLEAR_ALL is enabled and is
      // skipped.
      const Update update = t.doc.UpdateCommand(row.id);
      // Save's action is the shell's, which asks for the rule itself.
      if (!update || update->enabled || row.id == ID_FILE_SAVE || row.id == ID_FILE_SAVE_AS) {
        continue;
      }
      SCOPED_TRACE(std::string(row.name) + " in " + state.name);
      const std::string before = Snapshot(t.doc, t.host);
      // The outcome alone would not show a side effect, so the snapshots taken before and after
      // must match as well.
      EXPECT_EQ(t.doc.DispatchCommand(row.id), CommandOutcome::kDropped);
      EXPECT_EQ(Snapshot(t.doc, t.host), before);
    }
  }
}

TEST_F(Commands, SaveAndCommandsOfOthersAreNotTheDocumentsToRun) {
  // The target placed here enables the save rule, so kNotMine for the save commands cannot be
  // mistaken for a rule that failed.
  Start(kTwoAbove);
  for (int id :
       {ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_NEW, ID_FILE_OPEN, ID_APP_EXIT, ID_DELETE_HINT, 0}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(doc.DispatchCommand(id), CommandOutcome::kNotMine);
  }
  EXPECT_TRUE(host.events.empty());
}

TEST_F(Commands, ContinuousMoveSwitchesTheMoveFormAndLeavesTheDocumentAlone) {
  Start(kTwoAbove);
  // ContinuousMove is not part of the snapshot, so the final comparison can demand that nothing
  // else changed, including the number of host events.
  const std::string before = Snapshot(doc, host);
  RunCommand(ID_CONTINUOUS_MOVE);
  // The HostedDocument constructor sets ContinuousMove to 0, so the first run turns it on and the
  // second turns it off again.
  EXPECT_EQ(ContinuousMove, 1);
  EXPECT_EQ(doc.UpdateCommand(ID_CONTINUOUS_MOVE), kOnChecked);
  RunCommand(ID_CONTINUOUS_MOVE);
  EXPECT_EQ(ContinuousMove, 0);
  EXPECT_EQ(doc.UpdateCommand(ID_CONTINUOUS_MOVE), kOnUnchecked);
  EXPECT_EQ(Snapshot(doc, host), before);
}

TEST_F(Commands, KindCheckMarksDoNotDependOnTheMode) {
  Start(kTwoAbove);
  // Start left 1x1 pending, so the check mark seen below comes from this choice and has to survive
  // both mode changes.
  RunCommand(ID_ADD_VERTICAL);
  RunCommand(ID_MOVE_MODE);
  EXPECT_EQ(doc.UpdateCommand(ID_ADD_VERTICAL), kOnChecked);
  RunCommand(ID_SOLVE_OPTIMAL);
  EXPECT_EQ(doc.UpdateCommand(ID_ADD_VERTICAL), kOnChecked);
}

// Crosses each starting mode with each transition on a new document. The resulting mode depends on
// the transition alone, except for failed solves, which keep the mode they started from.
TEST(ModeMachine, EveryTransitionFromEveryMode) {
  // Marks a transition that leaves the mode as it was. The expected value is then the mode read
  // just before the action.
  constexpr int kKept = -1;
  const DocumentState starts[] = {
      {"edit mode", [](HostedDocument& t) { t.Start(kTwoAbove); }},
      {"move mode with a selection",
       [](HostedDocument& t) {
         t.Start(kTwoAbove);
         t.RunCommand(ID_MOVE_MODE);
         // The target of kTwoAbove covers columns 2-3, rows 2-3, so this selects it. Entering move
         // mode again must then drop that selection.
         t.LeftClick(2, 2);
       }},
      {"solution mode", [](HostedDocument& t) { t.Solved(kTwoAbove); }},
  };
  struct Transition {
    const char* name;
    Action action;
    int mode;
  } transitions[] = {
      {"the edit-mode command", [](HostedDocument& t) { t.RunCommand(ID_EDIT_MODE); }, EditMode},
      {"choosing 2x1", [](HostedDocument& t) { t.RunCommand(ID_ADD_HORIZONTAL); }, EditMode},
      {"choosing 1x2", [](HostedDocument& t) { t.RunCommand(ID_ADD_VERTICAL); }, EditMode},
      {"choosing 1x1", [](HostedDocument& t) { t.RunCommand(ID_ADD_SOLDIER); }, EditMode},
      {"Clear", [](HostedDocument& t) { t.RunCommand(ID_CLEAR_ALL); }, EditMode},
      {"New", [](HostedDocument& t) { t.doc.OnNewDocument(); }, EditMode},
      {"Open",
       [](HostedDocument& t) {
         std::string error;
         // ASSERT_TRUE returns only from this lambda. The checks in the loop still run after a
         // failed load.
         ASSERT_TRUE(t.doc.Load(kFileWithTarget, error));
       },
       EditMode},
      {"the move-mode command", [](HostedDocument& t) { t.RunCommand(ID_MOVE_MODE); }, MoveMode},
      {"a quick solve", [](HostedDocument& t) { t.RunCommand(ID_SOLVE_QUICK); }, SolutionMode},
      {"an optimal solve", [](HostedDocument& t) { t.RunCommand(ID_SOLVE_OPTIMAL); }, SolutionMode},
      {"a failed quick solve",
       [](HostedDocument& t) {
         // The packed board replaces only the layout, so the start's mode and target flag stay.
         // The flag keeps the solve command enabled, and RunCommand still sees kRan although no
         // solution is found.
         t.doc.Layout = BoardFromTestPicture(kPacked);
         t.RunCommand(ID_SOLVE_QUICK);
       },
       kKept},
      {"a failed optimal solve",
       [](HostedDocument& t) {
         t.doc.Layout = BoardFromTestPicture(kPacked);
         t.RunCommand(ID_SOLVE_OPTIMAL);
       },
       kKept},
  };
  for (const DocumentState& start : starts) {
    for (const Transition& tr : transitions) {
      SCOPED_TRACE(std::string(tr.name) + " from " + start.name);
      HostedDocument t;
      start.setup(t);
      // Read after the setup, so that it holds the starting mode and not that of a new document.
      const int before = t.doc.Mode;
      tr.action(t);
      EXPECT_EQ(t.doc.Mode, tr.mode == kKept ? before : tr.mode);
      if (tr.mode == MoveMode) {
        EXPECT_EQ(t.doc.HasSelection, 0);
      }
      if (tr.mode == SolutionMode) {
        // Holds from solution mode too: solving again restarts playback at the first step.
        EXPECT_EQ(t.doc.StepIndex, 0);
      }
      if (tr.mode == kKept) {
        // From solution mode this is a real change: the step was 0, and the failed solve drops the
        // old playback while the mode stays.
        EXPECT_EQ(t.doc.StepIndex, -1);
      }
    }
  }
}

// Each row isolates one action. Whatever the setup did to the modified flag or the event list is
// wiped before the action runs.
TEST(DocumentEffects, ModifiedFlagAndRepaintRequestsOfEveryOperation) {
  struct Row {
    const char* name;
    Action setup;
    Action action;
    // Set to true where the action should clear the flag or leave it set, and to false where it
    // should set it or leave it clear.
    bool modified_before;
    bool modified_after;
    // Counts UpdateAllViews only. The auto demo row expects 0 although it marks the document
    // modified.
    int repaints;
  } rows[] = {
      {"choosing a kind", [](HostedDocument&) {},
       [](HostedDocument& t) { t.RunCommand(ID_ADD_VERTICAL); }, false, false, 0},
      {"the edit-mode command", [](HostedDocument&) {},
       [](HostedDocument& t) { t.RunCommand(ID_EDIT_MODE); }, false, false, 1},
      {"the move-mode command", [](HostedDocument& t) { t.Start(kTwoAbove); },
       [](HostedDocument& t) { t.RunCommand(ID_MOVE_MODE); }, false, false, 1},
      {"Clear", [](HostedDocument&) {}, [](HostedDocument& t) { t.RunCommand(ID_CLEAR_ALL); },
       false, true, 1},
      // The operations the mouse rules call request no repaint: the rules do.
      {"placing a block", [](HostedDocument& t) { t.MoveMouse(1, 1); },
       [](HostedDocument& t) { t.doc.CommitPlacement(); }, false, true, 0},
      {"a placement where the block does not fit", [](HostedDocument& t) { t.MoveMouse(4, 5); },
       [](HostedDocument& t) { t.doc.CommitPlacement(); }, false, false, 0},
      {"deleting a block",
       [](HostedDocument& t) {
         t.Start({"A..."}, false);
         // The report makes the block at column 1, row 1 the delete candidate that
         // DeleteCandidateBlock then removes.
         t.MoveMouse(1, 1);
       },
       [](HostedDocument& t) { t.doc.DeleteCandidateBlock(); }, false, true, 0},
      {"a deletion on an empty cell", [](HostedDocument& t) { t.MoveMouse(2, 2); },
       [](HostedDocument& t) { t.doc.DeleteCandidateBlock(); }, false, false, 0},
      {"selecting a block",
       [](HostedDocument& t) {
         t.Start(kTwoAbove);
         t.RunCommand(ID_MOVE_MODE);
         t.MoveMouse(2, 2);
       },
       [](HostedDocument& t) { t.doc.SelectAtCursor(true); }, false, false, 0},
      {"a manual move",
       [](HostedDocument& t) {
         t.Start(kTwoAbove);
         t.RunCommand(ID_MOVE_MODE);
         // Selects the target in rows 2-3. Row 1 above it is free, so the move up is enabled and
         // RunCommand can demand that it runs.
         t.LeftClick(2, 2);
       },
       [](HostedDocument& t) { t.RunCommand(ID_MOVE_UP); }, false, true, 1},
      {"a quick solve", [](HostedDocument& t) { t.Start(kTwoAbove); },
       [](HostedDocument& t) { t.RunCommand(ID_SOLVE_QUICK); }, false, false, 1},
      {"an optimal solve", [](HostedDocument& t) { t.Start(kTwoAbove); },
       [](HostedDocument& t) { t.RunCommand(ID_SOLVE_OPTIMAL); }, false, false, 1},
      {"a failed solve", [](HostedDocument& t) { t.Start(kPacked); },
       [](HostedDocument& t) { t.RunCommand(ID_SOLVE_OPTIMAL); }, false, false, 1},
      {"next", [](HostedDocument& t) { t.Solved(kThreeAbove); },
       [](HostedDocument& t) { t.RunCommand(ID_STEP_NEXT); }, false, true, 1},
      {"last", [](HostedDocument& t) { t.Solved(kThreeAbove); },
       [](HostedDocument& t) { t.RunCommand(ID_STEP_LAST); }, false, true, 1},
      {"previous",
       [](HostedDocument& t) {
         t.Solved(kThreeAbove);
         // Previous is disabled at the first step, so playback has to be moved on before the
         // action can run.
         t.RunCommand(ID_STEP_LAST);
       },
       [](HostedDocument& t) { t.RunCommand(ID_STEP_PREV); }, false, true, 1},
      {"first",
       [](HostedDocument& t) {
         t.Solved(kThreeAbove);
         t.RunCommand(ID_STEP_LAST);
       },
       [](HostedDocument& t) { t.RunCommand(ID_STEP_FIRST); }, false, true, 1},
      {"the auto demo", [](HostedDocument& t) { t.Solved(kThreeAbove); },
       [](HostedDocument& t) { t.RunCommand(ID_AUTO_DEMO); }, false, true, 0},
      {"opening a file", [](HostedDocument&) {},
       [](HostedDocument& t) {
         std::string error;
         t.doc.Load(kFileWithTarget, error);
       },
       true, false, 1},
      {"opening an empty file", [](HostedDocument&) {},
       [](HostedDocument& t) {
         std::string error;
         // Unlike the file with a target, an empty one clears the flag without requesting a
         // repaint.
         t.doc.Load(std::vector<std::uint8_t>{}, error);
       },
       true, false, 0},
      {"a refused file", [](HostedDocument&) {},
       [](HostedDocument& t) {
         std::string error;
         // Only the first three bytes of kFileWithTarget. The refused load has to leave the flag
         // set and request nothing.
         t.doc.Load(std::vector<std::uint8_t>{4, 5, 2}, error);
       },
       true, true, 0},
      {"New", [](HostedDocument&) {}, [](HostedDocument& t) { t.doc.OnNewDocument(); }, true, false,
       0},
      {"storing", [](HostedDocument& t) { t.Start(kTwoAbove); },
       [](HostedDocument& t) { t.doc.Store(); }, true, true, 0},
      {"DeleteContents", [](HostedDocument& t) { t.Start(kTwoAbove); },
       [](HostedDocument& t) { t.doc.DeleteContents(); }, false, false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    HostedDocument t;
    row.setup(t);
    // Has to follow the setup, since placing, moving or stepping there may already have set the
    // flag.
    t.doc.SetModifiedFlag(row.modified_before);
    t.host.events.clear();
    row.action(t);
    EXPECT_EQ(t.doc.IsModified(), row.modified_after);
    // Demands the exact number, so a repaint requested twice fails just as a missing one does.
    EXPECT_EQ(t.host.Count("UpdateAllViews"), row.repaints);
  }
}

}  // namespace
}  // namespace trellan::testing
