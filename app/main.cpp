// trellan: the desktop program; opens the .tln file given as its one argument, if any.
#include <QApplication>
#include <QFile>
#include <string>
#include <vector>

#include "ui/document_template.h"
#include "ui/main_frame.h"

namespace {

// The start-up rule for a file that cannot be opened: the error, then the program ends.
bool OpenAtStart(trellan::DocumentTemplate& document_template, const QString& path) {
  QFile file(path);
  std::string error;
  if (file.open(QIODevice::ReadOnly)) {
    const QByteArray bytes = file.readAll();
    const std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    if (document_template.Document().Load(data, error)) return true;
  } else {
    error = file.errorString().toStdString();
  }
  trellan::ShowMessageBox(nullptr, QString::fromStdString(error));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  trellan::DocumentTemplate document_template;
  const QStringList arguments = QApplication::arguments();
  if (arguments.size() > 1 && !OpenAtStart(document_template, arguments[1])) return 1;
  document_template.Frame().show();
  return QApplication::exec();
}
