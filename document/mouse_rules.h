// The mouse rules of the board view: what a report of the cell under the pointer and each button
// press and release do to the document, in every mode.
#pragma once

#include "document/trellan_doc.h"

namespace trellan {

enum class MouseButton { kLeft, kRight };

// How a press reached the view: the second press of a double click arrives as a double-click
// notification, which is not a press for the board.
enum class Press { kSingle, kSecondOfDoubleClick };

// The view calls these for events over its own area only, with the board cell under the pointer
// (1-based; cells off the board are passed as they are, e.g. column 0 or row 6). Each button
// acts on the cell of the last report, not on where the click happened; the view takes no
// capture, so a release outside it is never reported and the button's flag stays set.

// The pointer is over `column`, `row`. Only a cell other than the recorded one counts: it becomes
// CursorColumn and CursorRow, the placement and then the delete candidate are worked out there,
// and a repaint is requested. Within the recorded cell nothing happens and nothing is repainted.
void MouseMoved(CTrellanWinDoc& doc, int column, int row);
// A single press sets the button's flag and requests a repaint; the second press of a double
// click does neither.
void ButtonPressed(CTrellanWinDoc& doc, MouseButton button, Press press);
// Clears the button's flag, then: in EditMode a left release places the pending block and a
// right release deletes the block under the pointer, each only while the other button is not
// held; in MoveMode a left release selects the block under the pointer (or clears the selection
// on an empty cell or off the board) and a right release clears the selection; in SolutionMode
// nothing more. Always requests a repaint.
void ButtonReleased(CTrellanWinDoc& doc, MouseButton button);

}  // namespace trellan
