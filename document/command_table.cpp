// Lookup in the command table, and the checks every row must pass.
#include "document/command_table.h"

#include <algorithm>

namespace trellan {
namespace {

constexpr bool IdsAreUnique() {
  const auto rows = AllCommands();
  for (auto row = rows.begin(); row != rows.end(); ++row) {
    if (std::any_of(row + 1, rows.end(), [&](const Command& other) { return other.id == row->id; }))
      return false;
  }
  return true;
}

// The document's actions rely on their rules, and only the document level asks the document.
constexpr bool DocumentRulesAndActionsAreWhole() {
  return std::all_of(AllCommands().begin(), AllCommands().end(), [](const Command& row) {
    const bool by_document = row.rule != nullptr || row.action != nullptr;
    return (row.action == nullptr || row.rule != nullptr) &&
           (!by_document || row.level == CommandLevel::kDocument);
  });
}

static_assert(IdsAreUnique(), "two rows of the command table share an id");
static_assert(DocumentRulesAndActionsAreWhole(),
              "a row has a document action without a rule, or the document's rule or action at "
              "another level than the document's");

}  // namespace

const Command* FindCommand(int id) {
  const auto rows = AllCommands();
  const auto it =
      std::find_if(rows.begin(), rows.end(), [id](const Command& row) { return row.id == id; });
  return it == rows.end() ? nullptr : &*it;
}

}  // namespace trellan
