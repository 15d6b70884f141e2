// Dialog units: the font-relative measure in which the dialogs' layouts are given.
#pragma once

#include <QFont>
#include <QRect>

namespace trellan {

// Horizontal base unit: the average character width; vertical: the character height.
struct DialogBaseUnits {
  int x = 0;
  int y = 0;
};

// The dialogs' font: SimSun at 10 points, or a CJK serif face standing in for it.
QFont DialogFont();
// The average width is that of the 52 Latin letters, rounded as the dialogs were laid out.
DialogBaseUnits BaseUnitsOf(const QFont& font);
// A rectangle given in dialog units, in pixels: x and widths in quarters of base.x, y and
// heights in eighths of base.y, each rounded to the nearest pixel.
QRect DialogRect(const DialogBaseUnits& base, int x, int y, int width, int height);

}  // namespace trellan
