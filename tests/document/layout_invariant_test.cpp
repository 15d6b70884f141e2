// Long seeded random use of the document, through the mouse rules and the command dispatcher,
// with the layout's invariants checked after every step. A failing run is shrunk to the
// shortest failing sequence found, which is printed as the steps a user would take.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <random>
#include <sstream>
#include <string>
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

// How often each kind of step is drawn, relative to the others. What empties the layout is
// rare and the left button common, so that layouts fill up; moves and playback weigh most among
// the commands, so that blocks travel under a pointer that rests.
struct Weighted {
  Step step;
  int weight;
};
const Weighted kMix[] = {
    {{Op::kMouse}, 300},
    {{Op::kPress, 0}, 100},
    {{Op::kPress, 1}, 12},
    {{Op::kDoubleClick, 0}, 10},
    {{Op::kDoubleClick, 1}, 3},
    {{Op::kRelease, 0}, 100},
    {{Op::kRelease, 1}, 12},
    {{Op::kCommand, ID_ADD_TARGET}, 8},
    {{Op::kCommand, ID_ADD_HORIZONTAL}, 8},
    {{Op::kCommand, ID_ADD_VERTICAL}, 8},
    {{Op::kCommand, ID_ADD_SOLDIER}, 8},
    {{Op::kCommand, ID_CLEAR_ALL}, 1},
    {{Op::kCommand, ID_EDIT_MODE}, 10},
    {{Op::kCommand, ID_MOVE_MODE}, 10},
    {{Op::kCommand, ID_MOVE_LEFT}, 25},
    {{Op::kCommand, ID_MOVE_RIGHT}, 25},
    {{Op::kCommand, ID_MOVE_UP}, 25},
    {{Op::kCommand, ID_MOVE_DOWN}, 25},
    {{Op::kCommand, ID_SOLVE_QUICK}, 6},
    {{Op::kCommand, ID_SOLVE_OPTIMAL}, 6},
    {{Op::kCommand, ID_STEP_NEXT}, 30},
    {{Op::kCommand, ID_STEP_PREV}, 15},
    {{Op::kCommand, ID_STEP_FIRST}, 8},
    {{Op::kCommand, ID_STEP_LAST}, 8},
    {{Op::kCommand, ID_AUTO_DEMO}, 10},
    {{Op::kNew}, 1},
    {{Op::kStoreAndLoad}, 8},
    {{Op::kLoadSmallBoard}, 1},
    {{Op::kLoadShortFile}, 3},
    {{Op::kToggleContinuousMove}, 4},
};

// Draws from the generator as its numbers come, the same on every platform.
int Below(std::mt19937& rng, int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }

Step RandomStep(std::mt19937& rng) {
  int total = 0;
  for (const Weighted& w : kMix) total += w.weight;
  int pick = Below(rng, total);
  Step step;
  for (const Weighted& w : kMix) {
    if (pick < w.weight) {
      step = w.step;
      break;
    }
    pick -= w.weight;
  }
  if (step.op == Op::kMouse) {
    // Mostly on the board; one report in eight anywhere up to one cell beyond it.
    const bool off = Below(rng, 8) == 0;
    step.a = off ? Below(rng, 7) - 1 : 1 + Below(rng, 4);
    step.b = off ? Below(rng, 8) - 1 : 1 + Below(rng, 5);
  }
  return step;
}

std::vector<Step> RandomRun(unsigned seed, int length) {
  std::mt19937 rng(seed);
  std::vector<Step> steps;
  for (int i = 0; i < length; ++i) steps.push_back(RandomStep(rng));
  return steps;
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

struct Outcome {
  // Index of the step after which an invariant broke; -1 when the run held throughout.
  int failed_at = -1;
  std::string broken;
  std::string layout;
};

void Apply(HostedDocument& t, const Step& step) {
  const MouseButton button = step.a == 0 ? MouseButton::kLeft : MouseButton::kRight;
  std::string error;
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
      t.doc.DispatchCommand(step.a);
      break;
    case Op::kNew:
      t.doc.OnNewDocument();
      break;
    case Op::kStoreAndLoad:
      t.doc.Load(t.doc.Store(), error);
      break;
    case Op::kLoadSmallBoard:
      t.doc.Load(kSmallBoardFile, error);
      break;
    case Op::kLoadShortFile:
      t.doc.Load(kShortFile, error);
      break;
    case Op::kToggleContinuousMove:
      ContinuousMove = ContinuousMove ? 0 : 1;
      break;
  }
}

Outcome Replay(const std::vector<Step>& steps) {
  HostedDocument t;
  // Every solve ends at its first progress report: small layouts are solved, larger ones
  // cancelled, and no run waits for a long search.
  t.host.progress = ProgressBehaviour::kCancel;
  for (int i = 0; i < static_cast<int>(steps.size()); ++i) {
    Apply(t, steps[i]);
    t.host.events.clear();
    std::string broken = BrokenInvariant(t.doc);
    if (broken.empty()) broken = BrokenRoundTrip(t.doc);
    if (!broken.empty()) return {i, broken, testing::Describe(t.doc.Layout)};
  }
  return {};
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
  out << "seed " << seed << ": after step " << first.failed_at + 1 << ", " << first.broken
      << "\nshortest failing sequence found (" << shortest.size() << " steps) on a new document:";
  for (std::size_t i = 0; i < shortest.size(); ++i) {
    out << "\n  " << i + 1 << ". " << Describe(shortest[i]);
  }
  out << "\nthen " << outcome.broken << "\n  " << outcome.layout;
  return out.str();
}

TEST(LayoutInvariant, HoldsThroughLongRandomUse) {
  constexpr int kSteps = 10000;
  for (unsigned seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    const std::vector<Step> steps = RandomRun(seed, kSteps);
    const Outcome outcome = Replay(steps);
    if (outcome.failed_at >= 0) {
      ADD_FAILURE() << Report(seed, outcome, Shrink(steps, outcome.failed_at));
    }
  }
}

}  // namespace
}  // namespace trellan::testing
