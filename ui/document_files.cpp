// The one document's file handling, and its real dialogs.
#include "ui/document_files.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <cstdint>
#include <string>
#include <vector>

#include "model/puzzle_file.h"
#include "ui/local_files.h"
#include "ui/message_box.h"
#include "ui/texts.h"

namespace trellan {

namespace {

// There is a single arg call, so a path that itself contains "%1" is inserted as it stands and not
// expanded again.
QString Format(const char* text, const QString& path) {
  return QString::fromUtf8(text).arg(QDir::toNativeSeparators(path));
}

// The dialog is also the connection's context object, so the connection, with the reference the
// lambda holds, ends with the dialog.
void SetNameFilters(QFileDialog& dialog) {
  const QString all_files = QString::fromUtf8(texts::kAllFilesFilter);
  dialog.setNameFilters({QString::fromUtf8(texts::kFilterName), all_files});
  // "*.*" stands for every file, as on the system the filter's text comes from; Qt's own
  // dialog would read it literally and hide the files without a dot.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog, all_files](const QString& filter) {
                     // Looked up at each selection, and null when the dialog has no such model, as
                     // a native one may not. An empty filter list lets every name through.
                     auto* model = dialog.findChild<QFileSystemModel*>();
                     if (filter == all_files && model != nullptr) model->setNameFilters({});
                   });
}

}  // namespace

FileDialogs::Answer WidgetFileDialogs::AskToSave(const QString& prompt) {
  // The result is the position of the chosen button in this list, so the cases below must keep its
  // order. Any value other than 0 or 1 counts as Cancel.
  switch (RunMessageBox(parent_, QMessageBox::Warning, prompt,
                        {{texts::kYes, QMessageBox::YesRole},
                         {texts::kNo, QMessageBox::NoRole},
                         {texts::kCancel, QMessageBox::RejectRole}})) {
    case 0:
      return Answer::kYes;
    case 1:
      return Answer::kNo;
    default:
      return Answer::kCancel;
  }
}

QString WidgetFileDialogs::ChooseFileToOpen() {
  QFileDialog dialog(parent_, QString::fromUtf8(texts::kOpenTitle));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  SetNameFilters(dialog);
  // The outcome is kept in a variable so that GiveBackTheKeys runs after a cancelled dialog as
  // well as an accepted one.
  const bool chosen = dialog.exec() == QDialog::Accepted;
  GiveBackTheKeys(parent_);
  // value(0) yields an empty string for an empty list, which the caller takes for a cancelled
  // dialog.
  return chosen ? dialog.selectedFiles().value(0) : QString();
}

QString WidgetFileDialogs::ChooseFileToSave(const QString& proposed) {
  QFileDialog dialog(parent_, QString::fromUtf8(texts::kSaveAsTitle));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  SetNameFilters(dialog);
  // A name typed without an extension gets this one: "a" becomes "a.tln", while "a.txt" stays as
  // typed.
  dialog.setDefaultSuffix(QString::fromUtf8(texts::kDefaultExtension));
  dialog.selectFile(proposed);
  const bool chosen = dialog.exec() == QDialog::Accepted;
  GiveBackTheKeys(parent_);
  return chosen ? dialog.selectedFiles().value(0) : QString();
}

void WidgetFileDialogs::ShowError(const QString& text) {
  RunMessageBox(parent_, QMessageBox::Warning, text, {{texts::kOk, QMessageBox::AcceptRole}});
}

