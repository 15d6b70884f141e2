// The toolbar: the four add-block buttons, the two solve buttons and the two step buttons.
#pragma once

#include <QToolBar>
#include <array>

#include "document/command_ids.h"

namespace trellan {

class CommandBinder;

// The buttons are the commands' own actions, so they show, enable and check exactly as the
// menu items do, and hovering shows the command's prompt while its tool tip pops up.
class ToolBar : public QToolBar {
  Q_OBJECT

 public:
  // Left to right; 0 stands for a separator.
  static constexpr std::array kLayout = {ID_ADD_TARGET,
                                         ID_ADD_HORIZONTAL,
                                         ID_ADD_VERTICAL,
                                         ID_ADD_SOLDIER,
                                         0,
                                         ID_SOLVE_QUICK,
                                         ID_SOLVE_OPTIMAL,
                                         0,
                                         ID_STEP_PREV,
                                         ID_STEP_NEXT};

  // Gives the commands their images (kept out of the menus). Docks on any side and floats.
  ToolBar(const CommandBinder& commands, QWidget* parent);
};

}  // namespace trellan
