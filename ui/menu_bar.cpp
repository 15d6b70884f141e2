// The wrapping menu bar: its layout, drawing and part in the menu loop.
#include "ui/menu_bar.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>
#include <QShortcutEvent>
#include <QStyleOptionMenuItem>
#include <algorithm>
#include <functional>

namespace trellan {
namespace {

// The application's style, except that a greyed item can be the active one, as its prompt must
// show while the pointer or the arrow keys are on it; it is drawn on the highlight in greyed
// text, where styles such as Fusion draw no highlight at all for it.
class MenuStyle : public QProxyStyle {
 public:
  explicit MenuStyle(QObject* owner) : QProxyStyle(QApplication::style()->name()) {
    setParent(owner);
  }
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    if (hint == SH_Menu_AllowActiveAndDisabled) return 1;
    return QProxyStyle::styleHint(hint, option, widget, data);
  }
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element == CE_MenuItem && item != nullptr && (item->state & State_Selected) != 0 &&
        (item->state & State_Enabled) == 0) {
      QStyleOptionMenuItem greyed(*item);
      greyed.state |= State_Enabled;
      const QColor highlight = item->palette.color(QPalette::Active, QPalette::Highlight);
      const QColor text = item->palette.color(QPalette::Active, QPalette::HighlightedText);
      // Half way between the highlighted text and the highlight: plainly greyed, still legible.
      const QColor grey((text.red() + highlight.red()) / 2, (text.green() + highlight.green()) / 2,
                        (text.blue() + highlight.blue()) / 2);
      // The item's own palette is the disabled one, whose highlight some styles make grey.
      greyed.palette.setCurrentColorGroup(QPalette::Active);
      greyed.palette.setColor(QPalette::Active, QPalette::HighlightedText, grey);
      QProxyStyle::drawControl(element, &greyed, painter, widget);
      return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }
};

// Shows `watch` every event of the application and lets each go on untouched.
class EventWatcher : public QObject {
 public:
  EventWatcher(QObject* owner, std::function<void(QObject*, const QEvent&)> watch)
      : QObject(owner), watch_(std::move(watch)) {
    qApp->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    watch_(watched, *event);
    return false;
  }

 private:
  std::function<void(QObject*, const QEvent&)> watch_;
};

}  // namespace

MenuBar::MenuBar(QWidget* parent) : QWidget(parent), menu_style_(new MenuStyle(this)) {
  setObjectName(QStringLiteral("MenuBar"));
  setMouseTracking(true);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  f10_shortcut_id_ = grabShortcut(QKeySequence(Qt::Key_F10));
  // A lone Alt reaches whichever widget has the focus, never the bar itself, and a press
  // elsewhere in the window goes to the widget under the pointer.
  new EventWatcher(this, [this](QObject* watched, const QEvent& event) {
    WatchLoneAlt(watched, event);
    if (keyboard_ && event.type() == QEvent::MouseButtonPress && watched != this) {
      auto* widget = qobject_cast<QWidget*>(watched);
      if (widget != nullptr && widget->window() == window()) LeaveKeyboard(true);
    }
  });
}

QMenu* MenuBar::AddMenu(const QString& title) {
  auto* menu = new QMenu(title, this);
  const int index = Count();
  titles_.push_back({title, menu, grabShortcut(QKeySequence::mnemonic(title))});
  connect(menu, &QMenu::aboutToHide, this, [this, index] { OnMenuHidden(index); });
  updateGeometry();
  update();
  return menu;
}

QSize MenuBar::TitleSize(int index) const {
  QStyleOptionMenuItem option;
  option.initFrom(this);
  option.menuItemType = QStyleOptionMenuItem::Normal;
  option.text = titles_.at(index).text;
  const QSize text = fontMetrics().size(Qt::TextShowMnemonic, option.text);
  return style()->sizeFromContents(QStyle::CT_MenuBarItem, &option, text, this);
}

