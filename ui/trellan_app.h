// CTrellanWinApp: start-up, the application commands, the recent-file entries, dropped files
// and the save prompt before the main window closes.
#pragma once

#include <QObject>
#include <QStringList>
#include <memory>

#include "ui/document_files.h"
#include "ui/document_template.h"
#include "ui/recent_files.h"

namespace trellan {

class RecentFileMenu;

// What the command line asks for.
struct CommandLineInfo {
  enum class ShellCommand { kFileNew, kFileOpen, kFilePrint, kFilePrintTo, kAppUnregister };
  ShellCommand shell_command = ShellCommand::kFileNew;
  QString file_name;
  // The first switch that is none of the program's nor names a file; empty when there is none.
  QString unknown_switch;
  friend bool operator==(const CommandLineInfo&, const CommandLineInfo&) = default;
};

// `arguments` without the program name. Switches begin with '-' (a leading '/' starts a path
// on this system): -p FILE and -pt FILE PRINTER DRIVER PORT print, -unregister (or
// -unregserver) removes the desktop registration, -dde, -automation and -embedding are
// ignored. An argument that begins with '-' but names an existing file is that file, and so is
// every argument after "--". Any other switch is unknown; every argument after the first file
// is ignored.
CommandLineInfo ParseCommandLine(const QStringList& arguments);

struct AppSettings {
  // The INI file of the recent-file list.
  QString ini_path = RecentFiles::DefaultIniPath();
  // The user's side of file handling; null for the real dialogs.
  FileDialogs* dialogs = nullptr;
};

class CTrellanWinApp : public QObject {
  Q_OBJECT

 public:
  // Builds the document, its frame and view; nothing is shown before InitInstance.
  explicit CTrellanWinApp(AppSettings settings = {});
  ~CTrellanWinApp() override;

  // Start-up, with `arguments` as QCoreApplication::arguments() gives them. Returns false when
  // the program is to end at once: an unknown switch (after its line on standard error, status
  // 2), a file on the command line that cannot be opened (after its error), a print switch (the
  // file is opened, the window never shown, nothing printed) or -unregister. ExitCode() then tells
  // the program's exit status.
  bool InitInstance(const QStringList& arguments);
  int ExitCode() const { return exit_code_; }
  // InitInstance, then the event loop until the main window has closed.
  int Run(const QStringList& arguments);

  DocumentTemplate& Template() { return template_; }
  DocumentFiles& Files() { return files_; }
  RecentFiles& Recent() { return recent_files_; }

  // Opens each file in turn as Open does, each with its own save prompt.
  void OpenDroppedFiles(const QStringList& paths);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  RecentFiles recent_files_;
  WidgetFileDialogs widget_dialogs_;
  FileDialogs& dialogs_;
  DocumentTemplate template_;
  DocumentFiles files_;
  std::unique_ptr<RecentFileMenu> recent_file_menu_;
  int exit_code_ = 0;
};

}  // namespace trellan
