// The solve progress dialog.
#include "ui/progress_dialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QWindow>

#include "ui/dialog_units.h"
#include "ui/texts.h"

namespace trellan {
namespace {

// The owner's client area starts below its menu bar.
QPoint ClientOrigin(const QWidget& owner) {
  int top = 0;
  if (const auto* frame = qobject_cast<const QMainWindow*>(&owner); frame && frame->menuWidget()) {
    top = frame->menuWidget()->height();
  }
  return owner.mapToGlobal(QPoint(0, top));
}

bool IsEnter(const QKeyEvent& event) {
  return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

}  // namespace

ProgressDialog::ProgressDialog(QWidget* owner)
    // No Qt parent: disabling the owner would disable its child windows, this one included.
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      owner_(owner),
      cancel_button_(new QPushButton(QString::fromUtf8(texts::kProgressCancel), this)),
      bar_(new QProgressBar(this)),
      percent_(new QLabel(this)),
      message_(new QLabel(this)) {
  setFont(DialogFont());
  const DialogBaseUnits base = BaseUnitsOf(font());
  setFixedSize(DialogRect(base, 0, 0, 186, 79).size());
  cancel_button_->setGeometry(DialogRect(base, 67, 58, 50, 14));
  bar_->setGeometry(DialogRect(base, 15, 34, 154, 13));
  percent_->setGeometry(DialogRect(base, 85, 23, 18, 8));
  message_->setGeometry(DialogRect(base, 13, 7, 158, 8));
  percent_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  message_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  bar_->setTextVisible(false);
  // The default button's look, but Enter must not press it: only Cancel, Esc and the close box
  // ask for a cancel.
  cancel_button_->setDefault(true);
  cancel_button_->installEventFilter(this);
  connect(cancel_button_, &QPushButton::clicked, this, &ProgressDialog::OnCancel);
}

ProgressDialog::~ProgressDialog() {
  if (open_) DestroyWindow();
}

void ProgressDialog::Open() {
  owner_was_active_ = owner_ && owner_->isActiveWindow();
  if (owner_ && owner_->isEnabled()) {
    owner_->setEnabled(false);
    owner_disabled_ = true;
  }
  bar_->setRange(kLower, kUpper);
  bar_->setValue(kLower);
  percent_->setText(QStringLiteral(" 0 %"));
  message_->clear();
  setWindowTitle(QString::fromUtf8(texts::kProgressCaption));
  if (owner_) {
    winId();
    windowHandle()->setTransientParent(owner_->window()->windowHandle());
    move(ClientOrigin(*owner_));
  }
  show();
  // The keys come here, so Esc cancels also where no window manager hands the focus over.
  raise();
  activateWindow();
  cancel_button_->setFocus();
  open_ = true;
}

void ProgressDialog::SetMessage(const std::string& text) {
  message_->setText(QString::fromStdString(text));
}

void ProgressDialog::SetPercent(int percent) {
  PumpEvents();
  bar_->setValue(percent);
  int shown = (percent - kLower) * 100 / (kUpper - kLower);
  if (shown != 100) shown %= 100;
  const QString text = QStringLiteral("%1%").arg(shown);
  if (percent_->text() != text) percent_->setText(text);
}

bool ProgressDialog::PollCancel() {
  PumpEvents();
  const bool requested = cancel_requested_;
  cancel_requested_ = false;
  return requested;
}

void ProgressDialog::Close() {
  if (open_) DestroyWindow();
}

void ProgressDialog::DestroyWindow() {
  if (owner_disabled_) {
    if (owner_) owner_->setEnabled(true);
    owner_disabled_ = false;
  }
  // Without a Qt parent nothing hands the activation back, and the owner's keys would be dead.
  if (owner_ && owner_was_active_) owner_->activateWindow();
  hide();
  open_ = false;
}

void ProgressDialog::PumpEvents() { QCoreApplication::processEvents(); }

void ProgressDialog::OnCancel() { cancel_requested_ = true; }

void ProgressDialog::reject() { OnCancel(); }

void ProgressDialog::accept() {}

void ProgressDialog::closeEvent(QCloseEvent* event) {
  event->ignore();
  OnCancel();
}

bool ProgressDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == cancel_button_ && event->type() == QEvent::KeyPress &&
      IsEnter(*static_cast<QKeyEvent*>(event))) {
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void ProgressDialog::keyPressEvent(QKeyEvent* event) {
  if (!IsEnter(*event)) QDialog::keyPressEvent(event);
}

}  // namespace trellan
