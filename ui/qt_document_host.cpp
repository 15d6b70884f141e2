// The Qt implementation of the document's host.
#include "ui/qt_document_host.h"

#include <QMessageBox>
#include <chrono>
#include <thread>

#include "ui/command_texts.h"
#include "ui/progress_dialog.h"
#include "ui/trellan_win_view.h"

namespace trellan {

void ShowMessageBox(QWidget* owner, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kApplicationTitle), text,
                  QMessageBox::NoButton, owner);
  // A button of our own: some styles put a picture on the standard one, and the box has none.
  box.setDefaultButton(box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole));
  box.exec();
  // As the box goes, its owner's window takes the keys again, with or without a window manager.
  if (owner != nullptr) owner->window()->activateWindow();
}

QtDocumentHost::QtDocumentHost() : sink_(ShowMessageBox) {}

void QtDocumentHost::UpdateAllViews() {
  if (view_ != nullptr) view_->OnUpdate();
}

void QtDocumentHost::MessageBox(const std::string& text) {
  sink_(view_, QString::fromStdString(text));
}

void QtDocumentHost::DrawViewNow() {
  if (view_ != nullptr) view_->repaint();
}

void QtDocumentHost::Pause(int milliseconds) {
  // Deliberately blocking: the demonstration processes no events while it runs.
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::unique_ptr<SolveProgress> QtDocumentHost::CreateSolveProgress() {
  return std::make_unique<ProgressDialog>(view_ != nullptr ? view_->window() : nullptr);
}

}  // namespace trellan
