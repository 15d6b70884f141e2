// The toolbar: the buttons of the commands whose rows give them a place on it.
#pragma once

#include <QToolBar>
#include <array>
#include <cstddef>

#include "document/command_table.h"

namespace trellan {

class CommandBinder;

// How many buttons and separators the rows' button places make.
constexpr std::size_t ToolBarSlotCount() {
  std::size_t count = 0;
  for (const Command& command : AllCommands()) {
    if (command.button.position > 0) count += command.button.separated ? 2 : 1;
  }
  return count;
}

// The toolbar from left to right, as the rows' button places give it: each button's command id,
// and 0 for a separator.
constexpr std::array<int, ToolBarSlotCount()> ToolBarLayout() {
  std::array<int, ToolBarSlotCount()> layout{};
  std::size_t slot = 0;
  for (int position = 1; slot < layout.size(); ++position) {
    for (const Command& command : AllCommands()) {
      if (command.button.position != position) continue;
      if (command.button.separated) layout[slot++] = 0;
      layout[slot++] = command.id;
    }
  }
  return layout;
}

// The buttons are the commands' own actions, so they show, enable and check exactly as the
// menu items do, and hovering shows the command's prompt while its tool tip pops up.
class ToolBar : public QToolBar {
  Q_OBJECT

 public:
  static constexpr std::array kLayout = ToolBarLayout();

  // Gives the commands their images (kept out of the menus). Docks on any side and floats.
  ToolBar(const CommandBinder& commands, QWidget* parent);
};

}  // namespace trellan
