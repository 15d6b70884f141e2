// The texts every command carries, one row a command in menu order.
#include "ui/texts.h"

#include <algorithm>

#include "document/command_ids.h"

namespace trellan {
namespace {

// Holds the fixed texts of the commands in one constant table and gives access to it, either whole
// as a span or one row at a time by command id. Within a label, & marks the mnemonic letter and
// the part after the tab is display text only: the 2×2 piece shows [2*2] there though its
// accelerator is empty. A shortcut therefore stands in two columns, which must be changed
// together. An empty string means the command has no such text.
constexpr CommandText kCommandTexts[] = {
    {ID_FILE_NEW, "新建(&N)\tCtrl+N", "Ctrl+N", "新建一个Trellan游戏", "新建"},
    {ID_FILE_OPEN, "打开(&O)...\tCtrl+O", "Ctrl+O", "打开一个游戏", "打开"},
    {ID_FILE_SAVE, "保存(&S)\tCtrl+S", "Ctrl+S", "保存当前游戏", "保存"},
    {ID_FILE_SAVE_AS, "另存为(&A)...", "", "用指定文件名保存当前游戏", "另存为"},
    {ID_FILE_MRU_FILE1, "Recent File", "", "", ""},
    {ID_APP_EXIT, "退出(&x)", "Esc", "退出Trellan工具", "退出"},
    {ID_EDIT_MODE, "进入编辑模式(&I)\tI", "I", "进入编辑模式。可以任意布局。", "编辑模式"},
    {ID_ADD_TARGET, "Dorvan(&D)\t[2*2]", "", "增加一个2×2的方块到当前游戏", "Dorvan(2*2)"},
    {ID_ADD_HORIZONTAL, "Keltis(&K)\t[2*1]", "", "增加一个2×1的方块到当前游戏", "Keltis(2*1)"},
    {ID_ADD_VERTICAL, "Varko(&V)\t[1*2]", "", "增加一个1×2的方块到当前游戏", "Varko(1*2)"},
    {ID_ADD_SOLDIER, "士兵(&S)\t[1*1]", "", "增加一个1×1的方块到当前游戏", "士兵(1*1)"},
    {ID_DELETE_HINT, "用鼠标右键点击来删除一个方块", "", "", ""},
    {ID_CLEAR_ALL, "清除(&C)", "", "清除所有方块", ""},
    {ID_MOVE_MODE, "进入移动模式(&M)\tM", "M", "进入移动模式。可以移动方块。", "移动模式"},
    {ID_MOVE_LEFT, "左移(&L)\t左箭头", "Left", "选中的方块左移", ""},
    {ID_MOVE_RIGHT, "右移(&R)\t右箭头", "Right", "选中的方块右移", ""},
    {ID_MOVE_UP, "上移(&U)\t上箭头", "Up", "选中的方块上移", ""},
    {ID_MOVE_DOWN, "下移(&D)\t下箭头", "Down", "选中的方块下移", ""},
    {ID_CONTINUOUS_MOVE, "连续移动模式(&C)", "", "允许一步中多次移动同一块", ""},
    {ID_SOLVE_QUICK, "快速求解(&Q)\tCtrl+F", "Ctrl+F", "求出的解答不是最优解", "快速求解"},
    {ID_SOLVE_OPTIMAL, "求最优解(&B)\tCtrl+B", "Ctrl+B", "求出的解答是最优解", "求最优解"},
    {ID_STEP_NEXT, "下一步(&N)\tPageDown", "PgDown", "显示解答的下一步", "下一步"},
    {ID_STEP_PREV, "上一步(&P）\tPageUp", "PgUp", "显示解答的上一步", "上一步"},
    {ID_STEP_FIRST, "最初状态(&H)\tHome", "Home", "回到最初状态", "最初状态"},
    {ID_STEP_LAST, "最终状态(&E)\tEnd", "End", "进到最终状态", "最终状态"},
    {ID_AUTO_DEMO, "自动演示(&A)\tF8", "F8", "自动演示找到的解答", ""},
    {ID_VIEW_TOOLBAR, "工具条(&T)", "", "显示或隐藏工具条", ""},
    {ID_VIEW_STATUS_BAR, "状态栏(&S)", "", "显示或隐藏状态栏", ""},
    {ID_APP_ABOUT, "关于Trellan工具(&A)", "", "显示程序的作者、版本等信息", ""},
};

}  // namespace

// The span points into the static table, so it stays valid for the whole run and copies nothing.
std::span<const CommandText> CommandTexts() { return kCommandTexts; }

// Searches from the top, so if two rows shared an id the first would win.
const CommandText* FindCommandText(int id) {
  const auto it = std::find_if(std::begin(kCommandTexts), std::end(kCommandTexts),
                               [id](const CommandText& text) { return text.id == id; });
  // An iterator into a plain array is a pointer, so it can be returned as it stands; an id without
  // a row gives null.
  return it == std::end(kCommandTexts) ? nullptr : it;
}

}  // namespace trellan
