// Qt ends the process through a fatal message when no platform plugin can start; the message
// handler installed for the constructor catches that moment and explains it instead.
#include "app/display_check.h"

#include <QByteArray>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace trellan {

namespace {

struct HeldMessage {
  QtMsgType type;
  std::string file;
  int line;
  std::string function;
  std::string category;
  QString text;
};

std::vector<HeldMessage> held_messages;
// The command line as given, quoted for a shell where needed.
std::string command_line = "trellan";

std::string ShellWord(const std::string& word) {
  const bool plain = !word.empty() && word.find_first_not_of(
                                          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                          "0123456789_./+-=:,@%") == std::string::npos;
  if (plain) return word;
  std::string quoted = "'";
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Qt warns when the session gives no runtime folder and then makes one of its own, private to
// the user, as a login session would; nothing is wrong that the user could mend.
bool IsRuntimeFolderNotice(const QString& text) {
  return text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"));
}

void ExplainNoDisplay() {
  const QByteArray x_display = qgetenv("DISPLAY");
  const QByteArray wayland_display = qgetenv("WAYLAND_DISPLAY");
  std::string where;
  if (x_display.isEmpty() && wayland_display.isEmpty()) {
    where = "no display is set (DISPLAY and WAYLAND_DISPLAY are empty)";
  } else {
    where = "the display " +
            (x_display.isEmpty() ? "WAYLAND_DISPLAY=" + wayland_display.toStdString()
                                 : "DISPLAY=" + x_display.toStdString()) +
            " cannot be reached";
  }
  std::fprintf(stderr,
               "trellan: cannot open a window: %s; start it from a desktop session, or on a "
               "virtual display: xvfb-run -a %s\n",
               where.c_str(), command_line.c_str());
  std::fflush(stderr);
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    ExplainNoDisplay();
    // Qt would abort next; nothing has been opened or written yet.
    std::_Exit(1);
  }
  if (IsRuntimeFolderNotice(text)) return;
  auto copy = [](const char* chars) { return std::string(chars != nullptr ? chars : ""); };
  held_messages.push_back({type, copy(context.file), context.line, copy(context.function),
                           copy(context.category), text});
}

}  // namespace

std::unique_ptr<QApplication> StartApplication(int& argc, char** argv) {
  if (argc > 0) {
    command_line = ShellWord(argv[0]);
    for (int index = 1; index < argc; ++index) command_line += ' ' + ShellWord(argv[index]);
  }
  const QtMessageHandler previous = qInstallMessageHandler(HoldMessage);
  auto application = std::make_unique<QApplication>(argc, argv);
  qInstallMessageHandler(previous);
  for (const HeldMessage& message : held_messages) {
    const QMessageLogContext context(message.file.c_str(), message.line, message.function.c_str(),
                                     message.category.c_str());
    qt_message_output(message.type, context, message.text);
  }
  held_messages.clear();
  return application;
}

}  // namespace trellan
