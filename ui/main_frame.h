// CMainFrame: the one top-level window, holding the menu bar and the board view.
#pragma once

#include <QMainWindow>
#include <map>

class QMenu;

namespace trellan {

struct Popup;
class CTrellanWinDoc;
class CTrellanWinView;
class CommandBinder;
class CommandRouter;
class MenuBar;
class StatusBar;
class ToolBar;

// The frame's size is fixed at 250 x 400 pixels outside, the window manager's frame included.
// Where the content does not fit (a second row of menu titles, a tall title bar), the height
// grows by just what the menu rows, the toolbar, the board's 230 x 290 pixels and the status bar
// need, so that the board is never clipped. It can be minimised, not maximised.
// The menus are built from the command table. A right click on the toolbar offers the toolbar's
// item of 查看.
class CMainFrame : public QMainWindow {
  Q_OBJECT

 public:
  // `document` and `router` must outlive the frame.
  CMainFrame(CTrellanWinDoc& document, CommandRouter& router);

  CTrellanWinView& View() const { return *view_; }
  // Every command's action, kept in step with its rule.
  CommandBinder& Commands() const { return *commands_; }
  // The 游戏 menu, which holds the recent-file entries.
  QMenu& GameMenu() const { return *game_menu_; }
  MenuBar& Menus() const { return *menu_bar_; }
  ToolBar& Bar() const { return *tool_bar_; }
  StatusBar& Status() const { return *status_bar_; }

  // The toolbar's context menu: 工具条 (ID_VIEW_TOOLBAR), checked while the toolbar shows. The
  // caller owns it.
  QMenu* createPopupMenu() override;

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  // A disabled frame (a solve is running) refuses to close, as it refuses every other input.
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateMenus();
  // The menu of `popup`, made at the end of its parent (or of the bar) if it is not in `made` yet.
  QMenu& MenuOf(const Popup& popup, std::map<const Popup*, QMenu*>& made);
  void CreateBars();
  // Sizes the client area so that the window with the manager's frame measures 250 x 400, or
  // is just tall enough for its content.
  void FitOuterSize();

  CTrellanWinView* view_;
  CommandBinder* commands_;
  MenuBar* menu_bar_;
  QMenu* game_menu_ = nullptr;
  ToolBar* tool_bar_ = nullptr;
  StatusBar* status_bar_ = nullptr;
};

}  // namespace trellan