QVector<QRect> MenuBar::Layout(int width) const {
  const int h_margin = style()->pixelMetric(QStyle::PM_MenuBarHMargin, nullptr, this) +
                       style()->pixelMetric(QStyle::PM_MenuBarPanelWidth, nullptr, this);
  const int v_margin = style()->pixelMetric(QStyle::PM_MenuBarVMargin, nullptr, this) +
                       style()->pixelMetric(QStyle::PM_MenuBarPanelWidth, nullptr, this);
  const int spacing = style()->pixelMetric(QStyle::PM_MenuBarItemSpacing, nullptr, this);
  int row_height = 0;
  for (int i = 0; i < Count(); ++i) row_height = std::max(row_height, TitleSize(i).height());
  QVector<QRect> rects;
  QPoint at(h_margin, v_margin);
  for (int i = 0; i < Count(); ++i) {
    const int title_width = TitleSize(i).width();
    // A row always takes its first title, however narrow the bar.
    if (at.x() > h_margin && at.x() + title_width > width - h_margin) {
      at = QPoint(h_margin, at.y() + row_height);
    }
    rects.push_back(QRect(at, QSize(title_width, row_height)));
    at.rx() += title_width + spacing;
  }
  return rects;
}

QRect MenuBar::TitleRect(int index) const { return Layout(width()).at(index); }

int MenuBar::heightForWidth(int width) const {
  const int v_margin = style()->pixelMetric(QStyle::PM_MenuBarVMargin, nullptr, this) +
                       style()->pixelMetric(QStyle::PM_MenuBarPanelWidth, nullptr, this);
  const QVector<QRect> rects = Layout(width);
  return (rects.isEmpty() ? v_margin : rects.last().bottom() + 1) + v_margin;
}

QSize MenuBar::sizeHint() const {
  const QVector<QRect> one_row = Layout(QWIDGETSIZE_MAX);
  const int right = one_row.isEmpty() ? 0 : one_row.last().right() + 1;
  return {right + style()->pixelMetric(QStyle::PM_MenuBarHMargin, nullptr, this),
          heightForWidth(QWIDGETSIZE_MAX)};
}

QSize MenuBar::minimumSizeHint() const {
  int widest = 0;
  for (int i = 0; i < Count(); ++i) widest = std::max(widest, TitleSize(i).width());
  const int h_margin = style()->pixelMetric(QStyle::PM_MenuBarHMargin, nullptr, this);
  // One row: the layout takes the real height from heightForWidth, and bounds it below by this.
  return {widest + 2 * h_margin, heightForWidth(QWIDGETSIZE_MAX)};
}

int MenuBar::TitleAt(const QPoint& bar_point) const {
  const QVector<QRect> rects = Layout(width());
  for (int i = 0; i < rects.size(); ++i) {
    if (rects[i].contains(bar_point)) return i;
  }
  return -1;
}

int MenuBar::MnemonicTitle(int key) const {
  for (int i = 0; i < Count(); ++i) {
    if (QKeySequence::mnemonic(titles_[i].text) == QKeySequence(Qt::ALT | Qt::Key(key))) return i;
  }
  return -1;
}

void MenuBar::Adopt(QMenu& menu) {
  menu.setStyle(menu_style_);
  menu.installEventFilter(this);
  for (QMenu* submenu : menu.findChildren<QMenu*>()) Adopt(*submenu);
}

