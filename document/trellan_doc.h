// CTrellanWinDoc: the one open puzzle, its modes, editing, manual moves, solving and playback.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "document/command_ids.h"
#include "document/document_host.h"
#include "model/state.h"
#include "solver/solution_path.h"
#include "solver/solver_function.h"

namespace trellan {

inline constexpr int EditMode = 0;
inline constexpr int MoveMode = 1;
inline constexpr int SolutionMode = 2;

// How long the automatic demonstration holds each position.
inline constexpr int AutoDemoInterval = 700;

inline constexpr const char* kWinMessage = "Congratulations!\nYou Win!";
inline constexpr const char* kSolveSucceeded = "求解成功!";
inline constexpr const char* kSolveFailed =
    "求解失败!如果不是中途退出，则程序已经证明当前局面无解。";
inline constexpr const char* kSolveOutOfMemory = "内存不足，无法完成求解。";

struct Command;

// What the dispatch entry point did with a command.
enum class CommandOutcome {
  // Not a document command: route it on to the frame and the application.
  kNotMine,
  // The rule held and the handler ran.
  kRan,
  // A document command whose rule failed at this moment; dropped without a word.
  kDropped,
};

// The answer of a command's update rule, to be reflected onto its menu item and toolbar button.
struct CommandUpdate {
  bool enabled = false;
  // Empty: the command has no check rule, or its rule leaves the mark as last set.
  std::optional<bool> checked;
  friend bool operator==(const CommandUpdate&, const CommandUpdate&) = default;
};

// The view draws from every field below; the mouse rules (document/mouse_rules.h) write
// CursorColumn, CursorRow, LeftButtonDown and RightButtonDown directly. Flags hold 0 or 1.
class CTrellanWinDoc {
 public:
  // Sets BlockCount to 0. `host` must outlive the document.
  explicit CTrellanWinDoc(DocumentHost& host);

  state Layout;
  std::int32_t HasTarget = 0;
  trellan::SolutionPath SolutionPath;
  std::int32_t StepIndex = -1;
  std::int32_t HasSelection = 0;
  std::int32_t SelectedBlock = 0;
  std::int32_t Mode = EditMode;
  std::int32_t PlacementValid = 0;
  std::int32_t PendingWidth = 2;
  std::int32_t PendingHeight = 2;
  Block PendingBlock;
  std::int32_t HasDeleteCandidate = 0;
  std::int32_t DeleteCandidate = 0;
  std::int32_t CursorColumn = -1;
  std::int32_t CursorRow = -1;
  std::int32_t LeftButtonDown = 0;
  std::int32_t RightButtonDown = 0;

  // Commands. The shell offers every command here after the view and before the frame, and
  // disables the commands nobody handles (ID_DELETE_HINT among them).
  //
  // Runs the command if it is the document's and its rule holds at this moment; a command
  // whose rule fails is dropped without a word. ID_FILE_SAVE and ID_FILE_SAVE_AS answer
  // kNotMine: their action is the shell's, which asks UpdateCommand for their rule first.
  // Handlers may call the host (message boxes, the solve's progress display) before returning.
  CommandOutcome DispatchCommand(int id);
  // The enable and check rule of `id`, for menus and toolbar buttons; empty when the document
  // has no rule for it.
  std::optional<CommandUpdate> UpdateCommand(int id) const;

  // The document's rule and action of a row of the command table (document/command_table.h).
  // REQUIRES: the row has a rule.
  CommandUpdate Rule(const Command& command) const;
  // REQUIRES: the row has an action, and its rule holds at this moment (the actions rely on it).
  void Run(const Command& command);

  // The modified flag; the shell's save prompt and title read it.
  bool IsModified() const { return modified_; }
  void SetModifiedFlag(bool modified = true) { modified_ = modified; }

  // Empties the layout and resets the editing fields, the delete candidate included; leaves the
  // solution, the mouse-button flags and the modified flag. Requests no repaint.
  void DeleteContents();
  // New: DeleteContents and a clear modified flag. The board parameters stay.
  void OnNewDocument();

