// Long seeded random use of the document, through the mouse rules and the command dispatcher,
// with the layout's invariants, the modified flag, the delete candidate and the selection
// checked after every step. A failing run is shrunk to the shortest failing sequence found,
// which is printed as the steps a user would take.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/document/document_fixture.h"

namespace trellan::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A 4 x 4 board with its goal in column 1, row 4: a target, a vertical and a single block.
const Bytes kSmallBoardFile = {4, 4, 1, 4, 2, 1, 2, 1, 2, 1, 2, 4, 4, 3, 3, 1, 1};
// Ends inside its first block record.
const Bytes kShortFile = {4, 5, 2, 5, 1, 1, 2, 1, 2, 3, 3};

enum class Op : std::uint8_t {
  kMouse,        // a report of the cell (a, b)
  kPress,        // a single press; a = 0 left, 1 right
  kDoubleClick,  // the second press of a double click; a as for kPress
  kRelease,      // a as for kPress
  kCommand,      // the document command with id a, through the dispatcher
  kStoppedDemo,  // ID_AUTO_DEMO, the user asking to stop during its a-th pause
  kNew,
  kStoreAndLoad,  // the layout saved and opened again
  kLoadSmallBoard,
  kLoadShortFile,  // a refused file
  kToggleContinuousMove,
};

struct Step {
  Op op = Op::kMouse;
  int a = 0;
  int b = 0;
};

struct NamedCommand {
  int id;
  const char* name;
};
const NamedCommand kCommands[] = {
    {ID_ADD_TARGET, "ID_ADD_TARGET"},       {ID_ADD_HORIZONTAL, "ID_ADD_HORIZONTAL"},
    {ID_ADD_VERTICAL, "ID_ADD_VERTICAL"},   {ID_ADD_SOLDIER, "ID_ADD_SOLDIER"},
    {ID_CLEAR_ALL, "ID_CLEAR_ALL"},         {ID_EDIT_MODE, "ID_EDIT_MODE"},
    {ID_MOVE_MODE, "ID_MOVE_MODE"},         {ID_MOVE_LEFT, "ID_MOVE_LEFT"},
    {ID_MOVE_RIGHT, "ID_MOVE_RIGHT"},       {ID_MOVE_UP, "ID_MOVE_UP"},
    {ID_MOVE_DOWN, "ID_MOVE_DOWN"},         {ID_SOLVE_QUICK, "ID_SOLVE_QUICK"},
    {ID_SOLVE_OPTIMAL, "ID_SOLVE_OPTIMAL"}, {ID_STEP_NEXT, "ID_STEP_NEXT"},
    {ID_STEP_PREV, "ID_STEP_PREV"},         {ID_STEP_FIRST, "ID_STEP_FIRST"},
    {ID_STEP_LAST, "ID_STEP_LAST"},         {ID_AUTO_DEMO, "ID_AUTO_DEMO"},
};

// Draws from the generator as its numbers come, the same on every platform.
int Below(std::mt19937& rng, int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }

struct Weighted {
  Step step;
  int weight;
};

int FreeCells(const CTrellanWinDoc& doc) {
  int covered = doc.HasTarget ? 4 : 0;
  for (int i = 0; i < BlockCount; ++i) {
    covered += doc.Layout.blocks[i].Width() * doc.Layout.blocks[i].Height();
  }
  return 20 - covered;
}

// The cells where a block of the chosen kind would fit with its top left cell.
std::vector<std::pair<int, int>> FreeRoom(const CTrellanWinDoc& doc) {
  bool taken[7][6] = {};
  for (int i = doc.HasTarget ? -1 : 0; i < BlockCount; ++i) {
    const Block& b = doc.Layout.Piece(i);
    for (int r = b.top; r <= b.bottom; ++r) {
      for (int c = b.left; c <= b.right; ++c) taken[r][c] = true;
    }
  }
  std::vector<std::pair<int, int>> room;
  for (int row = 1; row + doc.PendingHeight - 1 <= 5; ++row) {
    for (int column = 1; column + doc.PendingWidth - 1 <= 4; ++column) {
      bool fits = true;
      for (int r = row; r < row + doc.PendingHeight; ++r) {
        for (int c = column; c < column + doc.PendingWidth; ++c) fits = fits && !taken[r][c];
      }
      if (fits) room.push_back({column, row});
    }
  }
  return room;
}

