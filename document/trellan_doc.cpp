// The document's rules: modes, editing, manual moves, solving, playback, and its commands' rules.
#include "document/trellan_doc.h"

#include <algorithm>
#include <new>

#include "document/command_table.h"
#include "model/layout_file.h"
#include "model/puzzle_file.h"
#include "solver/optimal_solve.h"
#include "solver/quick_solve.h"

namespace trellan {

namespace {

// The editor always shows the full board, whatever a loaded file says about moves.
constexpr int kEditColumns = 4;
constexpr int kEditRows = 5;

bool OnEditBoard(int column, int row) {
  return 1 <= column && column <= kEditColumns && 1 <= row && row <= kEditRows;
}

CommandUpdate Enabled(bool enabled) { return {enabled, std::nullopt}; }
CommandUpdate EnabledChecked(bool enabled, bool checked) { return {enabled, checked}; }

}  // namespace

CTrellanWinDoc::CTrellanWinDoc(DocumentHost& host) : host_(host) { BlockCount = 0; }

CommandUpdate CTrellanWinDoc::Rule(const Command& command) const { return (this->*command.rule)(); }

void CTrellanWinDoc::Run(const Command& command) { (this->*command.action)(); }

CommandOutcome CTrellanWinDoc::DispatchCommand(int id) {
  const Command* command = FindCommand(id);
  if (command == nullptr || command->action == nullptr) return CommandOutcome::kNotMine;
  // The actions rely on their rule, so it is tested here, at the last moment.
  if (!Rule(*command).enabled) return CommandOutcome::kDropped;
  Run(*command);
  return CommandOutcome::kRan;
}

std::optional<CommandUpdate> CTrellanWinDoc::UpdateCommand(int id) const {
  const Command* command = FindCommand(id);
  if (command == nullptr || command->rule == nullptr) return std::nullopt;
  return Rule(*command);
}

// Files.

void CTrellanWinDoc::DeleteContents() {
  BlockCount = 0;
  HasTarget = 0;
  Mode = EditMode;
  PlacementValid = 0;
  PendingWidth = PendingHeight = 2;
  CursorColumn = CursorRow = -1;
  // The candidate and the selection indexed the layout just emptied.
  HasDeleteCandidate = 0;
  HasSelection = 0;
}

void CTrellanWinDoc::OnNewDocument() {
  DeleteContents();
  SetModifiedFlag(false);
}

bool CTrellanWinDoc::Load(std::span<const std::uint8_t> bytes, std::string& error) {
  const ReadResult read = ReadPuzzleFile(bytes);
  if (read.outcome == ReadOutcome::kRefused) {
    error = read.error;
    return false;
  }
  DeleteContents();
  // The framework's sequence: modified while the file is read, so that a read that failed half
  // way would leave a document that asks to be saved. The whole file was checked above, so the
  // mark never outlives this call.
  SetModifiedFlag(true);
  LoadedPuzzle loaded{Layout};
  ApplyLoaded(read, loaded);
  Layout = loaded.layout;
  HasTarget = loaded.has_target ? 1 : 0;
  if (read.outcome != ReadOutcome::kEmpty) {
    // DeleteContents has already reset the mode, the placement and the cursor cell.
    PendingWidth = PendingHeight = 1;
    host_.UpdateAllViews();
  }
  SetModifiedFlag(false);
  return true;
}

std::vector<std::uint8_t> CTrellanWinDoc::Store() const {
  return WritePuzzleFile(Layout, HasTarget != 0);
}

// Editing.

void CTrellanWinDoc::ValidatePlacement(int column, int row) {
  PendingBlock = {static_cast<std::int8_t>(row), static_cast<std::int8_t>(row + PendingHeight - 1),
                  static_cast<std::int8_t>(column),
                  static_cast<std::int8_t>(column + PendingWidth - 1)};
  PlacementValid = 0;
  if (!OnEditBoard(column, row) ||
      !OnEditBoard(column + PendingWidth - 1, row + PendingHeight - 1)) {
    return;
  }
  // A target that is not placed is passed over like the moving piece of a step.
  if (Layout.Overlaps(PendingBlock, HasTarget != 0 ? kNoPiece : -1)) return;
  PlacementValid = 1;
}

void CTrellanWinDoc::CommitPlacement() {
  if (PlacementValid == 0) return;
  if (PendingBlock.Width() * PendingBlock.Height() == 4) {
    Layout.target = PendingBlock;
    HasTarget = 1;
    PendingWidth = PendingHeight = 1;
  } else {
    Layout.blocks[BlockCount] = PendingBlock;
    ++BlockCount;
  }
  PlacementValid = 0;
  FindDeleteCandidate(CursorColumn, CursorRow);
  SetModifiedFlag();
}

std::optional<int> CTrellanWinDoc::BlockAt(int column, int row) const {
  if (!OnEditBoard(column, row)) return std::nullopt;
  return Layout.PieceAt(static_cast<std::int8_t>(column), static_cast<std::int8_t>(row),
                        HasTarget != 0);
}

void CTrellanWinDoc::FindDeleteCandidate(int column, int row) {
  const std::optional<int> block = BlockAt(column, row);
  HasDeleteCandidate = block.has_value() ? 1 : 0;
  if (block) DeleteCandidate = *block;
}

void CTrellanWinDoc::DeleteCandidateBlock() {
  if (HasDeleteCandidate == 0) return;
  const std::optional<Block> picked = SelectedRectangle();
  if (DeleteCandidate == -1) {
    HasTarget = 0;
  } else {
    std::copy(Layout.blocks + DeleteCandidate + 1, Layout.blocks + BlockCount,
              Layout.blocks + DeleteCandidate);
    --BlockCount;
  }
  SelectRectangle(picked);
  HasDeleteCandidate = 0;
  ValidatePlacement(CursorColumn, CursorRow);
  SetModifiedFlag();
}

bool CTrellanWinDoc::KindIs(int width, int height) const {
  return PendingWidth == width && PendingHeight == height;
}

void CTrellanWinDoc::ChooseKind(int width, int height) {
  PendingWidth = width;
  PendingHeight = height;
  Mode = EditMode;
  CursorColumn = CursorRow = -1;
}

void CTrellanWinDoc::OnAddTarget() { ChooseKind(2, 2); }
void CTrellanWinDoc::OnAddHorizontal() { ChooseKind(2, 1); }
void CTrellanWinDoc::OnAddVertical() { ChooseKind(1, 2); }
void CTrellanWinDoc::OnAddSoldier() { ChooseKind(1, 1); }

void CTrellanWinDoc::OnClearAll() {
  DeleteContents();
  SetModifiedFlag();
  host_.UpdateAllViews();
}

// Modes.

void CTrellanWinDoc::OnEditMode() {
  Mode = EditMode;
  CursorColumn = CursorRow = -1;
  host_.UpdateAllViews();
}

void CTrellanWinDoc::OnMoveMode() {
  Mode = MoveMode;
  SelectAtCursor(false);
  host_.UpdateAllViews();
}

// Manual moves.

void CTrellanWinDoc::ForgetCellFindings() {
  // The cells under the pointer may now hold another block or none: what was worked out there
  // before must not be acted upon, or a block could land on one that moved under the pointer.
  HasDeleteCandidate = 0;
  PlacementValid = 0;
}

void CTrellanWinDoc::SelectAtCursor(bool select) {
  const std::optional<int> block = select ? BlockAt(CursorColumn, CursorRow) : std::nullopt;
  HasSelection = block.has_value() ? 1 : 0;
  if (block) SelectedBlock = *block;
}

std::optional<Block> CTrellanWinDoc::SelectedRectangle() const {
  if (HasSelection == 0) return std::nullopt;
  return Layout.Piece(SelectedBlock);
}

void CTrellanWinDoc::SelectRectangle(const std::optional<Block>& picked) {
  HasSelection = 0;
  if (!picked) return;
  // Blocks never overlap, so at most one covers the rectangle.
  for (int i = HasTarget != 0 ? -1 : 0; i < BlockCount; ++i) {
    if (Layout.Piece(i) == *picked) {
      SelectedBlock = i;
      HasSelection = 1;
      return;
    }
  }
}

bool CTrellanWinDoc::CanMoveSelected(int direction) const {
  if (Mode != MoveMode || HasSelection == 0) return false;
  Block stepped;
  return Layout.Piece(SelectedBlock).Step(direction, stepped) &&
         !Layout.Overlaps(stepped, SelectedBlock);
}

void CTrellanWinDoc::MoveSelected(int direction) {
  Block& selected = Layout.Piece(SelectedBlock);
  Block stepped = selected;
  selected.Step(direction, stepped);
  selected = stepped;
  ForgetCellFindings();
  SetModifiedFlag();
  host_.UpdateAllViews();
  if (Layout.IsGoal()) host_.MessageBox(kWinMessage);
}

void CTrellanWinDoc::OnMoveLeft() { MoveSelected(kLeft); }
void CTrellanWinDoc::OnMoveRight() { MoveSelected(kRight); }
void CTrellanWinDoc::OnMoveUp() { MoveSelected(kUp); }
void CTrellanWinDoc::OnMoveDown() { MoveSelected(kDown); }

void CTrellanWinDoc::OnContinuousMove() { ContinuousMove = ContinuousMove == 0 ? 1 : 0; }

// Solving.

void CTrellanWinDoc::Solve(SolverFunction solver) {
  const std::optional<Block> picked = SelectedRectangle();
  // The solver puts its start into canonical order in place. It works on a copy, so that the
  // layout keeps its slots, and the view its selection mark, while the solve repaints.
  state start = Layout;
  bool solved = false;
  const char* failure = kSolveFailed;
  try {
    const std::unique_ptr<SolveProgress> progress = host_.CreateSolveProgress();
    solved = solver(start, SolutionPath, *progress, nullptr);
  } catch (const std::bad_alloc&) {
    // The solver has released its own storage; the path it was filling may be half-built.
    SolutionPath.Clear();
    failure = kSolveOutOfMemory;
  }
  Layout = start;
  // The blocks may have been reordered, so an index found before no longer holds.
  HasDeleteCandidate = 0;
  SelectRectangle(picked);
  if (solved) {
    host_.MessageBox(kSolveSucceeded);
    Mode = SolutionMode;
    StepIndex = 0;
  } else {
    host_.MessageBox(failure);
    StepIndex = -1;
  }
  host_.UpdateAllViews();
}

void CTrellanWinDoc::OnSolveQuick() { Solve(&QuickSolve); }
void CTrellanWinDoc::OnSolveOptimal() { Solve(&OptimalSolve); }

// Playback.

void CTrellanWinDoc::ShowPosition(const state& position) {
  const std::optional<Block> picked = SelectedRectangle();
  Layout.CopyFrom(position);
  SelectRectangle(picked);
}

void CTrellanWinDoc::ShowStep() {
  ShowPosition(SolutionPath.Element(StepIndex));
  ForgetCellFindings();
  SetModifiedFlag();
  host_.UpdateAllViews();
}

void CTrellanWinDoc::OnStepNext() {
  ++StepIndex;
  ShowStep();
}

void CTrellanWinDoc::OnStepPrev() {
  --StepIndex;
  ShowStep();
}

void CTrellanWinDoc::OnStepFirst() {
  StepIndex = 0;
  ShowStep();
}

void CTrellanWinDoc::OnStepLast() {
  StepIndex = SolutionPath.Count() - 1;
  ShowStep();
}

void CTrellanWinDoc::OnAutoDemo() {
  const int last = SolutionPath.Count() - 1;
  host_.BeginDemonstration();
  for (int i = StepIndex; i <= last; ++i) {
    ShowPosition(SolutionPath.Element(i));
    StepIndex = i;
    host_.DrawViewNow();
    // A stopped demonstration stays at the step on show.
    if (!host_.Pause(AutoDemoInterval)) break;
  }
  host_.EndDemonstration();
  // As for a single step.
  ForgetCellFindings();
  SetModifiedFlag();
}

// Rules.

CommandUpdate CTrellanWinDoc::RuleAddTarget() const {
  if (HasTarget != 0) return Enabled(false);
  return EnabledChecked(true, KindIs(2, 2));
}
CommandUpdate CTrellanWinDoc::RuleAddHorizontal() const {
  return EnabledChecked(true, KindIs(2, 1));
}
CommandUpdate CTrellanWinDoc::RuleAddVertical() const { return EnabledChecked(true, KindIs(1, 2)); }
CommandUpdate CTrellanWinDoc::RuleAddSoldier() const { return EnabledChecked(true, KindIs(1, 1)); }
CommandUpdate CTrellanWinDoc::RuleAlways() const { return Enabled(true); }
CommandUpdate CTrellanWinDoc::RuleEditMode() const {
  return EnabledChecked(true, Mode == EditMode);
}
CommandUpdate CTrellanWinDoc::RuleMoveMode() const {
  return EnabledChecked(HasTarget != 0, Mode == MoveMode);
}
CommandUpdate CTrellanWinDoc::RuleMoveLeft() const { return Enabled(CanMoveSelected(kLeft)); }
CommandUpdate CTrellanWinDoc::RuleMoveRight() const { return Enabled(CanMoveSelected(kRight)); }
CommandUpdate CTrellanWinDoc::RuleMoveUp() const { return Enabled(CanMoveSelected(kUp)); }
CommandUpdate CTrellanWinDoc::RuleMoveDown() const { return Enabled(CanMoveSelected(kDown)); }
CommandUpdate CTrellanWinDoc::RuleContinuousMove() const {
  return EnabledChecked(true, ContinuousMove != 0);
}
CommandUpdate CTrellanWinDoc::RuleHasTarget() const { return Enabled(HasTarget != 0); }
CommandUpdate CTrellanWinDoc::RuleForward() const {
  return Enabled(Mode == SolutionMode && 0 <= StepIndex && StepIndex < SolutionPath.Count() - 1);
}
CommandUpdate CTrellanWinDoc::RuleBackward() const {
  return Enabled(Mode == SolutionMode && 0 < StepIndex && StepIndex <= SolutionPath.Count() - 1);
}

}  // namespace trellan