  // Open: checks the whole file first. A refused file leaves the document and the board
  // parameters exactly as they were, puts "Unexpected file format." into `error` and returns
  // false. Otherwise the document is emptied, then refilled with a repaint request (an empty
  // file leaves it empty, without a target, and requests none), the modified flag is cleared
  // and true is returned. A target record that is not a free 2x2 square gives HasTarget 0.
  bool Load(std::span<const std::uint8_t> bytes, std::string& error);
  // Save: the layout under the current board parameters, nothing else of the document. The
  // caller clears the modified flag once the bytes are safely written.
  std::vector<std::uint8_t> Store() const;

  // The repaint request: every view repaints on its next paint cycle.
  void UpdateAllViews() { host_.UpdateAllViews(); }

  // The lookup for the view and the rules (Layout.Piece gives a block's rectangle). The block
  // covering the cell: -1 for the target (tried first, and only while it is placed), else the
  // first slot that covers it; none off the board or on an empty cell.
  std::optional<int> BlockAt(int column, int row) const;

  // Editing, called through the mouse rules.
  void ValidatePlacement(int column, int row);
  void CommitPlacement();
  void FindDeleteCandidate(int column, int row);
  void DeleteCandidateBlock();
  // Selection and manual moves. After a move or a playback step the cells under the pointer
  // may hold other blocks: a placement and a delete candidate worked out before count as none
  // until the next cell report. A solve, which may reorder the slots, forgets the candidate.
  //
  // The selection is the block the user picked, not its slot: a manual move carries it along,
  // and whatever else refills or reorders the slots (a solve, found, failed or cancelled; a
  // playback step; a deletion) selects again the block that covers the same rectangle, or none
  // when no block does any more. Emptying the layout drops it.
  void SelectAtCursor(bool select);
  bool CanMoveSelected(int direction) const;
  // REQUIRES: CanMoveSelected(direction).
  void MoveSelected(int direction);

 private:
  // The table names the rules and actions below.
  friend struct CommandTable;

  void ChooseKind(int width, int height);
  void OnAddTarget();
  void OnAddHorizontal();
  void OnAddVertical();
  void OnAddSoldier();
  void OnClearAll();
  void OnEditMode();
  void OnMoveMode();
  void OnMoveLeft();
  void OnMoveRight();
  void OnMoveUp();
  void OnMoveDown();
  // Switches the process-wide ContinuousMove, which the solvers read; the document is unchanged.
  void OnContinuousMove();
  void OnSolveQuick();
  void OnSolveOptimal();
  void OnStepNext();
  void OnStepPrev();
  void OnStepFirst();
  void OnStepLast();
  void OnAutoDemo();

  CommandUpdate RuleAddTarget() const;
  CommandUpdate RuleAddHorizontal() const;
  CommandUpdate RuleAddVertical() const;
  CommandUpdate RuleAddSoldier() const;
  CommandUpdate RuleAlways() const;
  CommandUpdate RuleEditMode() const;
  CommandUpdate RuleMoveMode() const;
  CommandUpdate RuleMoveLeft() const;
  CommandUpdate RuleMoveRight() const;
  CommandUpdate RuleMoveUp() const;
  CommandUpdate RuleMoveDown() const;
  CommandUpdate RuleContinuousMove() const;
  CommandUpdate RuleHasTarget() const;
  CommandUpdate RuleForward() const;
  CommandUpdate RuleBackward() const;

  void Solve(SolverFunction solver);
  void ShowStep();
  // Copies `position` into the layout, the selection kept on its rectangle.
  void ShowPosition(const state& position);
  // The selected block's rectangle; none without a selection.
  std::optional<Block> SelectedRectangle() const;
  // Selects the block covering exactly `picked` (the target only while placed), else none.
  void SelectRectangle(const std::optional<Block>& picked);
  bool KindIs(int width, int height) const;
  void ForgetCellFindings();

  DocumentHost& host_;
  bool modified_ = false;
};

}  // namespace trellan