// What the user may do next, and how likely each is. Like a user at the window, the run gives
// mostly the commands that are enabled, and a few that are not, which must be dropped; it stays
// in each mode for a while, so that manual moves, playback steps and demonstrations each run
// hundreds of times, and blocks travel under a pointer that rests. It builds sparse layouts,
// which the solvers can solve before their first report, and empties a packed board now and
// then.
std::vector<Weighted> Choices(const CTrellanWinDoc& doc) {
  const int mode = doc.Mode;
  const bool crowded = FreeCells(doc) < 12;
  auto by_mode = [mode](int in_edit, int in_move, int in_solution) {
    return mode == EditMode ? in_edit : mode == MoveMode ? in_move : in_solution;
  };
  std::vector<Weighted> choices = {
      {{Op::kMouse}, by_mode(200, 40, 30)},
      {{Op::kPress, 0}, by_mode(crowded ? 25 : 70, 15, 5)},
      {{Op::kRelease, 0}, by_mode(crowded ? 25 : 70, 25, 5)},
      {{Op::kPress, 1}, by_mode(crowded ? 40 : 12, 2, 3)},
      {{Op::kRelease, 1}, by_mode(crowded ? 40 : 12, 2, 3)},
      {{Op::kDoubleClick, 0}, by_mode(8, 2, 2)},
      {{Op::kDoubleClick, 1}, by_mode(3, 1, 1)},
      {{Op::kCommand, ID_CLEAR_ALL}, FreeCells(doc) <= 2 ? 10 : 1},
      {{Op::kNew}, 1},
      {{Op::kStoreAndLoad}, by_mode(4, 1, 1)},
      {{Op::kLoadSmallBoard}, by_mode(2, 1, 1)},
      {{Op::kLoadShortFile}, by_mode(2, 1, 1)},
      {{Op::kToggleContinuousMove}, 2},
  };
  auto command = [&doc, &choices](int id, int enabled_weight) {
    const bool enabled = doc.UpdateCommand(id)->enabled;
    choices.push_back({{Op::kCommand, id}, enabled ? enabled_weight : 1});
  };
  // Without a target nothing can be played, so the user soon picks the 2x2 kind.
  command(ID_ADD_TARGET, by_mode(60, 1, 1));
  for (int id : {ID_ADD_HORIZONTAL, ID_ADD_VERTICAL, ID_ADD_SOLDIER}) command(id, by_mode(8, 1, 1));
  command(ID_EDIT_MODE, by_mode(4, 1, 1));
  command(ID_MOVE_MODE, by_mode(40, 2, 3));
  for (int id : {ID_MOVE_LEFT, ID_MOVE_RIGHT, ID_MOVE_UP, ID_MOVE_DOWN}) command(id, 40);
  command(ID_SOLVE_QUICK, by_mode(8, 4, 2));
  command(ID_SOLVE_OPTIMAL, by_mode(8, 4, 2));
  command(ID_STEP_NEXT, 30);
  command(ID_STEP_PREV, 25);
  command(ID_STEP_FIRST, 15);
  command(ID_STEP_LAST, 10);
  command(ID_AUTO_DEMO, 30);
  if (doc.UpdateCommand(ID_AUTO_DEMO)->enabled) choices.push_back({{Op::kStoppedDemo}, 20});
  return choices;
}

