// The handlers of the shell's commands.
#include "ui/shell_commands.h"

#include <QWidget>

#include "document/command_router.h"
#include "ui/about_box.h"
#include "ui/document_files.h"
#include "ui/main_frame.h"
#include "ui/message_box.h"
#include "ui/recent_files.h"
#include "ui/status_bar.h"
#include "ui/tool_bar.h"

namespace trellan {
namespace {

// Checked while the bar shows.
CommandHandler ShowOrHide(QWidget& bar) {
  // isHidden() reports the bar's own flag, whereas isVisible() is also false while the frame
  // itself is not shown, so the toggle works before the window appears.
  return {[&bar] { bar.setVisible(bar.isHidden()); },
          [&bar] {
            return CommandUpdate{true, !bar.isHidden()};
          }};
}

}  // namespace

void RegisterWindowCommands(CommandRouter& router, CMainFrame& frame) {
  // close() sends the frame a close event, which can be refused, so Exit does not end the program
  // unconditionally.
  router.SetHandler(ID_APP_EXIT, {[&frame] { frame.close(); }, {}});
  router.SetHandler(ID_VIEW_TOOLBAR, ShowOrHide(frame.Bar()));
  router.SetHandler(ID_VIEW_STATUS_BAR, ShowOrHide(frame.Status()));
}

void RegisterApplicationCommands(CommandRouter& router, DocumentFiles& files, RecentFiles& recent,
                                 CMainFrame& frame) {
  router.SetHandler(ID_FILE_NEW, {[&files] { files.New(); }, {}});
  router.SetHandler(ID_FILE_OPEN, {[&files] { files.Open(); }, {}});
  // The document's rule decides whether these may run.
  router.SetHandler(ID_FILE_SAVE, {[&files] { files.Save(); }, {}});
  router.SetHandler(ID_FILE_SAVE_AS, {[&files] { files.SaveAs(); }, {}});
  // The bound is inclusive, and the IDs must be consecutive because RecentFileMenu also runs
  // ID_FILE_MRU_FILE1 + index.
  for (int index = 0; index <= ID_FILE_MRU_FILE4 - ID_FILE_MRU_FILE1; ++index) {
    router.SetHandler(ID_FILE_MRU_FILE1 + index,
                      {[&files, &recent, index] {
                         // value() yields an empty string past the end of the list, and the copy
                         // keeps naming the same file if the list changes during the open.
                         const QString path = recent.Entries().value(index);
                         // Other results leave the entry listed.
                         if (files.OpenFile(path) == DocumentFiles::OpenResult::kFailed) {
                           recent.Remove(path);
                         }
                       },
                       [&recent, index] {
                         // With two entries, indexes 0 and 1 are enabled and 2 is not.
                         return CommandUpdate{index < recent.Entries().size(), std::nullopt};
                       }});
  }
  router.SetHandler(ID_APP_ABOUT, {[&frame] {
                                     // exec() blocks until the box is dismissed, so the next call
                                     // runs afterwards.
                                     AboutBox(&frame).exec();
                                     GiveBackTheKeys(&frame);
                                   },
                                   {}});
}

}  // namespace trellan
