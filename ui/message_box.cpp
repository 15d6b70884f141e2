// The one builder of the program's message boxes.
#include "ui/message_box.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "ui/texts.h"

namespace trellan {
namespace {

// A window manager fits the caption between the title bar's icon and buttons; a box only as wide
// as a short text would show the application title cut short. So the box is at least as wide as
// the caption in a bold face of its font, with eight lines' height beside it for the icon, three
// buttons and the padding a window manager's theme puts round them. Its texts are untouched.
void MakeRoomForTheCaption(QMessageBox& box) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (grid == nullptr) return;
  QFont caption_font = box.font();
  caption_font.setBold(true);
  const QFontMetrics metrics(caption_font);
  const int buttons = 8 * metrics.height();
  const QMargins margins = grid->contentsMargins();
  const int width =
      metrics.horizontalAdvance(box.windowTitle()) + buttons - margins.left() - margins.right();
  // QMessageBox sets its own fixed size from its layout's minimum, so the room is taken there.
  grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                grid->rowCount(), 0, 1, grid->columnCount());
}

// `text` with the middle of what is too long left out, so that the box it goes into fits the
// screen: a path of thousands of bytes would otherwise wrap into a box taller than the screen,
// or one without a space stretch it wider. The box wraps its text at about half the screen's
// width, so no word may be wider than that; a third of the screen's height is room enough for
// the lines.
QString FittedText(const QString& text, const QFont& font, const QScreen* screen) {
  if (screen == nullptr) return text;
  const QRect room = screen->availableGeometry();
  const QFontMetrics metrics(font);
  const int width = std::min(room.width() / 2, 500);
  // Lines broken where words allow waste up to half of each: twice the lines are counted.
  const int lines = std::max(1, room.height() / 3 / metrics.lineSpacing() / 2);
  QStringList fitted;
  for (const QString& line : text.split('\n')) {
    QStringList words = line.split(' ');
    for (QString& word : words) word = metrics.elidedText(word, Qt::ElideMiddle, width);
    fitted.append(metrics.elidedText(words.join(' '), Qt::ElideMiddle, width * lines));
  }
  return fitted.join('\n');
}

}  // namespace

int RunMessageBox(QWidget* owner, QMessageBox::Icon icon, const QString& text,
                  std::initializer_list<MessageButton> buttons) {
  QMessageBox box(icon, QString::fromUtf8(kApplicationTitle), QString(), QMessageBox::NoButton,
                  owner);
  // A file name is shown as it is, never read as markup.
  box.setTextFormat(Qt::PlainText);
  box.setText(FittedText(text, box.font(),
                         owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen()));
  // Buttons of our own: some styles put pictures on the standard ones.
  std::vector<QAbstractButton*> added;
  for (const MessageButton& button : buttons) {
    added.push_back(box.addButton(QString::fromUtf8(button.text), button.role));
    if (button.role == QMessageBox::RejectRole) box.setEscapeButton(added.back());
  }
  if (!added.empty()) box.setDefaultButton(static_cast<QPushButton*>(added.front()));
  MakeRoomForTheCaption(box);
  box.exec();
  GiveBackTheKeys(owner);
  for (std::size_t i = 0; i < added.size(); ++i) {
    if (box.clickedButton() == added[i]) return static_cast<int>(i);
  }
  return -1;
}

void ShowMessageBox(QWidget* owner, const QString& text) {
  RunMessageBox(owner, QMessageBox::NoIcon, text, {{texts::kOk, QMessageBox::AcceptRole}});
}

void GiveBackTheKeys(QWidget* owner) {
  if (owner != nullptr && owner->isVisible()) owner->window()->activateWindow();
}

}  // namespace trellan