Step NextStep(std::mt19937& rng, const CTrellanWinDoc& doc) {
  const std::vector<Weighted> choices = Choices(doc);
  int total = 0;
  for (const Weighted& w : choices) total += w.weight;
  int pick = Below(rng, total);
  Step step;
  for (const Weighted& w : choices) {
    if (pick < w.weight) {
      step = w.step;
      break;
    }
    pick -= w.weight;
  }
  if (step.op == Op::kStoppedDemo) step.a = 1 + Below(rng, 3);
  if (step.op == Op::kMouse) {
    const int pieces = BlockCount + (doc.HasTarget ? 1 : 0);
    const std::vector<std::pair<int, int>> room = FreeRoom(doc);
    if (doc.Mode == EditMode && !room.empty() && Below(rng, 2) == 0) {
      // Where the chosen kind fits, to place it.
      std::tie(step.a, step.b) = room[Below(rng, static_cast<int>(room.size()))];
    } else if (Block next; doc.Mode == MoveMode && doc.HasSelection && Below(rng, 3) == 0 &&
                           doc.Layout.Piece(doc.SelectedBlock).Step(Below(rng, 4), next)) {
      // Beside the picked block, where it may go next.
      step.a = next.left + Below(rng, next.Width());
      step.b = next.top + Below(rng, next.Height());
    } else if (doc.Mode == MoveMode && pieces > 0 && Below(rng, 4) != 0) {
      // Onto a cell of a block, to pick it.
      const Block& b = doc.Layout.Piece(Below(rng, pieces) - (doc.HasTarget ? 1 : 0));
      step.a = b.left + Below(rng, b.Width());
      step.b = b.top + Below(rng, b.Height());
    } else {
      // Mostly on the board; one report in eight anywhere in the view around it, whose cells
      // start at column 0 and row 0.
      const bool off = Below(rng, 8) == 0;
      step.a = off ? Below(rng, 6) : 1 + Below(rng, 4);
      step.b = off ? Below(rng, 7) : 1 + Below(rng, 5);
    }
  }
  return step;
}

std::string ButtonName(int a) { return a == 0 ? "left" : "right"; }

std::string Describe(const Step& step) {
  switch (step.op) {
    case Op::kMouse:
      return "pointer to column " + std::to_string(step.a) + ", row " + std::to_string(step.b);
    case Op::kPress:
      return "press " + ButtonName(step.a);
    case Op::kDoubleClick:
      return "second press of a double click, " + ButtonName(step.a);
    case Op::kRelease:
      return "release " + ButtonName(step.a);
    case Op::kCommand:
      for (const NamedCommand& c : kCommands) {
        if (c.id == step.a) return c.name;
      }
      return "command " + std::to_string(step.a);
    case Op::kStoppedDemo:
      return "ID_AUTO_DEMO, stopped during its pause " + std::to_string(step.a);
    case Op::kNew:
      return "New";
    case Op::kStoreAndLoad:
      return "save, then open the saved bytes";
    case Op::kLoadSmallBoard:
      return "open a 4 x 4 board";
    case Op::kLoadShortFile:
      return "open a file that ends early";
    case Op::kToggleContinuousMove:
      return "toggle ContinuousMove";
  }
  return "?";
}

bool OnEditBoard(const Block& b) {
  return 1 <= b.top && b.top <= b.bottom && b.bottom <= 5 && 1 <= b.left && b.left <= b.right &&
         b.right <= 4;
}

