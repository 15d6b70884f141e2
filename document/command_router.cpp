// Routing of numbered commands through the four levels.
#include "document/command_router.h"

namespace trellan {
namespace {

// Decides who answers a numbered command. Resolve walks these levels in order and notes the first
// rule and the first action, which may come from different levels. Update evaluates only the rule,
// while Run evaluates it and then performs the action from the same Route. Reordering this list
// changes which handler wins.
constexpr std::array kLevels = {CommandLevel::kView, CommandLevel::kDocument, CommandLevel::kFrame,
                                CommandLevel::kApplication};

}  // namespace

void CommandRouter::SetHandler(CommandLevel level, int id, CommandHandler handler) {
  handlers_[static_cast<int>(level)][id] = std::move(handler);
}

void CommandRouter::SetHandler(int id, CommandHandler handler) {
  // Dereferences the row unchecked, hence the requirement that `id` has one.
  SetHandler(FindCommand(id)->level, id, std::move(handler));
}

const CommandHandler* CommandRouter::Find(CommandLevel level, int id) const {
  const auto& table = handlers_[static_cast<int>(level)];
  const auto it = table.find(id);
  return it == table.end() ? nullptr : &it->second;
}

CommandRouter::Route CommandRouter::Resolve(int id) const {
  Route route;
  for (const CommandLevel level : kLevels) {
    if (level == CommandLevel::kDocument) {
      if (const Command* command = FindCommand(id)) {
        // A rule from the view level takes precedence over the document's.
        if (command->rule != nullptr && route.handler_rule == nullptr &&
            route.document_rule == nullptr) {
          route.document_rule = command;
        }
        // A row with a rule but no action falls through to the handler set at this level. That
        // handler then supplies the action, and its own `update` is not asked.
        if (command->action != nullptr) {
          route.document_action = command;
          return route;
        }
      }
    }
    if (const CommandHandler* handler = Find(level, id)) {
      // A handler without `run` still supplies the rule, and the search for an action goes on to
      // the next level.
      if (route.handler_rule == nullptr && route.document_rule == nullptr) {
        route.handler_rule = handler;
      }
      if (handler->run) {
        route.handler_action = handler;
        return route;
      }
    }
  }
  return route;
}

CommandUpdate CommandRouter::RuleOf(const Route& route) const {
  if (route.document_rule != nullptr) return document_.Rule(*route.document_rule);
  if (route.handler_rule != nullptr) {
    return route.handler_rule->update ? route.handler_rule->update()
                                      : CommandUpdate{true, std::nullopt};
  }
  return {};
}

CommandUpdate CommandRouter::Update(int id) const { return RuleOf(Resolve(id)); }

bool CommandRouter::Run(int id) {
  const Route route = Resolve(id);
  // The rule is evaluated afresh on each call, so a command disabled since the last Update does
  // not run.
  if (!RuleOf(route).enabled) return false;
  if (route.document_action != nullptr) {
    document_.Run(*route.document_action);
    return true;
  }
  if (route.handler_action != nullptr) {
    route.handler_action->run();
    return true;
  }
  // Reached when a rule allows the command but no level has an action for it.
  return false;
}

}  // namespace trellan
