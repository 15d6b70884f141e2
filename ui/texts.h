// The shell's texts, each exactly as the user sees it: the dialogs, the status bar, the board's
// status line and the application framework's own messages. What each command carries (menu item,
// accelerator, status-bar prompt, tool tip) and the menu titles stand in the command table
// (document/command_table.h).
#pragma once

#include "document/command_table.h"

namespace trellan {

// The texts of `id` from its row of the command table, or null.
inline const CommandText* FindCommandText(int id) {
  const Command* command = FindCommand(id);
  return command != nullptr ? &command->text : nullptr;
}

// The application title, caption of every message box.
inline constexpr const char* kApplicationTitle = "Trellan工具";

}  // namespace trellan

namespace trellan::texts {

// The application framework's own texts (standard English messages) and the idle prompt.
inline constexpr char kUntitled[] = "Untitled";
inline constexpr char kReady[] = "就绪";

// The document type. Its identifier "TrellanWin.Document" lives in the desktop entry.
inline constexpr char kFilterName[] = "Trellan工具文件 (*.tln)";
inline constexpr char kAllFilesFilter[] = "All Files (*.*)";
inline constexpr char kDefaultExtension[] = "tln";
inline constexpr char kFileTypeName[] = "Trellan Document";

// Message box buttons.
inline constexpr char kYes[] = "&Yes";
inline constexpr char kNo[] = "&No";
inline constexpr char kCancel[] = "Cancel";
inline constexpr char kOk[] = "OK";

// File dialogs and the save prompt; %1 is the document title.
inline constexpr char kOpenTitle[] = "Open";
inline constexpr char kSaveAsTitle[] = "Save As";
inline constexpr char kAskToSave[] = "Save changes to %1?";

// File errors; %1 is the full path.
inline constexpr char kFileNotFound[] = "%1 was not found.";
inline constexpr char kFileBadPath[] = "%1 contains an invalid path.";
inline constexpr char kFileAccessDenied[] = "Access to %1 was denied.";
inline constexpr char kFileDiskFull[] = "Disk full while accessing %1.";
inline constexpr char kFileHardIo[] = "A hardware I/O error was reported while accessing %1.";
inline constexpr char kFileGeneric[] = "An unknown error occurred while accessing %1.";

// The About dialog.
inline constexpr char kAboutCaption[] = "关于Trellan工具";
inline constexpr char kAboutVersion[] = "Trellan工具2.0版";
inline constexpr char kAboutDescription[] =
    "滑块谜题的编辑、游戏与求解工具。\n\n"
    "在4×5的棋盘上用鼠标布置方块，\n"
    "用方向键移动选中的方块，\n"
    "或由程序快速求解、求最优解，\n"
    "再一步一步或自动演示解答。\n\n"
    "谜题保存在.tln文件中。";
inline constexpr char kAboutOk[] = "确定";

// The solve progress dialog.
inline constexpr char kProgressCaption[] = "正在求解";
inline constexpr char kProgressCancel[] = "取消";

// The status bar's lock-key indicators (Caps Lock, Num Lock, Scroll Lock), and what the clock
// pane shows before its first tick.
inline constexpr const char* kLockIndicators[3] = {"CAP", "NUM", "SCRL"};
inline constexpr char kClockBeforeFirstTick[] = "Time";
// Pane 0 while the automatic demonstration runs.
inline constexpr char kDemoRunningPrompt[] = "Esc停止演示";

// The board view's status line; %1 is the step on show, %2 the number of moves.
inline constexpr char kEditModeStatus[] = "编辑模式";
inline constexpr char kMoveModeStatus[] = "移动模式";
inline constexpr char kSolutionModeStatus[] = "解答模式: 第%1步/总%2步";

}  // namespace trellan::texts
