// The Qt implementation of the document's host.
#include "ui/qt_document_host.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QStatusTipEvent>
#include <QTimer>
#include <QWindow>

#include "ui/message_box.h"
#include "ui/progress_dialog.h"
#include "ui/texts.h"
#include "ui/trellan_win_view.h"

namespace trellan {

// How long after a demonstration an Esc still belongs to it.
constexpr int kEscAfterDemonstration = 500;

// The application's input during a demonstration and just after it. While it runs, every
// input event goes nowhere, and so do status tips, so that pane 0 keeps its prompt; Esc, or a
// close request for `frame`, is a request to stop. After Finish, only Esc goes nowhere, for
// kEscAfterDemonstration ms.
class DemonstrationInput : public QObject {
 public:
  explicit DemonstrationInput(QWidget* frame) : frame_(frame) {
    qApp->installEventFilter(this);
    after_.setSingleShot(true);
    after_.setInterval(kEscAfterDemonstration);
    connect(&after_, &QTimer::timeout, this, [this] { qApp->removeEventFilter(this); });
  }
  ~DemonstrationInput() override { qApp->removeEventFilter(this); }

  bool Hold(int milliseconds) {
    if (stop_requested_) return false;
    QEventLoop loop;
    loop_ = &loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    loop_ = nullptr;
    return !stop_requested_;
  }

  void Finish() {
    running_ = false;
    after_.start();
  }

  bool CloseRequested() const { return close_requested_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!running_) return IsEsc(*event) && Swallow(*event);
    switch (event->type()) {
      case QEvent::KeyPress:
        if (IsEsc(*event)) Stop();
        return true;
      case QEvent::ShortcutOverride:
        return Swallow(*event);
      case QEvent::StatusTip:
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
  static bool IsEsc(const QEvent& event) {
    return (event.type() == QEvent::KeyPress || event.type() == QEvent::ShortcutOverride) &&
           static_cast<const QKeyEvent&>(event).key() == Qt::Key_Escape;
  }

  // An accepted shortcut override keeps the key from matching any shortcut (Esc's Exit among
  // them); the key press that follows is swallowed too.
  static bool Swallow(QEvent& event) {
    if (event.type() == QEvent::ShortcutOverride) event.accept();
    return true;
  }

  void Stop() {
    stop_requested_ = true;
    if (loop_ != nullptr) loop_->quit();
  }

  QWidget* frame_;
  QEventLoop* loop_ = nullptr;
  QTimer after_;
  bool running_ = true;
  bool stop_requested_ = false;
  bool close_requested_ = false;
};

namespace {

// Pane 0 of the frame's status bar shows `text`, "就绪" when it is empty.
void ShowPrompt(QWidget* frame, const QString& text) {
  if (frame == nullptr) return;
  QStatusTipEvent tip(text);
  QCoreApplication::sendEvent(frame, &tip);
}

}  // namespace

QtDocumentHost::QtDocumentHost() : sink_(ShowMessageBox) {}

QtDocumentHost::~QtDocumentHost() = default;

QWidget* QtDocumentHost::Frame() const { return view_ != nullptr ? view_->window() : nullptr; }

void QtDocumentHost::UpdateAllViews() {
  if (view_ != nullptr) view_->OnUpdate();
}

void QtDocumentHost::MessageBox(const std::string& text) {
  sink_(view_, QString::fromStdString(text));
}

void QtDocumentHost::BeginDemonstration() {
  // A previous demonstration's hold on Esc ends first, and the prompt goes out before status
  // tips are held back.
  demonstration_.reset();
  ShowPrompt(Frame(), QString::fromUtf8(texts::kDemoRunningPrompt));
  demonstration_ = std::make_unique<DemonstrationInput>(Frame());
}

void QtDocumentHost::DrawViewNow() {
  if (view_ != nullptr) view_->repaint();
}

bool QtDocumentHost::Pause(int milliseconds) { return demonstration_->Hold(milliseconds); }

void QtDocumentHost::EndDemonstration() {
  demonstration_->Finish();
  ShowPrompt(Frame(), {});
  if (demonstration_->CloseRequested()) {
    // The usual close, save prompt included, once the demonstration has returned.
    QTimer::singleShot(0, Frame(), &QWidget::close);
  }
}

std::unique_ptr<SolveProgress> QtDocumentHost::CreateSolveProgress() {
  return std::make_unique<ProgressDialog>(Frame());
}

}  // namespace trellan
