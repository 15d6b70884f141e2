// The Qt implementation of the document's host.
#include "ui/qt_document_host.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>
#include <QWindow>

#include "ui/message_box.h"
#include "ui/progress_dialog.h"
#include "ui/trellan_win_view.h"

namespace trellan {
namespace {

// While it exists, every input event of the application goes nowhere; Esc, or a close request
// for `frame`, ends `loop`.
class InputSwallower : public QObject {
 public:
  InputSwallower(QWidget* frame, QEventLoop& loop) : frame_(frame), loop_(loop) {
    qApp->installEventFilter(this);
  }
  bool StopRequested() const { return stop_requested_; }
  bool CloseRequested() const { return close_requested_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) Stop();
        return true;
      case QEvent::ShortcutOverride:
        // Accepted, so that no shortcut (Esc's Exit among them) is matched.
        event->accept();
        return true;
      case QEvent::Close:
        // Other windows (tool tips among them) close as usual.
        if (frame_ == nullptr || (watched != frame_ && watched != frame_->windowHandle())) {
          return false;
        }
        close_requested_ = true;
        Stop();
        event->ignore();
        return true;
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop:
        return true;
      default:
        return event->isInputEvent();
    }
  }

 private:
  void Stop() {
    stop_requested_ = true;
    loop_.quit();
  }

  QWidget* frame_;
  QEventLoop& loop_;
  bool stop_requested_ = false;
  bool close_requested_ = false;
};

}  // namespace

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

bool QtDocumentHost::Pause(int milliseconds) {
  QWidget* frame = view_ != nullptr ? view_->window() : nullptr;
  QEventLoop loop;
  const InputSwallower swallower(frame, loop);
  QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
  if (swallower.CloseRequested()) {
    // The usual close, save prompt included, once the demonstration has returned.
    QTimer::singleShot(0, frame, &QWidget::close);
  }
  return !swallower.StopRequested();
}

std::unique_ptr<SolveProgress> QtDocumentHost::CreateSolveProgress() {
  return std::make_unique<ProgressDialog>(view_ != nullptr ? view_->window() : nullptr);
}

}  // namespace trellan
