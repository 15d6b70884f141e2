// The numeric identifiers of every command, as menus, keys and toolbar buttons produce them. Each
// command has its row in the command table (document/command_table.h).
#pragma once

namespace trellan {

// The program's own commands.
inline constexpr int ID_ADD_HORIZONTAL = 0x8004;
inline constexpr int ID_ADD_TARGET = 0x8005;
inline constexpr int ID_ADD_VERTICAL = 0x8006;
inline constexpr int ID_ADD_SOLDIER = 0x8007;
inline constexpr int ID_DELETE_HINT = 0x8008;
inline constexpr int ID_CLEAR_ALL = 0x8009;
inline constexpr int ID_EDIT_MODE = 0x800B;
inline constexpr int ID_MOVE_MODE = 0x800E;
inline constexpr int ID_MOVE_LEFT = 0x800F;
inline constexpr int ID_MOVE_RIGHT = 0x8010;
inline constexpr int ID_MOVE_UP = 0x8011;
inline constexpr int ID_MOVE_DOWN = 0x8012;
inline constexpr int ID_SOLVE_QUICK = 0x8013;
inline constexpr int ID_STEP_NEXT = 0x8014;
inline constexpr int ID_STEP_PREV = 0x8015;
inline constexpr int ID_AUTO_DEMO = 0x8016;
inline constexpr int ID_STEP_FIRST = 0x8017;
inline constexpr int ID_SOLVE_OPTIMAL = 0x8023;
inline constexpr int ID_STEP_LAST = 0x8024;
inline constexpr int ID_CONTINUOUS_MOVE = 0x8025;

// The standard commands of the application framework layer.
inline constexpr int ID_FILE_NEW = 0xE100;
inline constexpr int ID_FILE_OPEN = 0xE101;
inline constexpr int ID_FILE_SAVE = 0xE103;
inline constexpr int ID_FILE_SAVE_AS = 0xE104;
inline constexpr int ID_FILE_MRU_FILE1 = 0xE110;
inline constexpr int ID_FILE_MRU_FILE2 = 0xE111;
inline constexpr int ID_FILE_MRU_FILE3 = 0xE112;
inline constexpr int ID_FILE_MRU_FILE4 = 0xE113;
inline constexpr int ID_APP_ABOUT = 0xE140;
inline constexpr int ID_APP_EXIT = 0xE141;
inline constexpr int ID_VIEW_TOOLBAR = 0xE800;
inline constexpr int ID_VIEW_STATUS_BAR = 0xE801;

// Status bar pane of the clock.
inline constexpr int ID_INDICATOR_TIME = 102;
// Menu, accelerators, toolbar, program icon and document-type string.
inline constexpr int IDR_MAINFRAME = 128;
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDD_PROGRESS = 104;

}  // namespace trellan
