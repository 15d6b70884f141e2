// The one document's file handling, and its real dialogs.
#include "ui/document_files.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "ui/command_texts.h"
#include "ui/framework_texts.h"

namespace trellan {

namespace {

// The largest .tln file holds 89 bytes and the reader ignores anything after its last block,
// so there is no point in reading a huge file whole.
constexpr qint64 kReadLimit = 4096;

QString Format(const char* text, const QString& path) {
  return QString::fromUtf8(text).arg(QDir::toNativeSeparators(path));
}

void SetNameFilters(QFileDialog& dialog) {
  const QString all_files = QString::fromUtf8(texts::kAllFilesFilter);
  dialog.setNameFilters({QString::fromUtf8(texts::kFilterName), all_files});
  // "*.*" stands for every file, as on the system the filter's text comes from; Qt's own
  // dialog would read it literally and hide the files without a dot.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog, all_files](const QString& filter) {
                     auto* model = dialog.findChild<QFileSystemModel*>();
                     if (filter == all_files && model != nullptr) model->setNameFilters({});
                   });
}

}  // namespace

FileDialogs::Answer WidgetFileDialogs::AskToSave(const QString& prompt) {
  QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kApplicationTitle), prompt,
                  QMessageBox::NoButton, parent_);
  // Buttons of our own, as the program's other boxes have: some styles put pictures on the
  // standard ones.
  QAbstractButton* yes = box.addButton(QString::fromUtf8(texts::kYes), QMessageBox::YesRole);
  QAbstractButton* no = box.addButton(QString::fromUtf8(texts::kNo), QMessageBox::NoRole);
  QAbstractButton* cancel =
      box.addButton(QString::fromUtf8(texts::kCancel), QMessageBox::RejectRole);
  box.setDefaultButton(static_cast<QPushButton*>(yes));
  box.setEscapeButton(cancel);
  box.exec();
  GiveBackTheKeys();
  if (box.clickedButton() == yes) return Answer::kYes;
  if (box.clickedButton() == no) return Answer::kNo;
  return Answer::kCancel;
}

QString WidgetFileDialogs::ChooseFileToOpen() {
  QFileDialog dialog(parent_, QString::fromUtf8(texts::kOpenTitle));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  SetNameFilters(dialog);
  const bool chosen = dialog.exec() == QDialog::Accepted;
  GiveBackTheKeys();
  return chosen ? dialog.selectedFiles().value(0) : QString();
}

QString WidgetFileDialogs::ChooseFileToSave(const QString& proposed) {
  QFileDialog dialog(parent_, QString::fromUtf8(texts::kSaveAsTitle));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  SetNameFilters(dialog);
  dialog.setDefaultSuffix(QString::fromUtf8(texts::kDefaultExtension));
  dialog.selectFile(proposed);
  const bool chosen = dialog.exec() == QDialog::Accepted;
  GiveBackTheKeys();
  return chosen ? dialog.selectedFiles().value(0) : QString();
}

void WidgetFileDialogs::ShowError(const QString& text) {
  QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kApplicationTitle), text,
                  QMessageBox::NoButton, parent_);
  box.setDefaultButton(box.addButton(QString::fromUtf8(texts::kOk), QMessageBox::AcceptRole));
  box.exec();
  GiveBackTheKeys();
}

void WidgetFileDialogs::GiveBackTheKeys() {
  // The main window takes the keys again once a dialog goes, with or without a window manager.
  if (parent_ != nullptr && parent_->isVisible()) parent_->window()->activateWindow();
}

QString ReadErrorText(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) return Format(texts::kFileNotFound, path);
  if (!info.isFile() || !info.isReadable()) return Format(texts::kFileAccessDenied, path);
  return Format(texts::kFileGeneric, path);
}

QString WriteErrorText(const QString& path) {
  const QFileInfo info(path);
  const QFileInfo folder(info.absolutePath());
  if (!folder.isDir()) return Format(texts::kFileBadPath, path);
  if (info.isDir() || (info.exists() && !info.isWritable()) || !folder.isWritable()) {
    return Format(texts::kFileAccessDenied, path);
  }
  return Format(texts::kFileGeneric, path);
}

