// The shared fixture of the UI tests.
#include "tests/ui/ui_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "document/command_ids.h"
#include "ui/trellan_win_view.h"

namespace trellan::testing {

// The sink captures `this`, so a Program must stay where it was made. A window that never gets
// active ends the whole run through qFatal, because QVERIFY cannot report from a constructor.
Program::Program() {
  template_.Host().SetMessageSink(
      [this](QWidget*, const QString& text) { messages_.append(text); });
  Frame().show();
  // Without a window manager on a real X server, only the window's own request takes the focus.
  Frame().activateWindow();
  QApplication::setActiveWindow(&Frame());
  if (!QTest::qWaitForWindowActive(&Frame())) qFatal("the main window never became active");
  // The platform drops a move to where the pointer already is; starting every test from the
  // menu bar makes the first move onto the board a real one.
  QTest::mouseMove(Frame().windowHandle(), QPoint(1, 1));
}

QWidget& Program::View() { return Frame().View(); }

// Writes straight into the document, past the commands and their rules.
void Program::SetLayout(std::initializer_list<std::string> picture) {
  Document().Layout = BoardFromTestPicture(picture);
  bool has_target = false;
  for (const std::string& row : picture) has_target |= row.find('T') != std::string::npos;
  Document().HasTarget = has_target ? 1 : 0;
}

QImage Program::Render() { return View().grab().toImage(); }

QStringList TestPicture(const CTrellanWinDoc& document) {
  QStringList rows(5, QStringLiteral("...."));
  auto mark = [&rows](const Block& block, QChar c) {
    for (int row = block.top; row <= block.bottom; ++row) {
      // Board positions count from 1 and the strings from 0. A block with left 2, right 3 and top
      // 1 fills characters 1 and 2 of rows[0], giving ".aa." for block 0.
      for (int column = block.left; column <= block.right; ++column) rows[row - 1][column - 1] = c;
    }
  };
  if (document.HasTarget) mark(document.Layout.target, u'T');
  // Drawn after the target, so where they overlap the block's letter shows.
  for (int i = 0; i < BlockCount; ++i) mark(document.Layout.blocks[i], QChar(u'a' + i));
  return rows;
}

bool LoadSample(Program& program, const QString& name) {
  QFile file(QStringLiteral(TRELLAN_SAMPLES_DIR "/") + name);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  std::string error;
  return program.Document().Load(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), error);
}

// Cells are 50 pixels apart: column 1, row 1 gives (44, 54), and column 4, row 5 gives (194, 254).
QPoint CellCentre(int column, int row) { return QPoint(50 * column - 6, 50 * row + 4); }

void AddFirstRowMenuRows() {
  QTest::addColumn<int>("index");
  QTest::addColumn<int>("id");
  QTest::newRow("游戏: 新建") << 0 << ID_FILE_NEW;
  QTest::newRow("编辑: 进入编辑模式") << 1 << ID_EDIT_MODE;
  QTest::newRow("移动: 进入移动模式") << 2 << ID_MOVE_MODE;
  QTest::newRow("求解: 连续移动模式") << 3 << ID_CONTINUOUS_MOVE;
}

// Changes the environment of the whole process, which the programs it starts inherit. The folders
// themselves are not created here.
void UseXdgTreeBelow(const QString& root) {
  const QDir dir(root);
  qputenv("HOME", dir.filePath(QStringLiteral("home")).toUtf8());
  qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
  qputenv("XDG_DATA_DIRS", dir.filePath(QStringLiteral("system")).toUtf8());
  qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
}

bool MakePipe(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  // mkfifo fails on an existing path, so the name has to be new.
  return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

bool WaitForPipeReader(const QString& path) {
  // 500 attempts with 10 ms between them make about five seconds.
  for (int attempt = 0; attempt < 500; ++attempt) {
    // Without a reader, a non-blocking open for writing fails at once.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      ::close(fd);
      return true;
    }
    QTest::qWait(10);
  }
  return false;
}

// Looks through the command lines in /proc for an argument that begins with the folder's path.
// After 3000 waits of 10 ms, at least 30 seconds, it gives up without telling the caller.
void WaitForProgramsOn(const QString& folder) {
  const QByteArray name = QFile::encodeName(folder);
  const auto running = [&name] {
    for (const QString& process : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
      QFile command_line(QStringLiteral("/proc/") + process + QStringLiteral("/cmdline"));
      // Only the numbered folders are processes, and one that ended since the listing can no
      // longer be opened; both cases are skipped.
      if (!process.front().isDigit() || !command_line.open(QIODevice::ReadOnly)) continue;
      // The kernel separates the arguments with zero bytes.
      for (const QByteArray& argument : command_line.readAll().split('\0')) {
        if (argument.startsWith(name)) return true;
      }
    }
    return false;
  };
  for (int attempt = 0; attempt < 3000 && running(); ++attempt) QTest::qWait(10);
}

}  // namespace trellan::testing
