// trellan: the desktop program; opens the .tln file given as its one argument, if any.
#include <QApplication>
#include <iostream>

#include "app/display_check.h"
#include "app/usage.h"
#include "ui/trellan_app.h"

int main(int argc, char** argv) {
  if (const auto status = trellan::AnswerUsageRequest(argc, argv, std::cout)) return *status;
  // The window class and the Wayland application id that the desktop entry names.
  QApplication::setApplicationName(QStringLiteral("trellan"));
  QApplication::setApplicationVersion(QStringLiteral(TRELLAN_VERSION));
  QGuiApplication::setDesktopFileName(QStringLiteral("trellan"));
  const auto application = trellan::StartApplication(argc, argv);
  trellan::CTrellanWinApp trellan_app;
  return trellan_app.Run(QApplication::arguments());
}
