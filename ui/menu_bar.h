// MenuBar: the frame's menu bar, whose titles wrap onto further rows where the width runs out.
#pragma once

#include <QPointer>
#include <QRect>
#include <QString>
#include <QVector>
#include <QWidget>

class QMenu;
class QProxyStyle;

namespace trellan {

// Every title stays visible: a title that does not fit in what is left of its row starts the
// next row, so the bar's height depends on its width (heightForWidth). Each menu opens below its
// own title, kept inside the window's width where it fits and always inside the screen.
// Keys: Alt plus a title's mnemonic opens that menu with its first item highlighted; while a menu
// is open, Left and Right move to the previous and next title in order (wrapping round), and Alt
// plus another mnemonic moves to that title. F10 or Alt pressed and released alone puts the
// keyboard on the bar with the first title highlighted: Left and Right move the highlight, Down,
// Up, Enter, Space or a title's letter open a menu as Alt plus its letter does, and Esc, F10, a
// lone Alt or a click elsewhere give the keyboard back to where it was.
// The mouse: a click on a title opens its menu or closes it again, and while a menu is open,
// pointing at another title opens that one instead; where an open menu lies over the bar, the
// menu has the pointer. Greyed items are highlighted too, so that the cursor row and its prompt
// show.
class MenuBar : public QWidget {
  Q_OBJECT

 public:
  explicit MenuBar(QWidget* parent);

  // Adds a title at the end; the menu belongs to the bar. Submenus added to it with
  // QMenu::addMenu are handled like it (style, keys, pointer).
  QMenu* AddMenu(const QString& title);

  int Count() const { return static_cast<int>(titles_.size()); }
  QMenu* Menu(int index) const { return titles_.at(index).menu; }
  QString Title(int index) const { return titles_.at(index).text; }
  // Where title `index` is drawn, in the bar's coordinates.
  QRect TitleRect(int index) const;
  // The title whose menu is open, or -1.
  int OpenIndex() const { return open_; }
  // Whether the keyboard is on the bar with a title highlighted and no menu open.
  bool HasKeyboard() const { return keyboard_; }
  // The title highlighted by the keyboard or the pointer, or -1.
  int HighlightedIndex() const { return hovered_; }
  // How a menu is opened: from the keyboard its first item is highlighted at once.
  enum class OpenedBy { kMouse, kKeyboard };
  // Opens the menu of title `index` below it, closing any other.
  void OpenMenu(int index, OpenedBy by = OpenedBy::kMouse);

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  // A title has become the current one of the menu loop (its menu is about to open, or the
  // keyboard has moved onto it).
  void TitleHighlighted();
  // The last open menu has closed, or the keyboard has left the bar: the menu loop is over.
  void MenuLoopEnded();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct TitleEntry {
    QString text;
    QMenu* menu = nullptr;
    int shortcut_id = 0;
  };

  QSize TitleSize(int index) const;
  // Title rectangles laid out for `width`.
  QVector<QRect> Layout(int width) const;
  int TitleAt(const QPoint& bar_point) const;
  int MnemonicTitle(int key) const;
  void OnMenuHidden(int index);
  void TakeKeyboard();
  // Ends the keyboard's stay on the bar; with `restore_focus`, the widget that had the focus
  // before gets it back.
  void LeaveKeyboard(bool restore_focus);
  void RestoreFocus();
  // The open menu or open submenu at `global`, or null.
  QMenu* OpenMenuAt(const QPoint& global) const;
  // Follows Alt pressed and released with nothing in between, anywhere in the bar's window.
  void WatchLoneAlt(QObject* watched, const QEvent& event);
  // Gives `menu` the bar's style and watches it and its submenus as they are added.
  void Adopt(QMenu& menu);
  bool FilterPopupKey(QMenu& menu, const QKeyEvent& event);
  bool FilterPopupMouse(const QMouseEvent& event);

  QVector<TitleEntry> titles_;
  QProxyStyle* menu_style_;
  int open_ = -1;
  int hovered_ = -1;
  // Set while one menu closes only for another to open.
  bool switching_ = false;
  // The left button went down on a title and has not come up yet: its release on an item
  // chooses that item.
  bool dragging_ = false;
  bool keyboard_ = false;
  // Where the focus goes back when the keyboard leaves the bar or its menu loop ends; set while
  // the keyboard is on the bar and through a menu loop begun there.
  QPointer<QWidget> focus_before_;
  bool restore_focus_ = false;
  int f10_shortcut_id_ = 0;
  // A lone Alt is down: Alt was pressed in this window and nothing else has happened since.
  bool lone_alt_ = false;
  // The menu loop was running when that Alt went down.
  bool lone_alt_in_loop_ = false;
};

}  // namespace trellan
