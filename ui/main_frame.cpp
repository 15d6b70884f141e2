// The main window: menus built from the command table, the view in the client area.
#include "ui/main_frame.h"

#include <QMenuBar>

#include "document/command_ids.h"
#include "ui/command_binder.h"
#include "ui/command_texts.h"
#include "ui/trellan_win_view.h"

namespace trellan {
namespace {

// In a menu's list of ids, a separator.
constexpr int kSeparator = 0;

// 250 x 400 pixels outside, less the fixed window frame and caption of the original desktop.
constexpr QSize kClientSize(244, 375);

}  // namespace

CMainFrame::CMainFrame(CTrellanWinDoc& document, CommandRouter& router)
    : view_(new CTrellanWinView(document, this)), commands_(new CommandBinder(router, *this)) {
  setWindowTitle(QString::fromUtf8(kApplicationTitle));
  setCentralWidget(view_);
  CreateMenus();
  setFixedSize(kClientSize);
}

QMenu* CMainFrame::AddMenu(QMenu* parent, const char* title, std::initializer_list<int> ids) {
  QMenu* menu = parent != nullptr ? parent->addMenu(QString::fromUtf8(title))
                                  : menuBar()->addMenu(QString::fromUtf8(title));
  for (const int id : ids) {
    if (id == kSeparator) {
      menu->addSeparator();
    } else {
      menu->addAction(commands_->Action(id));
    }
  }
  commands_->Watch(*menu);
  return menu;
}

void CMainFrame::CreateMenus() {
  game_menu_ = AddMenu(nullptr, "游戏(&G)",
                       {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_AS, kSeparator,
                        ID_FILE_MRU_FILE1, kSeparator, ID_APP_EXIT});
  QMenu* edit = AddMenu(nullptr, "编辑(&E)", {ID_EDIT_MODE, kSeparator});
  AddMenu(edit, "&增加", {ID_ADD_TARGET, ID_ADD_HORIZONTAL, ID_ADD_VERTICAL, ID_ADD_SOLDIER});
  for (const int id : {ID_DELETE_HINT, ID_CLEAR_ALL}) edit->addAction(commands_->Action(id));
  AddMenu(nullptr, "移动(&M)",
          {ID_MOVE_MODE, kSeparator, ID_MOVE_LEFT, ID_MOVE_RIGHT, ID_MOVE_UP, ID_MOVE_DOWN});
  AddMenu(nullptr, "求解(&S)",
          {ID_CONTINUOUS_MOVE, kSeparator, ID_SOLVE_QUICK, ID_SOLVE_OPTIMAL, kSeparator,
           ID_STEP_NEXT, ID_STEP_PREV, ID_STEP_FIRST, ID_STEP_LAST, kSeparator, ID_AUTO_DEMO});
  AddMenu(nullptr, "查看(&V)", {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR});
  AddMenu(nullptr, "帮助(&H)", {ID_APP_ABOUT});
}

}  // namespace trellan
