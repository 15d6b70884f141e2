// The main window: menus built from the command table, the view in the client area.
#include "ui/main_frame.h"

#include <QCloseEvent>
#include <QLayout>
#include <QMenu>
#include <algorithm>

#include "document/command_ids.h"
#include "document/command_router.h"
#include "ui/command_binder.h"
#include "ui/menu_bar.h"
#include "ui/status_bar.h"
#include "ui/texts.h"
#include "ui/tool_bar.h"
#include "ui/trellan_win_view.h"

namespace trellan {
namespace {

// In a menu's list of ids, a separator.
constexpr int kSeparator = 0;

constexpr QSize kOuterSize(250, 400);
// Cells, grid and frame of the board.
constexpr QSize kBoardSize(230, 290);

}  // namespace

CMainFrame::CMainFrame(CTrellanWinDoc& document, CommandRouter& router)
    : view_(new CTrellanWinView(document, this)),
      commands_(new CommandBinder(router, *this)),
      menu_bar_(new MenuBar(this)) {
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setWindowTitle(QString::fromUtf8(kApplicationTitle));
  view_->setMinimumSize(kBoardSize);
  setCentralWidget(view_);
  setMenuWidget(menu_bar_);
  CreateMenus();
  CreateBars(router);
  FitOuterSize();
}

void CMainFrame::CreateBars(CommandRouter& router) {
  tool_bar_ = new ToolBar(*commands_, this);
  addToolBar(Qt::TopToolBarArea, tool_bar_);
  status_bar_ = new StatusBar(*this);
  setStatusBar(status_bar_);
  status_bar_->TrackMenus(*menu_bar_);
  auto show_or_hide = [](QWidget* bar) {
    return CommandHandler{[bar] { bar->setVisible(bar->isHidden()); },
                          [bar] {
                            return CommandUpdate{true, !bar->isHidden()};
                          }};
  };
  router.SetHandler(CommandLevel::kFrame, ID_VIEW_TOOLBAR, show_or_hide(tool_bar_));
  router.SetHandler(CommandLevel::kFrame, ID_VIEW_STATUS_BAR, show_or_hide(status_bar_));
}

void CMainFrame::FitOuterSize() {
  // The manager's frame is known only once the window is shown, and may arrive with a move.
  const QSize decoration = frameGeometry().size() - geometry().size();
  // The layout's minimum leaves out the menu bar, whose height depends on the width it gets.
  const QSize content = layout()->minimumSize();
  const int width = std::max(kOuterSize.width() - decoration.width(), content.width());
  const int height = std::max(kOuterSize.height() - decoration.height(),
                              content.height() + menu_bar_->heightForWidth(width));
  const QSize client(width, height);
  if (client != size() || minimumSize() != maximumSize()) setFixedSize(client);
}

bool CMainFrame::event(QEvent* event) {
  const bool handled = QMainWindow::event(event);
  // A bar shown, hidden or docked elsewhere changes what the content needs.
  if (event->type() == QEvent::LayoutRequest) FitOuterSize();
  return handled;
}

void CMainFrame::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  FitOuterSize();
}

void CMainFrame::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  FitOuterSize();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  if (!isEnabled()) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

QMenu* CMainFrame::createPopupMenu() {
  auto* menu = new QMenu(this);
  menu->addAction(commands_->Action(ID_VIEW_TOOLBAR));
  commands_->Watch(*menu);
  status_bar_->TrackMenu(*menu);
  connect(menu, &QMenu::aboutToHide, status_bar_, [this] { status_bar_->OnMenuSelect(true); });
  return menu;
}

QMenu* CMainFrame::AddMenu(QMenu* parent, const char* title, std::initializer_list<int> ids) {
  QMenu* menu = parent != nullptr ? parent->addMenu(QString::fromUtf8(title))
                                  : menu_bar_->AddMenu(QString::fromUtf8(title));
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
  game_menu_ = AddMenu(nullptr, texts::kGameMenu,
                       {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_AS, kSeparator,
                        ID_FILE_MRU_FILE1, kSeparator, ID_APP_EXIT});
  QMenu* edit = AddMenu(nullptr, texts::kEditMenu, {ID_EDIT_MODE, kSeparator});
  AddMenu(edit, texts::kAddMenu,
          {ID_ADD_TARGET, ID_ADD_HORIZONTAL, ID_ADD_VERTICAL, ID_ADD_SOLDIER});
  for (const int id : {ID_DELETE_HINT, ID_CLEAR_ALL}) edit->addAction(commands_->Action(id));
  AddMenu(nullptr, texts::kMoveMenu,
          {ID_MOVE_MODE, kSeparator, ID_MOVE_LEFT, ID_MOVE_RIGHT, ID_MOVE_UP, ID_MOVE_DOWN});
  AddMenu(nullptr, texts::kSolveMenu,
          {ID_CONTINUOUS_MOVE, kSeparator, ID_SOLVE_QUICK, ID_SOLVE_OPTIMAL, kSeparator,
           ID_STEP_NEXT, ID_STEP_PREV, ID_STEP_FIRST, ID_STEP_LAST, kSeparator, ID_AUTO_DEMO});
  AddMenu(nullptr, texts::kViewMenu, {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR});
  AddMenu(nullptr, texts::kHelpMenu, {ID_APP_ABOUT});
}

}  // namespace trellan
