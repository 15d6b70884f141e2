// The program's message boxes: the application title as caption, buttons of our own, and the
// keys given back to the owner's window when the box goes.
#pragma once

#include <QMessageBox>
#include <QString>
#include <initializer_list>

class QWidget;

namespace trellan {

struct MessageButton {
  // UTF-8, e.g. "&Yes".
  const char* text;
  QMessageBox::ButtonRole role;
};

// Runs a modal box owned by `owner` (may be null) with `buttons` in their order, the first the
// default; `text` is plain text, and a line of it too long for the box on the screen loses its
// middle to "…"; Escape picks the one with RejectRole, if any. Returns the index of the button
// clicked, or -1 when the box was closed without one.
int RunMessageBox(QWidget* owner, QMessageBox::Icon icon, const QString& text,
                  std::initializer_list<MessageButton> buttons);

// A box with the text, an OK button and no icon.
void ShowMessageBox(QWidget* owner, const QString& text);

// After a dialog: the owner's window takes the keys again, with or without a window manager.
void GiveBackTheKeys(QWidget* owner);

}  // namespace trellan
