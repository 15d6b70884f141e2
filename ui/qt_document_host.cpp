// The Qt implementation of the document's host.
#include "ui/qt_document_host.h"

#include <chrono>
#include <thread>

#include "ui/message_box.h"
#include "ui/progress_dialog.h"
#include "ui/trellan_win_view.h"

namespace trellan {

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
