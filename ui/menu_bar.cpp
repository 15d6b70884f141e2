// The wrapping menu bar: its layout, drawing and part in the menu loop.
#include "ui/menu_bar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QShortcutEvent>
#include <QStyleOptionMenuItem>
#include <algorithm>

namespace trellan {
namespace {

// The application's style, except that a greyed item can be highlighted, as its prompt must
// show while the pointer or the arrow keys are on it.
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
};

}  // namespace

MenuBar::MenuBar(QWidget* parent) : QWidget(parent), menu_style_(new MenuStyle(this)) {
  setObjectName(QStringLiteral("MenuBar"));
  setMouseTracking(true);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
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
  hovered_ = TitleAt(mapFromGlobal(QCursor::pos()));
  update();
  emit MenuLoopEnded();
}

bool MenuBar::event(QEvent* event) {
  if (event->type() == QEvent::Shortcut) {
    const int id = static_cast<QShortcutEvent*>(event)->shortcutId();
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
    if (i == open_) option.state |= QStyle::State_Sunken;
    option.menuItemType = QStyleOptionMenuItem::Normal;
    option.checkType = QStyleOptionMenuItem::NotCheckable;
    option.menuRect = rect();
    option.rect = rects[i];
    option.text = titles_[i].text;
    style()->drawControl(QStyle::CE_MenuBarItem, &option, &painter, this);
  }
}

void MenuBar::mousePressEvent(QMouseEvent* event) {
  const int index = TitleAt(event->position().toPoint());
  if (event->button() == Qt::LeftButton && index >= 0) OpenMenu(index);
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

bool MenuBar::FilterPopupMouse(const QMouseEvent& event) {
  if (open_ < 0) return false;
  const QPoint at = mapFromGlobal(event.globalPosition().toPoint());
  if (!rect().contains(at)) return false;
  const int index = TitleAt(at);
  if (event.type() == QEvent::MouseMove) {
    if (index >= 0) OpenMenu(index);
    return true;
  }
  if (event.type() == QEvent::MouseButtonPress) {
    // A click on the open menu's title, or beside the titles, ends the menu loop.
    if (index >= 0 && index != open_) {
      OpenMenu(index);
    } else {
      Menu(open_)->hide();
    }
    return true;
  }
  return event.type() == QEvent::MouseButtonRelease || event.type() == QEvent::MouseButtonDblClick;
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
