// The status bar's panes, its clock and its part in the menu loop.
#include "ui/status_bar.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QStatusTipEvent>
#include <QTime>

#include "ui/menu_bar.h"
#include "ui/texts.h"

namespace trellan {

StatusBar::StatusBar(QMainWindow& frame) : QStatusBar(&frame) {
  setObjectName(QStringLiteral("StatusBar"));
  // The frame has a fixed size, so there is nothing to grip.
  setSizeGripEnabled(false);
  for (int i = 0; i < static_cast<int>(panes_.size()); ++i) {
    auto* pane = new QLabel(this);
    pane->setIndent(0);
    pane->setMargin(0);
    if (i == 0) {
      pane->setFrameStyle(QFrame::NoFrame);
      pane->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
      addWidget(pane, 1);
    } else {
      pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      pane->setAlignment(Qt::AlignCenter);
      addPermanentWidget(pane);
    }
    panes_[i] = pane;
    if (i > 0) {
      const QString text = QString::fromUtf8(i == kTimePaneIndex ? texts::kClockBeforeFirstTick
                                                                 : texts::kLockIndicators[i - 1]);
      SetPaneText(i, text, text);
    }
  }
  ShowPrompt({});
  frame.installEventFilter(this);
  // The timer only wakes the event loop; the panes are brought up to date whenever the loop
  // runs out of events, after its ticks as after any other burst.
  timer_.setInterval(1000);
  timer_.start();
  if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &StatusBar::Tick);
  }
  Tick();
}

void StatusBar::TrackMenus(MenuBar& bar) {
  connect(&bar, &MenuBar::TitleHighlighted, this, [this] { OnMenuSelect(false); });
  connect(&bar, &MenuBar::MenuLoopEnded, this, [this] { OnMenuSelect(true); });
  for (QMenu* menu : bar.findChildren<QMenu*>()) TrackMenu(*menu);
}

void StatusBar::TrackMenu(QMenu& menu) {
  // A menu is a popup of its own, so an item's status tip never reaches the frame.
  connect(&menu, &QMenu::hovered, this, [this](QAction* action) {
    ShowPrompt(action->statusTip());
    OnMenuSelect(false);
  });
  connect(&menu, &QMenu::aboutToShow, this, &StatusBar::OnInitMenuPopup);
}

void StatusBar::ShowPrompt(const QString& prompt) {
  panes_[0]->setText(prompt.isEmpty() ? QString::fromUtf8(texts::kReady) : prompt);
}

void StatusBar::SetPaneText(int index, const QString& text, const QString& width_of) {
  QLabel& pane = *panes_[index];
  pane.setFixedWidth(pane.fontMetrics().horizontalAdvance(width_of) + 2 * pane.frameWidth());
  pane.setText(text);
}

void StatusBar::UpdateClock(const QTime& time) {
  const QString text = ClockText(time);
  SetPaneText(kTimePaneIndex, text, text);
}

void StatusBar::UpdateIndicators(const std::optional<LockKeys>& keys) {
  const std::array<bool, 3> on = {keys && keys->caps, keys && keys->num, keys && keys->scroll};
  for (int i = 0; i < 3; ++i) {
    const QString name = QString::fromUtf8(texts::kLockIndicators[i]);
    SetPaneText(i + 1, on[i] ? name : QString(), name);
  }
}

void StatusBar::OnMenuSelect(bool menu_closed) {
  if (menu_closed) ShowPrompt({});
  if (menu_closed && widened_) {
    for (int i = 1; i < static_cast<int>(panes_.size()); ++i) panes_[i]->show();
    widened_ = false;
    menu_tracking_ = false;
  } else {
    menu_tracking_ = true;
  }
}

void StatusBar::OnInitMenuPopup() {
  if (widened_ || !menu_tracking_) return;
  for (int i = 1; i < static_cast<int>(panes_.size()); ++i) panes_[i]->hide();
  widened_ = true;
}

QString StatusBar::ClockText(const QTime& time) { return time.toString(QStringLiteral("H:mm:ss")); }

bool StatusBar::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::StatusTip) {
    ShowPrompt(static_cast<QStatusTipEvent*>(event)->tip());
    return true;
  }
  return QStatusBar::eventFilter(watched, event);
}

void StatusBar::Tick() {
  UpdateClock(QTime::currentTime());
  UpdateIndicators(ReadLockKeys());
}

}  // namespace trellan
