// The desktop program as the UI tests drive it: the frame shown and active, messages recorded.
#pragma once

#include <QEvent>
#include <QImage>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <string>

#include "document/trellan_doc.h"
#include "support/test_picture.h"
#include "ui/document_template.h"
#include "ui/main_frame.h"

namespace trellan::testing {

// Owns one document with its frame and view; message boxes are recorded instead of shown.
// Restores the board parameters and ContinuousMove when it goes.
class Program {
 public:
  Program();

  CTrellanWinDoc& Document() { return template_.Document(); }
  CMainFrame& Frame() { return template_.Frame(); }
  QWidget& View();
  CommandRouter& Router() { return template_.Router(); }
  // Every message shown so far, oldest first.
  const QStringList& Messages() const { return messages_; }

  // Replaces the layout by `picture` (see BoardFromTestPicture); the target counts as placed when
  // the picture has a 'T'.
  void SetLayout(std::initializer_list<std::string> picture);
  // The view as the next paint draws it.
  QImage Render();

 private:
  BoardParametersGuard guard_;
  DocumentTemplate template_;
  QStringList messages_;
};

// Counts the paints a widget receives.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return false;
  }
  int count = 0;
};

// A step that puts a program into the situation a test row needs.
using Arrange = std::function<void(Program&)>;

// The layout as a test picture (support/test_picture.h), five rows of four characters: 'T' the
// target, 'a' block 0, 'b' block 1 ..., '.' an empty cell.
QStringList TestPicture(const CTrellanWinDoc& document);

// Loads samples/`name` into the program's document; false when it cannot be read or loaded.
bool LoadSample(Program& program, const QString& name);

// The centre pixel of a board cell, for clicks.
QPoint CellCentre(int column, int row);

// The columns "index" (a first-row menu title) and "id" (the command of that menu's first item),
// with a row for each of the four titles of the bar's first row.
void AddFirstRowMenuRows();

// Points HOME and the XDG folders at home/, data/, system/ and config/ below `root`, so that
// nothing a test writes reaches the real user's desktop.
void UseXdgTreeBelow(const QString& root);

// Makes a named pipe at `path`, its folders first; false when none can be made.
bool MakePipe(const QString& path);

// Waits, at most a few seconds, until a process has the named pipe at `path` open for reading
// or waits to, and tells whether one has. Asking opens the pipe for writing for a moment, so that
// such a reader then reads its end and goes on: the answer is given once.
bool WaitForPipeReader(const QString& path);

// Waits until no process runs with an argument in `folder`: the desktop's tools that the
// registration starts and never waits for, before the folder is removed under them.
void WaitForProgramsOn(const QString& folder);

}  // namespace trellan::testing

Q_DECLARE_METATYPE(trellan::testing::Arrange)
