// Lookup in the command table, and its check that no two rows share an id.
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

static_assert(IdsAreUnique(), "two rows of the command table share an id");

}  // namespace

const Command* FindCommand(int id) {
  const auto rows = AllCommands();
  const auto it =
      std::find_if(rows.begin(), rows.end(), [id](const Command& row) { return row.id == id; });
  return it == rows.end() ? nullptr : &*it;
}

}  // namespace trellan
