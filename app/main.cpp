// trellan: the desktop program; opens the .tln file given as its one argument, if any.
#include <QApplication>
#include <iostream>

#include "app/display_check.h"
#include "app/usage.h"
#include "app/windowless.h"
#include "ui/trellan_app.h"

int main(int argc, char** argv) {
  if (const auto status = trellan::AnswerUsageRequest(argc, argv, std::cout)) return *status;
  // The window class and the Wayland application id that the desktop entry names.
  QApplication::setApplicationName(QStringLiteral("trellan"));
  QApplication::setApplicationVersion(QStringLiteral(TRELLAN_VERSION));
  QGuiApplication::setDesktopFileName(QStringLiteral("trellan"));
  // Printing and unregistering show no window, so they need no display.
  const bool windowless = trellan::ShowsNoWindow(argc, argv);
  if (windowless && trellan::ReportMissingFile(argc, argv)) return 1;
  if (windowless) trellan::UseOffscreenPlatform();
  trellan::TerminalFileDialogs terminal_dialogs(trellan::CommandLineFile(argc, argv));
  trellan::AppSettings settings;
  if (windowless) settings.dialogs = &terminal_dialogs;
  const auto application = trellan::StartApplication(argc, argv);
  trellan::CTrellanWinApp trellan_app(settings);
  return trellan_app.Run(QApplication::arguments());
}
