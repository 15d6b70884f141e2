// The About dialog (IDD_ABOUTBOX): the program icon, its name and version, and a few lines on
// what it does.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace trellan {

// Laid out in dialog units of the dialog font (SimSun 10 pt or its stand-in), 219 x 218 units.
class AboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit AboutBox(QWidget* parent = nullptr);

  QLabel& Icon() const { return *icon_; }
  QLabel& Version() const { return *version_; }
  QLabel& Description() const { return *description_; }
  QPushButton& OkButton() const { return *ok_; }

 private:
  QLabel* icon_;
  QLabel* version_;
  QLabel* description_;
  QPushButton* ok_;
};

}  // namespace trellan
