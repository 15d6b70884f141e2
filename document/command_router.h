// CommandRouter: offers every command to the view, the document, the frame and the
// application in turn, and answers its enable and check state.
#pragma once

#include <array>
#include <functional>
#include <map>

#include "document/command_table.h"
#include "document/trellan_doc.h"

namespace trellan {

struct CommandHandler {
  std::function<void()> run;
  // Empty: always enabled, no check mark.
  std::function<CommandUpdate()> update;
};

// At the document level the document's rule and action in the command's row are asked first;
// handlers set at that level serve the commands whose rule is the document's but whose action is
// the shell's (Save). A command nobody handles is disabled, and a disabled command never runs.
class CommandRouter {
 public:
  // `document` must outlive the router.
  explicit CommandRouter(CTrellanWinDoc& document) : document_(document) {}

  // Adds or replaces the handler of `id` at `level`.
  void SetHandler(CommandLevel level, int id, CommandHandler handler);
  // The same at the level that the row of `id` names. REQUIRES: `id` has a row.
  void SetHandler(int id, CommandHandler handler);

  // The rule of the first level that has one for `id`.
  CommandUpdate Update(int id) const;
  // Tests the rule at this moment and, if it holds, runs the first handler found.
  // Returns whether a handler ran.
  bool Run(int id);

 private:
  // Where `id` goes, looked up once: the first rule and the first action along the levels,
  // either of them the document's row or a shell handler.
  struct Route {
    const Command* document_rule = nullptr;
    const CommandHandler* handler_rule = nullptr;
    const Command* document_action = nullptr;
    const CommandHandler* handler_action = nullptr;
  };
  Route Resolve(int id) const;
  CommandUpdate RuleOf(const Route& route) const;
  const CommandHandler* Find(CommandLevel level, int id) const;

  CTrellanWinDoc& document_;
  std::array<std::map<int, CommandHandler>, 4> handlers_;
};

}  // namespace trellan
