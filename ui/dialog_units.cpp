// Conversion from dialog units to pixels, and the dialog font.
#include "ui/dialog_units.h"

#include <QFontMetrics>
#include <QStringList>

namespace trellan {
namespace {

// value * numerator / denominator rounded half away from zero, for non-negative values.
int ScaleRounded(int value, int numerator, int denominator) {
  return (2 * value * numerator + denominator) / (2 * denominator);
}

}  // namespace

QFont DialogFont() {
  const QString family = QStringLiteral("SimSun");
  if (QFont::substitutes(family).isEmpty()) {
    QFont::insertSubstitutions(
        family, {QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL SungtiL GB"),
                 QStringLiteral("Noto Serif CJK SC")});
  }
  QFont font(family, 10);
  font.setStyleHint(QFont::Serif);
  return font;
}

DialogBaseUnits BaseUnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return {(letters / 26 + 1) / 2, metrics.height()};
}

QRect DialogRect(const DialogBaseUnits& base, int x, int y, int width, int height) {
  return QRect(ScaleRounded(x, base.x, 4), ScaleRounded(y, base.y, 8),
               ScaleRounded(width, base.x, 4), ScaleRounded(height, base.y, 8));
}

}  // namespace trellan
