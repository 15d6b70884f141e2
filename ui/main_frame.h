// CMainFrame: the one top-level window, holding the menu bar and the board view.
#pragma once

#include <QMainWindow>

class QMenu;

namespace trellan {

class CTrellanWinDoc;
class CTrellanWinView;
class CommandBinder;
class CommandRouter;

// The frame's size is fixed. Bars added later (toolbar, status bar) take their height from the
// view, which needs only the board's 230 x 290 pixels.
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

 private:
  void CreateMenus();
  QMenu* AddMenu(QMenu* parent, const char* title, std::initializer_list<int> ids);

  CTrellanWinView* view_;
  CommandBinder* commands_;
  QMenu* game_menu_ = nullptr;
};

}  // namespace trellan