// The document's invariants; empty while they hold, else what broke.
std::string BrokenInvariant(const CTrellanWinDoc& doc) {
  if (BlockCount < 0 || BlockCount > kMaxBlocks) {
    return "BlockCount is " + std::to_string(BlockCount);
  }
  int owner[6][5];
  for (auto& row : owner) {
    for (int& cell : row) cell = -2;
  }
  for (int i = doc.HasTarget ? -1 : 0; i < BlockCount; ++i) {
    const Block& b = doc.Layout.Piece(i);
    const std::string name = i == -1 ? "the target" : "block " + std::to_string(i);
    if (!OnEditBoard(b)) return name + " lies off the board";
    for (int r = b.top; r <= b.bottom; ++r) {
      for (int c = b.left; c <= b.right; ++c) {
        if (owner[r][c] != -2) {
          return name + " shares column " + std::to_string(c) + ", row " + std::to_string(r) +
                 " with " +
                 (owner[r][c] == -1 ? "the target" : "block " + std::to_string(owner[r][c]));
        }
        owner[r][c] = i;
      }
    }
  }
  if (doc.HasTarget && (doc.Layout.target.Width() != 2 || doc.Layout.target.Height() != 2)) {
    return "the target is not 2 x 2";
  }
  if (doc.HasTarget && doc.PendingWidth == 2 && doc.PendingHeight == 2) {
    return "the 2 x 2 kind is pending while a target is placed";
  }
  if (doc.Mode == MoveMode && !doc.HasTarget) return "move mode without a target";
  if (doc.Mode == SolutionMode &&
      (doc.StepIndex < -1 || doc.StepIndex >= doc.SolutionPath.Count())) {
    return "StepIndex " + std::to_string(doc.StepIndex) + " outside the solution";
  }
  // What the view draws and the next click or key acts upon must designate the present layout.
  auto designates_a_block = [&doc](int index) {
    return (index == -1 && doc.HasTarget) || (0 <= index && index < BlockCount);
  };
  if (doc.HasDeleteCandidate && !designates_a_block(doc.DeleteCandidate)) {
    return "the delete candidate " + std::to_string(doc.DeleteCandidate) + " is no block";
  }
  if (doc.Mode == MoveMode && doc.HasSelection && !designates_a_block(doc.SelectedBlock)) {
    return "the selection " + std::to_string(doc.SelectedBlock) + " is no block";
  }
  if (doc.PlacementValid) {
    if (!OnEditBoard(doc.PendingBlock)) return "a valid placement off the board";
    for (int r = doc.PendingBlock.top; r <= doc.PendingBlock.bottom; ++r) {
      for (int c = doc.PendingBlock.left; c <= doc.PendingBlock.right; ++c) {
        if (owner[r][c] != -2) return "a valid placement on an occupied cell";
      }
    }
  }
  return {};
}

// A save of the layout opens again as the same layout, in another document.
std::string BrokenRoundTrip(const CTrellanWinDoc& doc) {
  const BoardParameters parameters = CurrentBoardParameters();
  const Bytes saved = doc.Store();
  // A document starts by emptying the one global block count, so it is made after the save.
  ScriptedHost host;
  CTrellanWinDoc reopened(host);
  std::string error;
  std::string broken;
  if (!reopened.Load(saved, error)) {
    broken = "the saved layout does not open: " + error;
  } else if (CurrentBoardParameters() != parameters) {
    broken = "the saved layout opens with other board parameters";
  } else if (reopened.HasTarget != doc.HasTarget) {
    broken = "the saved layout opens with HasTarget " + std::to_string(reopened.HasTarget);
  } else if (doc.HasTarget && reopened.Layout.target != doc.Layout.target) {
    broken = "the saved layout opens with another target";
  } else {
    for (int i = 0; i < BlockCount; ++i) {
      if (reopened.Layout.blocks[i] != doc.Layout.blocks[i]) {
        broken = "the saved layout opens with another block " + std::to_string(i);
      }
    }
  }
  SetBoardParameters(parameters);
  return broken;
}

// The piece covering the cell, by the test's own reckoning: -1 the target, else a slot.
std::optional<int> PieceCovering(const CTrellanWinDoc& doc, int column, int row) {
  for (int i = doc.HasTarget ? -1 : 0; i < BlockCount; ++i) {
    const Block& b = doc.Layout.Piece(i);
    if (b.left <= column && column <= b.right && b.top <= row && row <= b.bottom) return i;
  }
  return std::nullopt;
}

// Whether `rect` is the target (while placed) or a block of `position`.
bool IsPiece(const state& position, bool has_target, const Block& rect) {
  for (int i = has_target ? -1 : 0; i < BlockCount; ++i) {
    if (position.Piece(i) == rect) return true;
  }
  return false;
}

// The layout as the user sees it: the target while placed and the blocks, slot order aside.
std::vector<std::pair<bool, Block>> Pieces(const CTrellanWinDoc& doc) {
  std::vector<std::pair<bool, Block>> pieces;
  if (doc.HasTarget) pieces.push_back({true, doc.Layout.target});
  for (int i = 0; i < BlockCount; ++i) pieces.push_back({false, doc.Layout.blocks[i]});
  std::sort(pieces.begin() + (doc.HasTarget ? 1 : 0), pieces.end(),
            [](const auto& a, const auto& b) { return BlockLess(a.second, b.second); });
  return pieces;
}

