// CMainFrame: the one top-level window, holding the menu bar and the board view.
#pragma once

#include <QMainWindow>

class QMenu;

namespace trellan {

class CTrellanWinDoc;
class CTrellanWinView;
class CommandBinder;
class CommandRouter;
class StatusBar;
class ToolBar;

// The frame's size is fixed at 250 x 400 pixels outside, as far as the window manager's frame
// allows, and never smaller than the bars and the board's 230 x 290 pixels need. It can be
// minimised, not maximised. ID_VIEW_TOOLBAR and ID_VIEW_STATUS_BAR show and hide the bars.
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
  ToolBar& Bar() const { return *tool_bar_; }
  StatusBar& Status() const { return *status_bar_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  // A disabled frame (a solve is running) refuses to close, as it refuses every other input.
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateMenus();
  void CreateBars(CommandRouter& router);
  // Sizes the client area so that the window with the manager's frame measures 250 x 400.
  void FitOuterSize();
  QMenu* AddMenu(QMenu* parent, const char* title, std::initializer_list<int> ids);

  CTrellanWinView* view_;
  CommandBinder* commands_;
  QMenu* game_menu_ = nullptr;
  ToolBar* tool_bar_ = nullptr;
  StatusBar* status_bar_ = nullptr;
};

}  // namespace trellan
