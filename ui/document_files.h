// The one document's file: its path and title, New, Open, Save, Save As, the save prompt and
// the standard English messages for files that cannot be read or written.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "document/document_host.h"
#include "document/trellan_doc.h"
#include "model/small_file.h"
#include "ui/recent_files.h"

namespace trellan {

// The user's side of file handling; tests answer it without real dialogs.
class FileDialogs {
 public:
  enum class Answer { kYes, kNo, kCancel };
  virtual ~FileDialogs() = default;
  // The save prompt, with Yes, No and Cancel.
  virtual Answer AskToSave(const QString& prompt) = 0;
  // The Open dialog; an empty path when cancelled.
  virtual QString ChooseFileToOpen() = 0;
  // The Save As dialog, proposing `proposed`; an empty path when cancelled.
  virtual QString ChooseFileToSave(const QString& proposed) = 0;
  // A warning with an OK button.
  virtual void ShowError(const QString& text) = 0;
};

// Real dialogs, owned by the main window once it exists.
class WidgetFileDialogs : public FileDialogs {
 public:
  void SetParent(QWidget* parent) { parent_ = parent; }
  Answer AskToSave(const QString& prompt) override;
  QString ChooseFileToOpen() override;
  QString ChooseFileToSave(const QString& proposed) override;
  void ShowError(const QString& text) override;

 private:
  QPointer<QWidget> parent_;
};

// The text the framework gives a failed read or write of `path` for `problem`.
QString FileErrorText(FileProblem problem, const QString& path);

class DocumentFiles : public QObject {
  Q_OBJECT

 public:
  enum class OpenResult { kOpened, kCancelled, kFailed };

  // Every reference must outlive this object.
  DocumentFiles(CTrellanWinDoc& document, DocumentHost& host, FileDialogs& dialogs,
                RecentFiles& recent_files);

  // "Untitled" for a new document, else the file name with its extension.
  QString Title() const;
  // Empty for a new document, else absolute.
  QString PathName() const { return path_; }
  // "<title> - Trellan工具".
  QString Caption() const;

  // Asks "Save changes to <title>?" when the document is modified. Yes saves, and a failed or
  // cancelled save counts as Cancel. Returns false for Cancel: the caller then stops.
  bool SaveModified();
  // ID_FILE_NEW: the save prompt, then an empty document titled "Untitled".
  void New();
  // ID_FILE_OPEN: the Open dialog, then OpenFile.
  void Open();
  // Opens `path` as Open does: the file already open is kept as it stands; otherwise the save
  // prompt, then the whole file is read and checked before the document changes. A file that
  // cannot be read or is refused leaves the document as it was and shows the error.
  OpenResult OpenFile(const QString& path);
  // ID_FILE_SAVE: to the document's file, or as Save As when it has none or the file is
  // read-only. Atomic: a failed save leaves the old file whole and the document modified.
  bool Save();
  // ID_FILE_SAVE_AS: the Save As dialog, then the save; the document takes the new path.
  bool SaveAs();

 signals:
  // The title, and with it the caption, has changed.
  void CaptionChanged(const QString& caption);

 private:
  bool SaveTo(const QString& path);
  void SetPathName(const QString& path);

  CTrellanWinDoc& document_;
  DocumentHost& host_;
  FileDialogs& dialogs_;
  RecentFiles& recent_files_;
  QString path_;
};

}  // namespace trellan