bool IsMove(int id) {
  return id == ID_MOVE_LEFT || id == ID_MOVE_RIGHT || id == ID_MOVE_UP || id == ID_MOVE_DOWN;
}
bool IsPlaybackStep(int id) {
  return id == ID_STEP_NEXT || id == ID_STEP_PREV || id == ID_STEP_FIRST || id == ID_STEP_LAST;
}
int Direction(int id) {
  switch (id) {
    case ID_MOVE_UP:
      return kUp;
    case ID_MOVE_RIGHT:
      return kRight;
    case ID_MOVE_DOWN:
      return kDown;
    default:
      return kLeft;
  }
}

// Gives the runs a document whose solves end at their first progress report: small layouts
// are solved, larger ones cancelled, and no run waits for a long search.
void Prepare(HostedDocument& t) { t.host.progress = ProgressBehaviour::kCancel; }

// Runs the step; true when it was a command whose rule held, or a file that opened.
bool Apply(HostedDocument& t, const Step& step) {
  const MouseButton button = step.a == 0 ? MouseButton::kLeft : MouseButton::kRight;
  std::string error;
  bool ran = false;
  switch (step.op) {
    case Op::kMouse:
      t.MoveMouse(step.a, step.b);
      break;
    case Op::kPress:
      ButtonPressed(t.doc, button, Press::kSingle);
      break;
    case Op::kDoubleClick:
      ButtonPressed(t.doc, button, Press::kSecondOfDoubleClick);
      break;
    case Op::kRelease:
      ButtonReleased(t.doc, button);
      break;
    case Op::kCommand:
      // A command whose rule fails is dropped, as from a menu or a key.
      ran = t.doc.DispatchCommand(step.a) == CommandOutcome::kRan;
      break;
    case Op::kStoppedDemo:
      t.host.stop_at_pause = step.a;
      ran = t.doc.DispatchCommand(ID_AUTO_DEMO) == CommandOutcome::kRan;
      t.host.stop_at_pause = 0;
      break;
    case Op::kNew:
      t.doc.OnNewDocument();
      break;
    case Op::kStoreAndLoad:
      ran = t.doc.Load(t.doc.Store(), error);
      break;
    case Op::kLoadSmallBoard:
      ran = t.doc.Load(kSmallBoardFile, error);
      break;
    case Op::kLoadShortFile:
      ran = t.doc.Load(kShortFile, error);
      break;
    case Op::kToggleContinuousMove:
      ContinuousMove = ContinuousMove ? 0 : 1;
      break;
  }
  t.host.events.clear();
  return ran;
}

// How often a run reached the paths where blocks travel.
struct Counts {
  int manual_moves = 0;
  int playback_steps = 0;
  int demos = 0;
};

std::string Text(const Counts& c) {
  return std::to_string(c.manual_moves) + " manual moves, " + std::to_string(c.playback_steps) +
         " playback steps, " + std::to_string(c.demos) + " demonstrations";
}

// A document driven step by step, with what the rules say the user must find after each: the
// modified flag, the delete candidate under the pointer and the selection on the picked block.
class CheckedRun {
 public:
  CheckedRun() { Prepare(t_); }

