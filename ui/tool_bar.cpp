// The toolbar built from the command actions.
#include "ui/tool_bar.h"

#include <QAction>
#include <QPixmap>

#include "ui/artwork.h"
#include "ui/command_binder.h"

namespace trellan {

// Walks kLayout from left to right, turning each 0 into a separator and any other id into the
// binder's shared action, which must exist because it is used at once.
ToolBar::ToolBar(const CommandBinder& commands, QWidget* parent) : QToolBar(parent) {
  setObjectName(QStringLiteral("ToolBar"));
  setIconSize(QSize(kToolBarImageSize, kToolBarImageSize));
  setMovable(true);
  setFloatable(true);
  setAllowedAreas(Qt::AllToolBarAreas);
  for (const int id : kLayout) {
    if (id == 0) {
      addSeparator();
      continue;
    }
    QAction* action = commands.Action(id);
    action->setIcon(QIcon(QPixmap::fromImage(ToolBarImage(id))));
    // The menus show this same action, so its new image would otherwise appear there too.
    action->setIconVisibleInMenu(false);
    addAction(action);
  }
}

}  // namespace trellan
