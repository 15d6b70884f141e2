// Routing of numbered commands through the four levels.
#include "ui/command_router.h"

namespace trellan {
namespace {

// Finds who answers a numbered command by asking the levels in this order, the first match
// winning. SetHandler fills one table per level; Update and Run both walk them, and at the
// document level they ask the document itself before the table.
constexpr std::array kLevels = {CommandLevel::kView, CommandLevel::kDocument, CommandLevel::kFrame,
                                CommandLevel::kApplication};

}  // namespace

void CommandRouter::SetHandler(CommandLevel level, int id, CommandHandler handler) {
  handlers_[static_cast<int>(level)][id] = std::move(handler);
}

const CommandHandler* CommandRouter::Find(CommandLevel level, int id) const {
  const auto& table = handlers_[static_cast<int>(level)];
  const auto it = table.find(id);
  return it == table.end() ? nullptr : &it->second;
}

CommandUpdate CommandRouter::Update(int id) const {
  for (const CommandLevel level : kLevels) {
    if (level == CommandLevel::kDocument) {
      if (const auto rule = document_.UpdateCommand(id)) return *rule;
    }
    if (const CommandHandler* handler = Find(level, id)) {
      return handler->update ? handler->update() : CommandUpdate{true, std::nullopt};
    }
  }
  return {};
}

bool CommandRouter::Run(int id) {
  if (!Update(id).enabled) return false;
  for (const CommandLevel level : kLevels) {
    if (level == CommandLevel::kDocument) {
      switch (document_.DispatchCommand(id)) {
        case CommandOutcome::kRan:
          return true;
        // A dropped command ends the search, so the frame and application levels are not tried.
        case CommandOutcome::kDropped:
          return false;
        case CommandOutcome::kNotMine:
          break;
      }
    }
    // A handler without a run function is passed over here, although Update stops at it and takes
    // its rule.
    if (const CommandHandler* handler = Find(level, id); handler && handler->run) {
      handler->run();
      return true;
    }
  }
  return false;
}

}  // namespace trellan