  // Runs the step; empty while the flag, the candidate and the selection are as the rules
  // have them, else what is not.
  std::string Take(const Step& step) {
    const CTrellanWinDoc& doc = t_.doc;
    const bool was_modified = doc.IsModified();
    const auto pieces_before = Pieces(doc);
    const int mode_before = doc.Mode;
    const int step_before = doc.StepIndex;
    const std::optional<int> picked_now = PieceCovering(doc, doc.CursorColumn, doc.CursorRow);
    const std::optional<Block> cell_block =
        picked_now ? std::optional<Block>(doc.Layout.Piece(*picked_now)) : std::nullopt;

    const bool ran = Apply(t_, step);

    const bool changed = Pieces(doc) != pieces_before;
    bool modified = was_modified;
    bool clears = false;
    switch (step.op) {
      case Op::kMouse:
        pointer_ = {step.a, step.b};
        break;
      case Op::kRelease:
        // A release places or deletes a block, or selects one in move mode.
        if (changed) modified = true;
        if (mode_before == MoveMode) picked_ = step.a == 0 ? cell_block : std::nullopt;
        break;
      case Op::kCommand:
        if (!ran) break;
        if (step.a == ID_CLEAR_ALL || IsMove(step.a) || IsPlaybackStep(step.a) ||
            step.a == ID_AUTO_DEMO) {
          modified = true;
        }
        if (step.a == ID_MOVE_MODE) picked_.reset();
        if (IsMove(step.a)) {
          ++counts_.manual_moves;
          // A move needs a selection, which matched the picked block before it.
          Block stepped = *picked_;
          picked_->Step(Direction(step.a), stepped);
          picked_ = stepped;
        }
        if (IsPlaybackStep(step.a)) ++counts_.playback_steps;
        if (step.a == ID_AUTO_DEMO) ++counts_.demos;
        break;
      case Op::kStoppedDemo:
        if (!ran) break;
        modified = true;
        ++counts_.demos;
        break;
      case Op::kNew:
        clears = true;
        break;
      case Op::kStoreAndLoad:
      case Op::kLoadSmallBoard:
      case Op::kLoadShortFile:
        clears = ran;
        break;
      default:
        break;
    }
    if (clears) {
      // The layout was emptied, and refilled by a file.
      modified = false;
      picked_.reset();
    }
    const bool demo =
        step.op == Op::kStoppedDemo || (step.op == Op::kCommand && step.a == ID_AUTO_DEMO);
    if (ran && demo) {
      // The demonstration shows one position after another; the picked block must stay in
      // each to stay picked.
      for (int i = step_before; i <= doc.StepIndex && picked_; ++i) {
        if (!IsPiece(doc.SolutionPath.Element(i), doc.HasTarget, *picked_)) picked_.reset();
      }
    }
    if (picked_ && !IsPiece(doc.Layout, doc.HasTarget, *picked_)) picked_.reset();

    if (doc.IsModified() != modified) {
      return std::string("the modified flag is ") + (doc.IsModified() ? "set" : "clear") +
             " where the rules have it " + (modified ? "set" : "clear");
    }
    if (changed && !clears && !doc.IsModified()) {
      return "the layout changed and the document is not marked modified";
    }
    if (doc.HasDeleteCandidate) {
      const std::optional<int> under =
          pointer_ ? PieceCovering(doc, pointer_->first, pointer_->second) : std::nullopt;
      if (under != doc.DeleteCandidate) {
        return "the delete candidate " + std::to_string(doc.DeleteCandidate) +
               " is not the block under the pointer";
      }
    }
    if (picked_ && !(doc.HasSelection && doc.Layout.Piece(doc.SelectedBlock) == *picked_)) {
      return doc.HasSelection ? "the selection is on another block than the one picked"
                              : "the picked block is no longer selected";
    }
    if (!picked_ && doc.HasSelection) return "a block is selected that the user did not pick";
    return {};
  }

  const CTrellanWinDoc& Document() const { return t_.doc; }
  const Counts& CountsSoFar() const { return counts_; }

 private:
  HostedDocument t_;
  // The cell of the last report; none before the first.
  std::optional<std::pair<int, int>> pointer_;
  // The rectangle of the block the user picked, carried along by the moves.
  std::optional<Block> picked_;
  Counts counts_;
};

struct Outcome {
  // Index of the step after which something broke; -1 when the run held throughout.
  int failed_at = -1;
  std::string broken;
  std::string layout;
  Counts counts;
};

// Runs the step and checks everything after it, the soundness of the layout first; empty
// while everything holds.
std::string TakeChecked(CheckedRun& run, const Step& step) {
  const std::string against_the_rules = run.Take(step);
  std::string broken = BrokenInvariant(run.Document());
  if (broken.empty()) broken = against_the_rules;
  if (broken.empty()) broken = BrokenRoundTrip(run.Document());
  return broken;
}

Outcome Failure(const CheckedRun& run, int step, const std::string& broken) {
  return {step, broken, testing::Describe(run.Document().Layout), run.CountsSoFar()};
}

Outcome Replay(const std::vector<Step>& steps) {
  CheckedRun run;
  for (int i = 0; i < static_cast<int>(steps.size()); ++i) {
    const std::string broken = TakeChecked(run, steps[i]);
    if (!broken.empty()) return Failure(run, i, broken);
  }
  return {-1, {}, {}, run.CountsSoFar()};
}

