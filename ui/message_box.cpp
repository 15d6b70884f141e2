// The one builder of the program's message boxes.
#include "ui/message_box.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QWidget>
#include <vector>

#include "ui/texts.h"

namespace trellan {

int RunMessageBox(QWidget* owner, QMessageBox::Icon icon, const QString& text,
                  std::initializer_list<MessageButton> buttons) {
  QMessageBox box(icon, QString::fromUtf8(kApplicationTitle), text, QMessageBox::NoButton, owner);
  // Buttons of our own: some styles put pictures on the standard ones.
  std::vector<QAbstractButton*> added;
  for (const MessageButton& button : buttons) {
    added.push_back(box.addButton(QString::fromUtf8(button.text), button.role));
    if (button.role == QMessageBox::RejectRole) box.setEscapeButton(added.back());
  }
  if (!added.empty()) box.setDefaultButton(static_cast<QPushButton*>(added.front()));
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
