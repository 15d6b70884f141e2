// Our own pictures: the program and document icons, and the toolbar's button images.
#pragma once

#include <QIcon>
#include <QImage>

namespace trellan {

inline constexpr int kToolBarImageSize = 17;

// From the packaging's SVG files, at 16, 32 and 48 pixels.
QIcon ProgramIcon();
QIcon DocumentIcon();
// The 17 x 17 image of a toolbar command (ID_ADD_TARGET ... ID_STEP_NEXT); a transparent image
// for any other id.
QImage ToolBarImage(int id);

}  // namespace trellan
