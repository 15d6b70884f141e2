// Tests of the bounded command: it runs on its own, with none of the caller's files, and ends at
// its bound.
#include "ui/bounded_command.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <csignal>
#include <memory>
#include <thread>

namespace trellan {

namespace {

// Whether the process runs: it exists and has not ended (a zombie has).
bool Running(pid_t pid) {
  QFile status(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return false;
  const QByteArray line = status.readAll();
  // "pid (name) state ...": the state follows the last parenthesis.
  const qsizetype end = line.lastIndexOf(')');
  return end >= 0 && line.size() > end + 2 && line[end + 2] != 'Z';
}

QString Program(const char* name) {
  const QString found = QStandardPaths::findExecutable(QString::fromUtf8(name));
  if (found.isEmpty()) qFatal("%s is not installed", name);
  return found;
}

}  // namespace

class BoundedCommandTest : public QObject {
  Q_OBJECT

 private slots:
  void ACommandStillRunningAtItsBoundIsEnded() {
    const pid_t pid = StartBoundedCommand(Program("sleep"), {"600"}, std::chrono::seconds(1));
    QVERIFY(pid > 0);
    QVERIFY(Running(pid));
    QTRY_VERIFY_WITH_TIMEOUT(!Running(pid), 30000);
  }

  void AProgramThatCannotRunIsNotStarted() {
    QTemporaryDir dir;
    const QString not_a_program = dir.filePath(QStringLiteral("data"));
    QFile file(not_a_program);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QCOMPARE(StartBoundedCommand(not_a_program, {}, std::chrono::seconds(1)), 0);
    QCOMPARE(StartBoundedCommand(dir.filePath(QStringLiteral("none")), {}, std::chrono::seconds(1)),
             0);
  }

  void TheCommandReadsAndWritesNothingOfTheCallers() {
    QTemporaryDir dir;
    // A file of the caller's that any child would inherit.
    const int inherited =
        ::open(QFile::encodeName(dir.filePath("kept")).constData(), O_WRONLY | O_CREAT, 0600);
    QVERIFY(inherited > 2);
    const QString sleep = Program("sleep");
    const pid_t pid = StartBoundedCommand(sleep, {"600"}, std::chrono::seconds(600));
    ::close(inherited);
    QVERIFY(pid > 0);
    auto end = qScopeGuard([pid] { ::kill(pid, SIGKILL); });
    const QString process = QStringLiteral("/proc/%1/").arg(pid);
    QTRY_COMPARE(QFileInfo(process + "exe").canonicalFilePath(),
                 QFileInfo(sleep).canonicalFilePath());
    // The program opens files of its own while it starts (sleep reads /etc/locale.alias), so
    // its files are read again until it has settled; an inherited one would never go. A QDir
    // keeps the list it read, so each try lists anew.
    const QString fds = process + "fd";
    const auto open_files = [&fds] {
      return QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot,
                                 QDir::Name);
    };
    const QStringList expected{"0", "1", "2"};
    QStringList listed = open_files();
    for (int tries = 0; tries < 500 && listed != expected; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      listed = open_files();
    }
    QCOMPARE(listed, expected);
    const QDir files(fds);
    for (const char* fd : {"0", "1", "2"}) {
      QCOMPARE(QFile::symLinkTarget(files.filePath(QString::fromLatin1(fd))),
               QStringLiteral("/dev/null"));
    }
  }
};

}  // namespace trellan

QTEST_GUILESS_MAIN(trellan::BoundedCommandTest)
#include "bounded_command_test.moc"