void MenuBar::OpenMenu(int index, OpenedBy by) {
  if (index == open_) return;
  emit TitleHighlighted();
  // The menu loop takes over from the keyboard's stay on the bar, focus and all.
  keyboard_ = false;
  const int previous = open_;
  open_ = hovered_ = index;
  update();
  if (previous >= 0) {
    switching_ = true;
    Menu(previous)->hide();
    switching_ = false;
  }
  QMenu& menu = *Menu(index);
  Adopt(menu);
  QPoint at = mapToGlobal(TitleRect(index).bottomLeft() + QPoint(0, 1));
  const int window_left = window()->mapToGlobal(QPoint(0, 0)).x();
  const int window_right = window_left + window()->width();
  const int menu_width = menu.sizeHint().width();
  if (at.x() + menu_width > window_right) at.setX(std::max(window_left, window_right - menu_width));
  // A window near the screen's edge, or a menu wider than the window, must not push the menu off
  // the screen.
  const QScreen* screen = QGuiApplication::screenAt(at);
  if (screen == nullptr) screen = window()->screen();
  const QRect room = screen->availableGeometry();
  at.setX(std::max(room.left(), std::min(at.x(), room.right() + 1 - menu_width)));
  menu.popup(at);
  if (by == OpenedBy::kKeyboard) {
    const QList<QAction*> actions = menu.actions();
    const auto first = std::find_if(actions.begin(), actions.end(), [](const QAction* action) {
      return !action->isSeparator() && action->isVisible();
    });
    if (first != actions.end()) menu.setActiveAction(*first);
  }
}

void MenuBar::OnMenuHidden(int index) {
  if (switching_ || index != open_) return;
  open_ = -1;
  dragging_ = false;
  hovered_ = TitleAt(mapFromGlobal(QCursor::pos()));
  update();
  // The popup still has the keyboard; the focus can go back only once it has closed.
  if (restore_focus_) QMetaObject::invokeMethod(this, &MenuBar::RestoreFocus, Qt::QueuedConnection);
  emit MenuLoopEnded();
}

void MenuBar::TakeKeyboard() {
  if (Count() == 0 || open_ >= 0 || !isEnabled() || !window()->isActiveWindow()) return;
  focus_before_ = QApplication::focusWidget();
  restore_focus_ = true;
  keyboard_ = true;
  hovered_ = 0;
  setFocus(Qt::MenuBarFocusReason);
  update();
  emit TitleHighlighted();
}

void MenuBar::LeaveKeyboard(bool restore_focus) {
  if (!keyboard_) return;
  keyboard_ = false;
  hovered_ = -1;
  update();
  if (restore_focus) {
    RestoreFocus();
  } else {
    restore_focus_ = false;
  }
  emit MenuLoopEnded();
}

void MenuBar::RestoreFocus() {
  if (!restore_focus_ || keyboard_ || open_ >= 0) return;
  restore_focus_ = false;
  // Only a focus still on the bar goes back: a click may have put it somewhere else meanwhile.
  if (window()->focusWidget() != this) return;
  if (focus_before_ != nullptr) {
    focus_before_->setFocus(Qt::MenuBarFocusReason);
  } else {
    clearFocus();
  }
}

bool MenuBar::event(QEvent* event) {
  // On the bar, every key is the bar's: arrows and Esc must not reach the frame's commands.
  if (event->type() == QEvent::ShortcutOverride && keyboard_) {
    event->accept();
    return true;
  }
  if (event->type() == QEvent::Shortcut) {
    const int id = static_cast<QShortcutEvent*>(event)->shortcutId();
    if (id == f10_shortcut_id_) {
      TakeKeyboard();
      return true;
    }
    for (int i = 0; i < Count(); ++i) {
      if (titles_[i].shortcut_id == id) {
        OpenMenu(i, OpenedBy::kKeyboard);
        return true;
      }
    }
  }
  return QWidget::event(event);
}

void MenuBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QStyleOptionMenuItem empty;
  empty.initFrom(this);
  empty.menuItemType = QStyleOptionMenuItem::EmptyArea;
  empty.menuRect = rect();
  style()->drawControl(QStyle::CE_MenuBarEmptyArea, &empty, &painter, this);
  const QVector<QRect> rects = Layout(width());
  for (int i = 0; i < Count(); ++i) {
    QStyleOptionMenuItem option;
    option.initFrom(this);
    option.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
    if (i == hovered_ || i == open_) option.state |= QStyle::State_Selected;
    // Drawn as the open title, as a keyboard user must see where the cursor is.
    if (i == open_ || (keyboard_ && i == hovered_)) option.state |= QStyle::State_Sunken;
    option.menuItemType = QStyleOptionMenuItem::Normal;
    option.checkType = QStyleOptionMenuItem::NotCheckable;
    option.menuRect = rect();
    option.rect = rects[i];
    option.text = titles_[i].text;
    painter.save();
    // Styles that underline every title (Fusion) would draw broken lines across the rows of a
    // wrapped bar; a plain title leaves its bottom row of pixels to the bar's own background.
    if ((option.state & QStyle::State_Sunken) == 0)
      painter.setClipRect(rects[i].adjusted(0, 0, 0, -1));
    style()->drawControl(QStyle::CE_MenuBarItem, &option, &painter, this);
    painter.restore();
  }
}

