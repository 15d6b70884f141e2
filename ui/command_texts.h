// The texts every command carries: menu item, accelerator, status-bar prompt and tool tip.
#pragma once

#include <span>

namespace trellan {

// All texts are UTF-8. A menu text marks its mnemonic with "&" and puts the shortcut text shown
// in the menu after "\t". `key` is the accelerator in QKeySequence's portable form, empty when
// the command has none; `prompt` and `tool_tip` are empty where the command has none.
struct CommandText {
  int id;
  const char* menu_text;
  const char* key;
  const char* prompt;
  const char* tool_tip;
};

// One row per command that appears in a menu, in menu order.
std::span<const CommandText> CommandTexts();
// The row of `id`, or null.
const CommandText* FindCommandText(int id);

// The application title, caption of every message box.
inline constexpr const char* kApplicationTitle = "Trellan工具";

}  // namespace trellan
