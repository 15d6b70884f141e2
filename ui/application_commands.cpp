// Handlers of the application-level commands.
#include "ui/application_commands.h"

#include <QWidget>

#include "document/command_ids.h"
#include "model/board_parameters.h"
#include "ui/command_router.h"

namespace trellan {

void RegisterApplicationCommands(CommandRouter& router, QWidget& main_window) {
  router.SetHandler(CommandLevel::kApplication, ID_CONTINUOUS_MOVE,
                    {[] { ContinuousMove = ContinuousMove == 0 ? 1 : 0; },
                     [] {
                       return CommandUpdate{true, ContinuousMove != 0};
                     }});
  router.SetHandler(CommandLevel::kApplication, ID_APP_EXIT,
                    {[&main_window] { main_window.close(); }, {}});
}

}  // namespace trellan
