// CTrellanWinDoc: the one open puzzle, its modes, editing, manual moves, solving and playback.
#pragma once

#include <cstdint>

#include "document/document_host.h"
#include "model/state.h"
#include "solver/solution_path.h"

namespace trellan {

inline constexpr int EditMode = 0;
inline constexpr int MoveMode = 1;
inline constexpr int SolutionMode = 2;

// The view reads every field below and writes CursorColumn, CursorRow, LeftButtonDown and
// RightButtonDown directly. Flags hold 0 or 1.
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

  // Editing, called by the view.
  void ValidatePlacement(int column, int row);
  void CommitPlacement();
  void FindDeleteCandidate(int column, int row);
  void DeleteCandidateBlock();
  // Selection and manual moves.
  void SelectAtCursor(bool select);
  bool CanMoveSelected(int direction) const;
  void MoveSelected(int direction);

 private:
  DocumentHost& host_;
};

}  // namespace trellan