QString FileErrorText(FileProblem problem, const QString& path) {
  switch (problem) {
    case FileProblem::kNotFound:
      return Format(texts::kFileNotFound, path);
    case FileProblem::kBadPath:
      return Format(texts::kFileBadPath, path);
    case FileProblem::kAccessDenied:
    case FileProblem::kNotRegular:
      return Format(texts::kFileAccessDenied, path);
    case FileProblem::kTooLarge:
      // Far more bytes than any layout holds: no puzzle file.
      return QString::fromUtf8(kUnexpectedFileFormat);
    case FileProblem::kDiskFull:
      return Format(texts::kFileDiskFull, path);
    case FileProblem::kHardwareIo:
      return Format(texts::kFileHardIo, path);
    case FileProblem::kNone:
    case FileProblem::kOther:
      break;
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
      // The modified flag stays set, so if the open that follows fails, the kept edits are asked
      // about again next time.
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
  // The file is chosen before OpenFile shows the save prompt, so cancelling this dialog never asks
  // about unsaved changes.
  const QString path = dialogs_.ChooseFileToOpen();
  if (!path.isEmpty()) OpenFile(path);
}

DocumentFiles::OpenResult DocumentFiles::OpenFile(const QString& path) {
  // Made absolute so that it can be compared with path_. Symbolic links are not resolved: a link
  // to the open file counts as a different file.
  const QString absolute = QFileInfo(path).absoluteFilePath();
  // Tested before the save prompt, so asking for the open file again neither prompts nor drops its
  // unsaved edits.
  if (!path_.isEmpty() && absolute == path_) return OpenResult::kOpened;
  if (!SaveModified()) return OpenResult::kCancelled;

  // Read only after the save prompt, because answering Yes may have just written this very file
  // through Save As.
  const SmallFile file = ReadSmallFile(absolute, kPuzzleFileReadLimit);
  if (file.error) {
    dialogs_.ShowError(FileErrorText(file.error.problem, absolute));
    return OpenResult::kFailed;
  }
  std::string error;
  if (!document_.Load(file.bytes, error)) {
    dialogs_.ShowError(QString::fromStdString(error));
    return OpenResult::kFailed;
  }
  // Reached only after a successful Load, so a failed open leaves the path, the caption and the
  // recent files matching the old document.
  SetPathName(absolute);
  host_.UpdateAllViews();
  return OpenResult::kOpened;
}

bool DocumentFiles::Save() {
  // A file that is read-only, or no longer there, is saved through the Save As dialog.
  if (path_.isEmpty() || !QFileInfo(path_).isWritable()) return SaveAs();
  // The path stays the same, so SetPathName is not called and neither the caption nor the recent
  // files are touched.
  return SaveTo(path_);
}

bool DocumentFiles::SaveAs() {
  QString proposed = path_;
  if (path_.isEmpty()) {
    proposed = Title() + '.' + QString::fromUtf8(texts::kDefaultExtension);
  } else if (!QFileInfo(QFileInfo(path_).absolutePath()).isDir()) {
    // The file's folder has gone: a dialog shown a path it cannot find would mangle it, so the
    // name is offered in the user's documents folder.
    QString documents = UserDir(QStringLiteral("XDG_DOCUMENTS_DIR"));
    if (documents.isEmpty() || !QFileInfo(documents).isDir()) documents = QDir::homePath();
    // Title() already includes the extension here: "/gone/a.tln" is proposed as "a.tln" in the
    // documents folder.
    proposed = QDir(documents).filePath(Title());
  }
  const QString chosen = dialogs_.ChooseFileToSave(proposed);
  // The new path is taken only once the file is written. After a failed save the document still
  // belongs to its former file, or stays untitled.
  if (chosen.isEmpty() || !SaveTo(chosen)) return false;
  SetPathName(QFileInfo(chosen).absoluteFilePath());
  return true;
}

bool DocumentFiles::SaveTo(const QString& path) {
  // The whole document is turned into bytes before the file on disk is touched.
  const std::vector<std::uint8_t> bytes = document_.Store();
  // A link is followed, as editors do: the file it points to takes the new layout.
  const FileError error = ReplaceFile(path, bytes, Links::kFollow);
  if (error) {
    dialogs_.ShowError(FileErrorText(error.problem, path));
    return false;
  }
  // Cleared only after the replacement succeeded. SaveModified relies on this result to decide
  // whether the document may be discarded.
  document_.SetModifiedFlag(false);
  return true;
}

// The one place that assigns path_. Callers pass an absolute path, or an empty one for an untitled
// document, which is not added to the recent files. The signal comes last because Caption() reads
// path_.
void DocumentFiles::SetPathName(const QString& path) {
  path_ = path;
  if (!path_.isEmpty()) recent_files_.Add(path_);
  emit CaptionChanged(Caption());
}

}  // namespace trellan
