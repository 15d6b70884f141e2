// ProgressDialog: the modeless window of a running solve, with its message, bar, percentage
// and Cancel button.
#pragma once

#include <QDialog>
#include <QPointer>

#include "solver/solve_progress.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace trellan {

// Keeps the owner (the main window) disabled from Open to Close and lets the application handle
// its pending events only at the solver's reports. Cancel, Esc and the close box ask the solver
// to stop at its next poll; nothing but Close takes the dialog away.
class ProgressDialog : public QDialog, public SolveProgress {
  Q_OBJECT

 public:
  // `owner` may be null, and may go away before the dialog does.
  explicit ProgressDialog(QWidget* owner);
  ~ProgressDialog() override;

  void Open() override;
  void SetMessage(const std::string& text) override;
  void SetPercent(int percent) override;
  bool PollCancel() override;
  void Close() override;

  // Esc and the Cancel button.
  void reject() override;
  // Enter and any OK request.
  void accept() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnCancel();
  void PumpEvents();
  void DestroyWindow();

  static constexpr int kLower = 0;
  static constexpr int kUpper = 100;

  QPointer<QWidget> owner_;
  QPushButton* cancel_button_;
  QProgressBar* bar_;
  QLabel* percent_;
  QLabel* message_;
  bool cancel_requested_ = false;
  bool owner_disabled_ = false;
  bool owner_was_active_ = false;
  bool open_ = false;
};

}  // namespace trellan
