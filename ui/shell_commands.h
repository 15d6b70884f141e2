// The shell's handlers: every command whose action is the shell's has its handler here.
#pragma once

namespace trellan {

class CMainFrame;
class CommandRouter;
class DocumentFiles;
class RecentFiles;

// Each handler is registered at the level its row of the command table names. The references
// must outlive the router's use of the handlers.
//
// What the main window carries out by itself: Exit, and the toolbar and the status bar shown or
// hidden. Registered as soon as the frame is made, so the window has them without the application
// object (as the window tests run it).
void RegisterWindowCommands(CommandRouter& router, CMainFrame& frame);
// What the application carries out over its files: New, Open, Save, Save As and the recent-file
// entries; and About, shown over `frame`.
void RegisterApplicationCommands(CommandRouter& router, DocumentFiles& files, RecentFiles& recent,
                                 CMainFrame& frame);

}  // namespace trellan