DocumentFiles::DocumentFiles(CTrellanWinDoc& document, DocumentHost& host, FileDialogs& dialogs,
                             RecentFiles& recent_files)
    : document_(document), host_(host), dialogs_(dialogs), recent_files_(recent_files) {}

QString DocumentFiles::Title() const {
  return path_.isEmpty() ? QString::fromUtf8(texts::kUntitled) : QFileInfo(path_).fileName();
}

QString DocumentFiles::Caption() const {
  return Title() + QStringLiteral(" - ") + QString::fromUtf8(kApplicationTitle);
}

bool DocumentFiles::SaveModified() {
  if (!document_.IsModified()) return true;
  switch (dialogs_.AskToSave(QString::fromUtf8(texts::kAskToSave).arg(Title()))) {
    case FileDialogs::Answer::kYes:
      return Save();
    case FileDialogs::Answer::kNo:
      return true;
    case FileDialogs::Answer::kCancel:
      break;
  }
  return false;
}

void DocumentFiles::New() {
  if (!SaveModified()) return;
  document_.OnNewDocument();
  SetPathName({});
  host_.UpdateAllViews();
}

void DocumentFiles::Open() {
  const QString path = dialogs_.ChooseFileToOpen();
  if (!path.isEmpty()) OpenFile(path);
}

DocumentFiles::OpenResult DocumentFiles::OpenFile(const QString& path) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  if (!path_.isEmpty() && absolute == path_) return OpenResult::kOpened;
  if (!SaveModified()) return OpenResult::kCancelled;

  // Only regular files are read: opening a named pipe would wait for a writer, for ever.
  QFile file(absolute);
  if (!QFileInfo(absolute).isFile() || !file.open(QIODevice::ReadOnly)) {
    dialogs_.ShowError(ReadErrorText(absolute));
    return OpenResult::kFailed;
  }
  const QByteArray bytes = file.read(kReadLimit);
  if (file.error() != QFileDevice::NoError) {
    dialogs_.ShowError(Format(texts::kFileGeneric, absolute));
    return OpenResult::kFailed;
  }
  std::string error;
  const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                           static_cast<std::size_t>(bytes.size()));
  if (!document_.Load(data, error)) {
    dialogs_.ShowError(QString::fromStdString(error));
    return OpenResult::kFailed;
  }
  SetPathName(absolute);
  host_.UpdateAllViews();
  return OpenResult::kOpened;
}

bool DocumentFiles::Save() {
  // A file that is read-only, or no longer there, is saved through the Save As dialog.
  if (path_.isEmpty() || !QFileInfo(path_).isWritable()) return SaveAs();
  return SaveTo(path_);
}

bool DocumentFiles::SaveAs() {
  const QString proposed =
      path_.isEmpty() ? Title() + '.' + QString::fromUtf8(texts::kDefaultExtension) : path_;
  const QString chosen = dialogs_.ChooseFileToSave(proposed);
  if (chosen.isEmpty() || !SaveTo(chosen)) return false;
  SetPathName(QFileInfo(chosen).absoluteFilePath());
  return true;
}

bool DocumentFiles::SaveTo(const QString& path) {
  const std::vector<std::uint8_t> bytes = document_.Store();
  const auto size = static_cast<qint64>(bytes.size());
  QSaveFile file(path);
  // Unbuffered, so that a short write shows here: a buffered QSaveFile can flush only part of
  // its bytes and still commit, replacing the old file with a truncated one.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
      file.write(reinterpret_cast<const char*>(bytes.data()), size) != size || !file.commit()) {
    dialogs_.ShowError(WriteErrorText(path));
    return false;
  }
  document_.SetModifiedFlag(false);
  return true;
}

void DocumentFiles::SetPathName(const QString& path) {
  path_ = path;
  if (!path_.isEmpty()) recent_files_.Add(path_);
  emit CaptionChanged(Caption());
}

}  // namespace trellan