void MenuBar::keyPressEvent(QKeyEvent* event) {
  if (!keyboard_) {
    QWidget::keyPressEvent(event);
    return;
  }
  const int count = Count();
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
      hovered_ = (hovered_ + (event->key() == Qt::Key_Left ? count - 1 : 1)) % count;
      update();
      emit TitleHighlighted();
      break;
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      OpenMenu(hovered_, OpenedBy::kKeyboard);
      break;
    case Qt::Key_Escape:
    case Qt::Key_F10:
      LeaveKeyboard(true);
      break;
    default: {
      // On the bar a title's letter needs no Alt.
      const int index = MnemonicTitle(event->key());
      if (index >= 0) OpenMenu(index, OpenedBy::kKeyboard);
      break;
    }
  }
  event->accept();
}

void MenuBar::focusOutEvent(QFocusEvent* event) {
  // A menu opening takes the keys for a while; anything else takes the keyboard off the bar.
  if (event->reason() != Qt::PopupFocusReason)
    LeaveKeyboard(event->reason() == Qt::ActiveWindowFocusReason);
  QWidget::focusOutEvent(event);
}

void MenuBar::mousePressEvent(QMouseEvent* event) {
  const int index = TitleAt(event->position().toPoint());
  if (event->button() == Qt::LeftButton && index >= 0) {
    OpenMenu(index);
    dragging_ = true;
  } else {
    LeaveKeyboard(true);
  }
}

void MenuBar::mouseMoveEvent(QMouseEvent* event) {
  const int index = TitleAt(event->position().toPoint());
  if (index != hovered_ && open_ < 0) {
    hovered_ = index;
    update();
  }
}

void MenuBar::leaveEvent(QEvent*) {
  if (open_ < 0 && hovered_ >= 0) {
    hovered_ = -1;
    update();
  }
}

bool MenuBar::FilterPopupKey(QMenu& menu, const QKeyEvent& event) {
  if (open_ < 0) return false;
  const int count = Count();
  // F10 ends the menu loop as it began one.
  if (event.key() == Qt::Key_F10 && event.modifiers() == Qt::NoModifier) {
    Menu(open_)->hide();
    return true;
  }
  if ((event.modifiers() & Qt::AltModifier) != 0) {
    const int index = MnemonicTitle(event.key());
    if (index < 0) return false;
    OpenMenu(index, OpenedBy::kKeyboard);
    return true;
  }
  const bool is_title_menu = &menu == Menu(open_);
  switch (event.key()) {
    case Qt::Key_Left:
      // In a submenu, Left goes back to its parent menu, as QMenu does.
      if (!is_title_menu) return false;
      OpenMenu((open_ + count - 1) % count, OpenedBy::kKeyboard);
      return true;
    case Qt::Key_Right: {
      const QAction* active = menu.activeAction();
      if (active != nullptr && active->menu() != nullptr && active->isEnabled()) return false;
      OpenMenu((open_ + 1) % count, OpenedBy::kKeyboard);
      return true;
    }
    default:
      return false;
  }
}

QMenu* MenuBar::OpenMenuAt(const QPoint& global) const {
  if (open_ < 0) return nullptr;
  QMenu* menu = Menu(open_);
  // A submenu lies on top of its parent.
  for (QMenu* submenu : menu->findChildren<QMenu*>()) {
    if (submenu->isVisible() && submenu->geometry().contains(global)) return submenu;
  }
  return menu->isVisible() && menu->geometry().contains(global) ? menu : nullptr;
}

