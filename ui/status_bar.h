// The status bar: prompts or "就绪" in pane 0, the CAP, NUM and SCRL indicators and the clock.
#pragma once

#include <QStatusBar>
#include <QTimer>
#include <array>
#include <optional>

#include "ui/lock_keys.h"

class QLabel;
class QMainWindow;
class QMenu;
class QTime;

namespace trellan {

class MenuBar;

// Pane 0 takes the width the other panes leave and cuts a long prompt off inside itself, so a
// prompt never moves the indicators or the clock.
class StatusBar : public QStatusBar {
  Q_OBJECT

 public:
  static constexpr int kTimePaneIndex = 4;

  // Shows in pane 0 every prompt sent to `frame` (menu items, toolbar buttons), and starts the
  // repeating 1000 ms timer after whose ticks, as after every other burst of events, the clock
  // and the indicators are refreshed.
  explicit StatusBar(QMainWindow& frame);

  // Shows the prompts of the items of `bar`'s menus (and submenus), and widens pane 0 while a
  // menu is open.
  void TrackMenus(MenuBar& bar);
  // Shows the prompts of `menu`'s items, and widens pane 0 when it opens after a highlight.
  void TrackMenu(QMenu& menu);

  // Pane 0 to 4.
  QLabel& Pane(int index) const { return *panes_.at(index); }
  // An empty prompt shows "就绪".
  void ShowPrompt(const QString& prompt);
  // The clock pane shows `time` and becomes exactly as wide as that text.
  void UpdateClock(const QTime& time);
  // Each indicator shows its name while its key is locked; blank when the platform does not
  // tell. The panes keep the width of their names.
  void UpdateIndicators(const std::optional<LockKeys>& keys);

  // The menu loop. A highlighted item or menu title (`menu_closed` false) arms the widening;
  // the whole menu closing (`menu_closed` true) brings the other panes back and shows "就绪".
  void OnMenuSelect(bool menu_closed);
  // A popup opening after a highlight: pane 0 takes the whole width, the others step aside.
  void OnInitMenuPopup();
  bool IsPaneZeroWidened() const { return widened_; }

  // "H:mm:ss": hours without a leading zero, e.g. 9:05:07.
  static QString ClockText(const QTime& time);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Tick();
  void SetPaneText(int index, const QString& text, const QString& width_of);

  std::array<QLabel*, 5> panes_{};
  bool menu_tracking_ = false;
  bool widened_ = false;
  QTimer timer_;
};

}  // namespace trellan
