// The application-level commands of the desktop program: the continuous-move option and Exit.
#pragma once

class QWidget;

namespace trellan {

class CommandRouter;

// ID_CONTINUOUS_MOVE switches the process-wide ContinuousMove and is checked while it is on;
// ID_APP_EXIT closes `main_window`, which must outlive the router's use of the handlers.
void RegisterApplicationCommands(CommandRouter& router, QWidget& main_window);

}  // namespace trellan
