// Start-up, the recent-file entries, dropped files and the save prompt of the desktop program.
#include "ui/trellan_app.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <iostream>

#include "document/command_ids.h"
#include "model/board_parameters.h"
#include "ui/artwork.h"
#include "ui/command_binder.h"
#include "ui/desktop_registration.h"
#include "ui/main_frame.h"
#include "ui/recent_file_menu.h"
#include "ui/shell_commands.h"

namespace trellan {

namespace {

QStringList LocalFiles(const QMimeData* data) {
  QStringList paths;
  if (data == nullptr) return paths;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) paths.append(url.toLocalFile());
  }
  return paths;
}

// The files are only read, so a drop is taken as a copy whatever the source proposes: a source
// that carries out a move would delete the user's file. A source that cannot copy is refused.
bool AcceptAsCopy(QDropEvent& event) {
  if ((event.possibleActions() & Qt::CopyAction) == 0 || LocalFiles(event.mimeData()).isEmpty()) {
    event.ignore();
    return false;
  }
  event.setDropAction(Qt::CopyAction);
  event.accept();
  return true;
}

}  // namespace

CommandLineInfo ParseCommandLine(const QStringList& arguments) {
  using ShellCommand = CommandLineInfo::ShellCommand;
  CommandLineInfo info;
  bool switches_ended = false;
  // -pt takes a printer, a driver and a port after its file; they are skipped, as nothing is
  // ever printed.
  for (const QString& argument : arguments) {
    if (!switches_ended && argument == QStringLiteral("--")) {
      switches_ended = true;
      continue;
    }
    // A name that begins with '-' is the file it names: `trellan -x.tln` opens -x.tln.
    const bool is_switch =
        !switches_ended && argument.startsWith('-') && !QFileInfo::exists(argument);
    if (is_switch) {
      const QString flag = argument.mid(1);
      const auto is = [&flag](const char* name) {
        return flag.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
      };
      if (flag == QStringLiteral("p")) {
        info.shell_command = ShellCommand::kFilePrint;
      } else if (flag == QStringLiteral("pt")) {
        info.shell_command = ShellCommand::kFilePrintTo;
      } else if (is("unregister") || is("unregserver")) {
        info.shell_command = ShellCommand::kAppUnregister;
      } else if (!is("dde") && !is("automation") && !is("embedding") &&
                 info.unknown_switch.isEmpty()) {
        info.unknown_switch = argument;
      }
    } else if (info.file_name.isEmpty()) {
      info.file_name = argument;
    }
  }
  if (info.shell_command == ShellCommand::kFileNew && !info.file_name.isEmpty()) {
    info.shell_command = ShellCommand::kFileOpen;
  }
  return info;
}

CTrellanWinApp::CTrellanWinApp(AppSettings settings)
    : recent_files_(settings.ini_path),
      dialogs_(settings.dialogs != nullptr ? *settings.dialogs : widget_dialogs_),
      files_(template_.Document(), template_.Host(), dialogs_, recent_files_) {
  CMainFrame& frame = template_.Frame();
  widget_dialogs_.SetParent(&frame);
  connect(&files_, &DocumentFiles::CaptionChanged, &frame, &QWidget::setWindowTitle);
  frame.setWindowTitle(files_.Caption());
  RegisterApplicationCommands(template_.Router(), files_, recent_files_, frame);
  recent_file_menu_ = std::make_unique<RecentFileMenu>(frame.GameMenu(),
                                                       *frame.Commands().Action(ID_FILE_MRU_FILE1),
                                                       recent_files_, template_.Router());
  frame.installEventFilter(this);
}

CTrellanWinApp::~CTrellanWinApp() = default;

bool CTrellanWinApp::InitInstance(const QStringList& arguments) {
  using ShellCommand = CommandLineInfo::ShellCommand;
  QApplication::setWindowIcon(ProgramIcon());
  ContinuousMove = 1;
  recent_files_.Load();

  const CommandLineInfo command_line = ParseCommandLine(arguments.mid(1));
  if (!command_line.unknown_switch.isEmpty()) {
    std::cerr << "trellan: unknown option '" << command_line.unknown_switch.toStdString()
              << "', and no file of that name (a file whose name begins with '-' opens after "
                 "--); trellan --help lists the options\n";
    exit_code_ = 2;
    return false;
  }
  const DesktopRegistration registration(QCoreApplication::applicationFilePath());
  switch (command_line.shell_command) {
    case ShellCommand::kFileNew:
      files_.New();
      break;
    case ShellCommand::kFileOpen:
      if (files_.OpenFile(command_line.file_name) != DocumentFiles::OpenResult::kOpened) {
        exit_code_ = 1;
        return false;
      }
      break;
    case ShellCommand::kFilePrint:
    case ShellCommand::kFilePrintTo: {
      // Nothing can be printed: the file is opened, out of sight, and the program ends.
      const bool opened =
          !command_line.file_name.isEmpty() &&
          files_.OpenFile(command_line.file_name) == DocumentFiles::OpenResult::kOpened;
      exit_code_ = opened ? 0 : 1;
      return false;
    }
    case ShellCommand::kAppUnregister:
      registration.Unregister();
      exit_code_ = 0;
      return false;
  }
  CMainFrame& frame = template_.Frame();
  frame.Commands().UpdateActions();
  frame.show();
  // Without a window manager nobody else gives the window the keyboard focus.
  frame.activateWindow();
  registration.Register();
  frame.setAcceptDrops(true);
  return true;
}

int CTrellanWinApp::Run(const QStringList& arguments) {
  return InitInstance(arguments) ? QApplication::exec() : exit_code_;
}

void CTrellanWinApp::OpenDroppedFiles(const QStringList& paths) {
  for (const QString& path : paths) files_.OpenFile(path);
}

bool CTrellanWinApp::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Close:
      // A disabled frame (a solve is running) refuses to close without asking anything.
      if (template_.Frame().isEnabled() && !files_.SaveModified()) {
        event->ignore();
        return true;
      }
      break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
      AcceptAsCopy(*static_cast<QDropEvent*>(event));
      return true;
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const QStringList paths = LocalFiles(drop->mimeData());
      if (!AcceptAsCopy(*drop)) return true;
      // Opened once the drag has finished, as the save prompt may need a modal loop.
      QTimer::singleShot(0, this, [this, paths] { OpenDroppedFiles(paths); });
      return true;
    }
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace trellan