bool MenuBar::FilterPopupMouse(const QMouseEvent& event) {
  if (open_ < 0) return false;
  const QPoint global = event.globalPosition().toPoint();
  const QPoint at = mapFromGlobal(global);
  QMenu* under = OpenMenuAt(global);
  if (under != nullptr && dragging_) {
    // The button pressed on a title is still down. A menu ignores the pointer's first few
    // pixels and a release there, meant for a menu opened under the pointer; but the first
    // items lie that close below the title, so the drag is followed here.
    QAction* action = under->actionAt(under->mapFromGlobal(global));
    const bool item = action != nullptr && !action->isSeparator() && action->menu() == nullptr;
    if (event.type() == QEvent::MouseMove && item && action != under->activeAction()) {
      under->setActiveAction(action);
    }
    if (event.type() == QEvent::MouseButtonRelease) {
      dragging_ = false;
      if (item && action->isEnabled()) {
        Menu(open_)->hide();
        action->trigger();
      }
      return true;
    }
  }
  if (event.type() == QEvent::MouseButtonRelease) dragging_ = false;
  // A menu lying over the bar keeps the pointer: its items answer over their whole rows.
  if (!rect().contains(at) || under != nullptr) return false;
  const int index = TitleAt(at);
  if (event.type() == QEvent::MouseMove) {
    if (index >= 0) OpenMenu(index);
    return true;
  }
  if (event.type() == QEvent::MouseButtonPress) {
    // A click on the open menu's title, or beside the titles, ends the menu loop.
    if (index >= 0 && index != open_) {
      OpenMenu(index);
      dragging_ = event.button() == Qt::LeftButton;
    } else {
      Menu(open_)->hide();
    }
    return true;
  }
  return event.type() == QEvent::MouseButtonRelease || event.type() == QEvent::MouseButtonDblClick;
}

void MenuBar::WatchLoneAlt(QObject* watched, const QEvent& event) {
  switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      const auto& key = static_cast<const QKeyEvent&>(event);
      if (key.key() != Qt::Key_Alt) {
        lone_alt_ = false;
        return;
      }
      if (key.isAutoRepeat()) return;
      // Alt alone: Shift, Ctrl or Meta held with it make another key.
      if ((key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::MetaModifier)) != 0) {
        lone_alt_ = false;
        return;
      }
      if (event.type() == QEvent::KeyPress) {
        // The same event is seen again by every parent it travels up through.
        if (lone_alt_) return;
        auto* widget = qobject_cast<QWidget*>(watched);
        lone_alt_ = (widget != nullptr && widget->window() == window()) ||
                    (open_ >= 0 && qobject_cast<QMenu*>(watched) != nullptr);
        lone_alt_in_loop_ = open_ >= 0;
        return;
      }
      if (!lone_alt_) return;
      lone_alt_ = false;
      if (lone_alt_in_loop_) {
        if (open_ >= 0) Menu(open_)->hide();
      } else if (keyboard_) {
        LeaveKeyboard(true);
      } else {
        TakeKeyboard();
      }
      return;
    }
    case QEvent::ShortcutOverride:
      if (static_cast<const QKeyEvent&>(event).key() != Qt::Key_Alt) lone_alt_ = false;
      return;
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
    case QEvent::WindowDeactivate:
      lone_alt_ = false;
      return;
    default:
      return;
  }
}

bool MenuBar::eventFilter(QObject* watched, QEvent* event) {
  auto* menu = qobject_cast<QMenu*>(watched);
  if (menu != nullptr) {
    switch (event->type()) {
      case QEvent::KeyPress:
        if (FilterPopupKey(*menu, *static_cast<QKeyEvent*>(event))) return true;
        break;
      case QEvent::MouseMove:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
        if (FilterPopupMouse(*static_cast<QMouseEvent*>(event))) return true;
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace trellan
