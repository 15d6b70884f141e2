// The handler of the application-level command Exit.
#include "ui/application_commands.h"

#include <QWidget>

#include "document/command_ids.h"
#include "document/command_router.h"

namespace trellan {

void RegisterApplicationCommands(CommandRouter& router, QWidget& main_window) {
  router.SetHandler(CommandLevel::kApplication, ID_APP_EXIT,
                    {[&main_window] { main_window.close(); }, {}});
}

}  // namespace trellan
