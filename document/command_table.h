// The one table of commands: a row says everything about a command, and the menus, the toolbar,
// the actions' texts, keys and prompts, the routing and the document's dispatch are built from the
// rows.
//
// To add a command: give it an ID_ constant in command_ids.h and a row below, in menu order; then
// write its handler. A command of the document names its rule and action (members of
// CTrellanWinDoc) in its row; a command of the shell gets one line in ui/shell_commands.cpp, which
// registers it at the level its row names. A toolbar button also needs its image (ui/artwork.cpp).
#pragma once

#include <span>

#include "document/command_ids.h"
#include "document/trellan_doc.h"

namespace trellan {

// In routing order: a command is offered to each level in turn.
enum class CommandLevel { kView, kDocument, kFrame, kApplication };

// A menu of the menu bar, or a submenu. The bar shows its menus in the order of their first items
// in the table, and a submenu stands in its parent where its own first item comes.
struct Popup {
  // "&" marks the mnemonic.
  const char* title;
  // Null for a menu of the menu bar.
  const Popup* parent = nullptr;
  // A submenu that follows a separator in its parent.
  bool separated = false;
};

inline constexpr bool kSeparated = true;

inline constexpr Popup kGameMenu{"游戏(&G)"};
inline constexpr Popup kEditMenu{"编辑(&E)"};
inline constexpr Popup kAddMenu{"&增加", &kEditMenu, kSeparated};
inline constexpr Popup kMoveMenu{"移动(&M)"};
inline constexpr Popup kSolveMenu{"求解(&S)"};
inline constexpr Popup kViewMenu{"查看(&V)"};
inline constexpr Popup kHelpMenu{"帮助(&H)"};

// The command's item: in `popup`, after the items of the rows before it there, and after a
// separator when `separated`. A command without a popup has no item of its own.
struct MenuPlace {
  const Popup* popup = nullptr;
  bool separated = false;
};

// The command's toolbar button: `position` counts from 1 at the left, 0 for none; `separated`
// puts a separator before it.
struct ButtonPlace {
  int position = 0;
  bool separated = false;
};

// All texts are UTF-8, exactly as the user sees them. A menu text marks its mnemonic with "&" and
// puts the shortcut text shown in the menu after "\t". `key` is the accelerator in QKeySequence's
// portable form. Each is empty where the command has none.
struct CommandText {
  const char* menu_text = "";
  const char* key = "";
  const char* prompt = "";
  const char* tool_tip = "";
};

struct Command {
  int id;
  // The level whose handler serves the command. At the document level the document's rule and
  // action below come first; the shell's handler of a row is registered at the row's level.
  CommandLevel level;
  MenuPlace menu = {};
  CommandText text = {};
  ButtonPlace button = {};
  // The document's rule; null where the rule is not the document's.
  CommandUpdate (CTrellanWinDoc::*rule)() const = nullptr;
  // The document's action, which relies on the rule; null where the action is not the
  // document's (Save and Save As have the document's rule and the shell's action).
  void (CTrellanWinDoc::*action)() = nullptr;
};

// A friend of the document, as it names the document's rules and actions.
struct CommandTable {
  using D = CTrellanWinDoc;
  using enum CommandLevel;

