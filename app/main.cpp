// trellan: the desktop program; opens the .tln file given as its one argument, if any.
#include <QApplication>

#include "ui/trellan_app.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  trellan::CTrellanWinApp trellan_app;
  return trellan_app.Run(QApplication::arguments());
}
