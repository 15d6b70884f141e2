// Running the commands that show no window without a display.
#include "app/windowless.h"

#include <QByteArray>
#include <QStringList>
#include <cstdio>

#include "ui/trellan_app.h"

namespace trellan {

namespace {

// Tells from the command line whether a run needs a window, and prepares the runs that do not.
// main asks ShowsNoWindow, then ReportMissingFile, and calls UseOffscreenPlatform before
// StartApplication constructs the QApplication. Each query parses argv afresh here, without the
// program name, so they share no state.
CommandLineInfo ParsedCommandLine(int argc, const char* const* argv) {
  QStringList arguments;
  for (int index = 1; index < argc; ++index) arguments.append(QString::fromLocal8Bit(argv[index]));
  return ParseCommandLine(arguments);
}

}  // namespace

bool ShowsNoWindow(int argc, const char* const* argv) {
  using ShellCommand = CommandLineInfo::ShellCommand;
  switch (ParsedCommandLine(argc, argv).shell_command) {
    case ShellCommand::kFilePrint:
    case ShellCommand::kFilePrintTo:
    case ShellCommand::kAppUnregister:
      return true;
    case ShellCommand::kFileNew:
    case ShellCommand::kFileOpen:
      return false;
  }
  // Reached only by a value outside the enumerators above; such a run counts as one with a window.
  return false;
}

bool ReportMissingFile(int argc, const char* const* argv) {
  using ShellCommand = CommandLineInfo::ShellCommand;
  const CommandLineInfo command_line = ParsedCommandLine(argc, argv);
  // Unregistering needs no file. main calls this only after ShowsNoWindow returned true, which
  // leaves the two print commands here.
  if (command_line.shell_command == ShellCommand::kAppUnregister ||
      !command_line.file_name.isEmpty()) {
    return false;
  }
  std::fprintf(stderr, "trellan: -p and -pt open a FILE, and none is given (see trellan --help)\n");
  return true;
}

QString CommandLineFile(int argc, const char* const* argv) {
  return ParsedCommandLine(argc, argv).file_name;
}

// Replaces a value already in the environment, for this process and its later children.
void UseOffscreenPlatform() { qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen")); }

void TerminalFileDialogs::ShowError(const QString& text) {
  const QString line = file_.isEmpty() || text.contains(file_) ? text : file_ + ": " + text;
  // The temporary byte array lives until the call ends, so the pointer stays valid while it
  // prints.
  std::fprintf(stderr, "trellan: %s\n", line.toLocal8Bit().constData());
  std::fflush(stderr);
}

}  // namespace trellan