  static constexpr Command kRows[] = {
      {.id = ID_FILE_NEW,
       .level = kApplication,
       .menu = {&kGameMenu},
       .text = {"新建(&N)\tCtrl+N", "Ctrl+N", "新建一个Trellan游戏", "新建"}},
      {.id = ID_FILE_OPEN,
       .level = kApplication,
       .menu = {&kGameMenu},
       .text = {"打开(&O)...\tCtrl+O", "Ctrl+O", "打开一个游戏", "打开"}},
      {.id = ID_FILE_SAVE,
       .level = kDocument,
       .menu = {&kGameMenu},
       .text = {"保存(&S)\tCtrl+S", "Ctrl+S", "保存当前游戏", "保存"},
       .rule = &D::RuleHasTarget},
      {.id = ID_FILE_SAVE_AS,
       .level = kDocument,
       .menu = {&kGameMenu},
       .text = {"另存为(&A)...", "", "用指定文件名保存当前游戏", "另存为"},
       .rule = &D::RuleHasTarget},
      // The recent-file list fills in the entries' texts and prompts, and adds the items of the
      // further entries after the first.
      {.id = ID_FILE_MRU_FILE1,
       .level = kApplication,
       .menu = {&kGameMenu, kSeparated},
       .text = {"Recent File"}},
      {.id = ID_FILE_MRU_FILE2, .level = kApplication},
      {.id = ID_FILE_MRU_FILE3, .level = kApplication},
      {.id = ID_FILE_MRU_FILE4, .level = kApplication},
      {.id = ID_APP_EXIT,
       .level = kApplication,
       .menu = {&kGameMenu, kSeparated},
       .text = {"退出(&x)", "Esc", "退出Trellan工具", "退出"}},
      {.id = ID_EDIT_MODE,
       .level = kDocument,
       .menu = {&kEditMenu},
       .text = {"进入编辑模式(&I)\tI", "I", "进入编辑模式。可以任意布局。", "编辑模式"},
       .rule = &D::RuleEditMode,
       .action = &D::OnEditMode},
      {.id = ID_ADD_TARGET,
       .level = kDocument,
       .menu = {&kAddMenu},
       .text = {"Dorvan(&D)\t[2*2]", "", "增加一个2×2的方块到当前游戏", "Dorvan(2*2)"},
       .button = {1},
       .rule = &D::RuleAddTarget,
       .action = &D::OnAddTarget},
      {.id = ID_ADD_HORIZONTAL,
       .level = kDocument,
       .menu = {&kAddMenu},
       .text = {"Keltis(&K)\t[2*1]", "", "增加一个2×1的方块到当前游戏", "Keltis(2*1)"},
       .button = {2},
       .rule = &D::RuleAddHorizontal,
       .action = &D::OnAddHorizontal},
      {.id = ID_ADD_VERTICAL,
       .level = kDocument,
       .menu = {&kAddMenu},
       .text = {"Varko(&V)\t[1*2]", "", "增加一个1×2的方块到当前游戏", "Varko(1*2)"},
       .button = {3},
       .rule = &D::RuleAddVertical,
       .action = &D::OnAddVertical},
      {.id = ID_ADD_SOLDIER,
       .level = kDocument,
       .menu = {&kAddMenu},
       .text = {"士兵(&S)\t[1*1]", "", "增加一个1×1的方块到当前游戏", "士兵(1*1)"},
       .button = {4},
       .rule = &D::RuleAddSoldier,
       .action = &D::OnAddSoldier},
      // Nobody handles the hint, so its item is always greyed.
      {.id = ID_DELETE_HINT,
       .level = kDocument,
       .menu = {&kEditMenu},
       .text = {"用鼠标右键点击来删除一个方块"}},
      {.id = ID_CLEAR_ALL,
       .level = kDocument,
       .menu = {&kEditMenu},
       .text = {"清除(&C)", "", "清除所有方块"},
       .rule = &D::RuleAlways,
       .action = &D::OnClearAll},
      {.id = ID_MOVE_MODE,
       .level = kDocument,
       .menu = {&kMoveMenu},
       .text = {"进入移动模式(&M)\tM", "M", "进入移动模式。可以移动方块。", "移动模式"},
       .rule = &D::RuleMoveMode,
       .action = &D::OnMoveMode},
      {.id = ID_MOVE_LEFT,
       .level = kDocument,
       .menu = {&kMoveMenu, kSeparated},
       .text = {"左移(&L)\t左箭头", "Left", "选中的方块左移"},
       .rule = &D::RuleMoveLeft,
       .action = &D::OnMoveLeft},
      {.id = ID_MOVE_RIGHT,
       .level = kDocument,
       .menu = {&kMoveMenu},
       .text = {"右移(&R)\t右箭头", "Right", "选中的方块右移"},
       .rule = &D::RuleMoveRight,
       .action = &D::OnMoveRight},
      {.id = ID_MOVE_UP,
       .level = kDocument,
       .menu = {&kMoveMenu},
       .text = {"上移(&U)\t上箭头", "Up", "选中的方块上移"},
       .rule = &D::RuleMoveUp,
       .action = &D::OnMoveUp},
      {.id = ID_MOVE_DOWN,
       .level = kDocument,
       .menu = {&kMoveMenu},
       .text = {"下移(&D)\t下箭头", "Down", "选中的方块下移"},
       .rule = &D::RuleMoveDown,
       .action = &D::OnMoveDown},
      {.id = ID_CONTINUOUS_MOVE,
       .level = kDocument,
       .menu = {&kSolveMenu},
       .text = {"连续移动模式(&C)", "", "允许一步中多次移动同一块"},
       .rule = &D::RuleContinuousMove,
       .action = &D::OnContinuousMove},
      {.id = ID_SOLVE_QUICK,
       .level = kDocument,
       .menu = {&kSolveMenu, kSeparated},
       .text = {"快速求解(&Q)\tCtrl+F", "Ctrl+F", "求出的解答不是最优解", "快速求解"},
       .button = {5, kSeparated},
       .rule = &D::RuleHasTarget,
       .action = &D::OnSolveQuick},
      {.id = ID_SOLVE_OPTIMAL,
       .level = kDocument,
       .menu = {&kSolveMenu},
       .text = {"求最优解(&B)\tCtrl+B", "Ctrl+B", "求出的解答是最优解", "求最优解"},
       .button = {6},
       .rule = &D::RuleHasTarget,
       .action = &D::OnSolveOptimal},
      {.id = ID_STEP_NEXT,
       .level = kDocument,
       .menu = {&kSolveMenu, kSeparated},
       .text = {"下一步(&N)\tPageDown", "PgDown", "显示解答的下一步", "下一步"},
       .button = {8},
       .rule = &D::RuleForward,
       .action = &D::OnStepNext},
      {.id = ID_STEP_PREV,
       .level = kDocument,
       .menu = {&kSolveMenu},
       .text = {"上一步(&P）\tPageUp", "PgUp", "显示解答的上一步", "上一步"},
       .button = {7, kSeparated},
       .rule = &D::RuleBackward,
       .action = &D::OnStepPrev},
      {.id = ID_STEP_FIRST,
       .level = kDocument,
       .menu = {&kSolveMenu},
       .text = {"最初状态(&H)\tHome", "Home", "回到最初状态", "最初状态"},
       .rule = &D::RuleBackward,
       .action = &D::OnStepFirst},
      {.id = ID_STEP_LAST,
       .level = kDocument,
       .menu = {&kSolveMenu},
       .text = {"最终状态(&E)\tEnd", "End", "进到最终状态", "最终状态"},
       .rule = &D::RuleForward,
       .action = &D::OnStepLast},
      {.id = ID_AUTO_DEMO,
       .level = kDocument,
       .menu = {&kSolveMenu, kSeparated},
       .text = {"自动演示(&A)\tF8", "F8", "自动演示找到的解答"},
       .rule = &D::RuleForward,
       .action = &D::OnAutoDemo},
      {.id = ID_VIEW_TOOLBAR,
       .level = kFrame,
       .menu = {&kViewMenu},
       .text = {"工具条(&T)", "", "显示或隐藏工具条"}},
      {.id = ID_VIEW_STATUS_BAR,
       .level = kFrame,
       .menu = {&kViewMenu},
       .text = {"状态栏(&S)", "", "显示或隐藏状态栏"}},
      {.id = ID_APP_ABOUT,
       .level = kApplication,
       .menu = {&kHelpMenu},
       .text = {"关于Trellan工具(&A)", "", "显示程序的作者、版本等信息"}},
  };
};

// Every command, in menu order.
constexpr std::span<const Command> AllCommands() { return CommandTable::kRows; }

// The row of `id`; null when there is none.
const Command* FindCommand(int id);

}  // namespace trellan
