// The main window: menus built from the command table, the view in the client area.
#include "ui/main_frame.h"

#include <QCloseEvent>
#include <QLayout>
#include <QMenu>
#include <algorithm>

#include "document/command_table.h"
#include "ui/command_binder.h"
#include "ui/menu_bar.h"
#include "ui/status_bar.h"
#include "ui/texts.h"
#include "ui/tool_bar.h"
#include "ui/trellan_win_view.h"

namespace trellan {
namespace {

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
  CreateBars();
  FitOuterSize();
}

void CMainFrame::CreateBars() {
  tool_bar_ = new ToolBar(*commands_, this);
  addToolBar(Qt::TopToolBarArea, tool_bar_);
  status_bar_ = new StatusBar(*this);
  setStatusBar(status_bar_);
  status_bar_->TrackMenus(*menu_bar_);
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

QMenu& CMainFrame::MenuOf(const Popup& popup, std::map<const Popup*, QMenu*>& made) {
  if (const auto it = made.find(&popup); it != made.end()) return *it->second;
  const QString title = QString::fromUtf8(popup.title);
  QMenu* menu = nullptr;
  if (popup.parent == nullptr) {
    menu = menu_bar_->AddMenu(title);
  } else {
    QMenu& parent = MenuOf(*popup.parent, made);
    if (popup.separated) parent.addSeparator();
    menu = parent.addMenu(title);
  }
  commands_->Watch(*menu);
  made[&popup] = menu;
  return *menu;
}

void CMainFrame::CreateMenus() {
  std::map<const Popup*, QMenu*> made;
  for (const Command& command : AllCommands()) {
    if (command.menu.popup == nullptr) continue;
    QMenu& menu = MenuOf(*command.menu.popup, made);
    if (command.menu.separated) menu.addSeparator();
    menu.addAction(commands_->Action(command.id));
  }
  game_menu_ = made.at(&kGameMenu);
}

}  // namespace trellan
