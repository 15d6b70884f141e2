// The board view's mouse rules, on the document's fields and operations.
#include "document/mouse_rules.h"

namespace trellan {

void MouseMoved(CTrellanWinDoc& doc, int column, int row) {
  if (column == doc.CursorColumn && row == doc.CursorRow) return;
  // The operations below read the cursor cell, so it is recorded first.
  doc.CursorColumn = column;
  doc.CursorRow = row;
  doc.ValidatePlacement(column, row);
  doc.FindDeleteCandidate(column, row);
  doc.UpdateAllViews();
}

void ButtonPressed(CTrellanWinDoc& doc, MouseButton button, Press press) {
  if (press == Press::kSecondOfDoubleClick) return;
  (button == MouseButton::kLeft ? doc.LeftButtonDown : doc.RightButtonDown) = 1;
  doc.UpdateAllViews();
}

void ButtonReleased(CTrellanWinDoc& doc, MouseButton button) {
  const bool left = button == MouseButton::kLeft;
  (left ? doc.LeftButtonDown : doc.RightButtonDown) = 0;
  const bool other_held = (left ? doc.RightButtonDown : doc.LeftButtonDown) != 0;
  if (doc.Mode == EditMode && !other_held) {
    if (left) {
      doc.CommitPlacement();
    } else {
      doc.DeleteCandidateBlock();
    }
  }
  if (doc.Mode == MoveMode) doc.SelectAtCursor(left);
  doc.UpdateAllViews();
}

}  // namespace trellan
