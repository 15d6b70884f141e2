// The application-level command of the desktop program: Exit.
#pragma once

class QWidget;

namespace trellan {

class CommandRouter;

// ID_APP_EXIT closes `main_window`, which must outlive the router's use of the handler.
void RegisterApplicationCommands(CommandRouter& router, QWidget& main_window);

}  // namespace trellan
