// Our own pictures: the program and document icons, the toolbar's button images, block fills.
#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>

#include "model/block.h"

namespace trellan {

inline constexpr int kToolBarImageSize = 17;

// The fill of a block, as the board and the toolbar's block images paint it.
QColor BlockFill(const Block& block);

// From the packaging's SVG files, at 16, 32 and 48 pixels.
QIcon ProgramIcon();
QIcon DocumentIcon();
// The 17 x 17 image of a toolbar command (ID_ADD_TARGET ... ID_STEP_NEXT); a transparent image
// for any other id.
QImage ToolBarImage(int id);

}  // namespace trellan