// Draws `length` steps from what the document offers as it goes, checked as they are taken,
// into `steps`; nothing is drawn after a step that breaks something.
Outcome RandomRun(unsigned seed, int length, std::vector<Step>& steps) {
  std::mt19937 rng(seed);
  CheckedRun run;
  for (int i = 0; i < length; ++i) {
    steps.push_back(NextStep(rng, run.Document()));
    const std::string broken = TakeChecked(run, steps.back());
    if (!broken.empty()) return Failure(run, i, broken);
  }
  return {-1, {}, {}, run.CountsSoFar()};
}

// The run without the steps at `drop` (ascending), cut at its failing step; empty when it holds.
std::vector<Step> FailingWithout(const std::vector<Step>& steps,
                                 std::initializer_list<std::size_t> drop, std::size_t count = 1) {
  std::vector<Step> candidate;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    bool dropped = false;
    for (std::size_t d : drop) dropped = dropped || (d <= i && i < d + count);
    if (!dropped) candidate.push_back(steps[i]);
  }
  const Outcome outcome = Replay(candidate);
  if (outcome.failed_at < 0) return {};
  candidate.resize(outcome.failed_at + 1);
  return candidate;
}

// Leaves out ever smaller chunks of steps while the run still fails, cutting every run at its
// failing step, then single steps and pairs of steps anywhere (a toggle and its undoing). The
// result fails, and holds when any one of its steps, or for short results any two, are left out.
std::vector<Step> Shrink(std::vector<Step> steps, int failed_at) {
  steps.resize(failed_at + 1);
  for (std::size_t chunk = steps.size() / 2; chunk >= 1; chunk /= 2) {
    for (std::size_t start = 0; start + chunk <= steps.size();) {
      std::vector<Step> shorter = FailingWithout(steps, {start}, chunk);
      if (shorter.empty()) {
        start += chunk;
      } else {
        steps = std::move(shorter);
      }
    }
  }
  // Pairs cost a replay each, so only short results get this last pass.
  constexpr std::size_t kPairPassLimit = 60;
  for (bool shrunk = steps.size() <= kPairPassLimit; shrunk;) {
    shrunk = false;
    for (std::size_t i = 0; i < steps.size() && !shrunk; ++i) {
      for (std::size_t j = i; j < steps.size() && !shrunk; ++j) {
        std::vector<Step> shorter =
            i == j ? FailingWithout(steps, {i}) : FailingWithout(steps, {i, j});
        if (!shorter.empty()) {
          steps = std::move(shorter);
          shrunk = true;
        }
      }
    }
  }
  return steps;
}

std::string Report(unsigned seed, const Outcome& first, const std::vector<Step>& shortest) {
  const Outcome outcome = Replay(shortest);
  std::ostringstream out;
  out << "seed " << seed << ": after step " << first.failed_at + 1 << " (" << Text(first.counts)
      << " so far), " << first.broken << "\nshortest failing sequence found (" << shortest.size()
      << " steps) on a new document:";
  for (std::size_t i = 0; i < shortest.size(); ++i) {
    out << "\n  " << i + 1 << ". " << Describe(shortest[i]);
  }
  out << "\nthen " << outcome.broken << "\n  " << outcome.layout;
  return out.str();
}

TEST(LayoutInvariant, HoldsThroughLongRandomUse) {
  constexpr int kSteps = 10000;
  // Each run must travel the paths where blocks move under the pointer, or it proves little.
  constexpr int kAtLeast = 200;
  for (unsigned seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::vector<Step> steps;
    const Outcome outcome = RandomRun(seed, kSteps, steps);
    if (outcome.failed_at >= 0) {
      ADD_FAILURE() << Report(seed, outcome, Shrink(steps, outcome.failed_at));
      continue;
    }
    const Counts& c = outcome.counts;
    EXPECT_TRUE(c.manual_moves >= kAtLeast && c.playback_steps >= kAtLeast && c.demos >= kAtLeast)
        << Text(c);
  }
}

}  // namespace
}  // namespace trellan::testing
