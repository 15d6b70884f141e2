// Tests of the recent-file list: order, limit, the INI file's bytes and the menu abbreviation.
#include "ui/recent_files.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace trellan {

// Checks the recent-file list both in memory and as the exact bytes of its INI file. Each test
// works on a path inside a fresh temporary folder: it may first plant a file, link or other object
// there, then calls Load, Add or Remove and compares Entries with what lies on disk. Add and
// Remove are expected to write at once, as no test calls a separate save. The last tests cover the
// static text functions, which need no file.
class RecentFilesTest : public QObject {
  Q_OBJECT

 private:
  // The config folder does not exist after init, so a test that adds without calling mkpath also
  // relies on Add creating it.
  QString IniPath() const { return dir_->filePath(QStringLiteral("config/trellan.ini")); }
  QByteArray IniBytes() const {
    QFile file(IniPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // QFile creates no folders, hence the mkpath. The file is closed when it goes out of scope, so
  // the bytes can be read by others once this returns.
  void WriteIni(const QByteArray& bytes) const {
    QDir().mkpath(QFileInfo(IniPath()).absolutePath());
    QFile file(IniPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  std::unique_ptr<QTemporaryDir> dir_;

 private slots:
  // Qt Test calls this before every test function and every data row. Replacing the pointer
  // deletes the previous QTemporaryDir, and with it the folder and its contents.
  void init() { dir_ = std::make_unique<QTemporaryDir>(); }

  void NewestFirstAtMostFourAndWrittenAsTheFrameworkDoes() {
    RecentFiles recent(IniPath());
    for (const char* name : {"/g/a.tln", "/g/b.tln", "/g/c.tln", "/g/d.tln", "/g/e.tln"}) {
      recent.Add(QString::fromUtf8(name));
    }
    // After five additions the list is e, d, c, b, as a fell off the end. Adding c again moves it
    // to the front instead of storing it twice, which gives c, e, d, b.
    recent.Add(QStringLiteral("/g/c.tln"));
    QCOMPARE(recent.Entries(), QStringList({"/g/c.tln", "/g/e.tln", "/g/d.tln", "/g/b.tln"}));
    QCOMPARE(IniBytes(), QByteArray("[Recent File List]\n"
                                    "File1=/g/c.tln\n"
                                    "File2=/g/e.tln\n"
                                    "File3=/g/d.tln\n"
                                    "File4=/g/b.tln\n"));

    // The entries behind the removed one move up a number, and no old File4 line may remain.
    recent.Remove(QStringLiteral("/g/e.tln"));
    QCOMPARE(IniBytes(), QByteArray("[Recent File List]\n"
                                    "File1=/g/c.tln\n"
                                    "File2=/g/d.tln\n"
                                    "File3=/g/b.tln\n"));
  }

  void PathsWithSpacesAndChineseComeBackAsWritten() {
    const QString spaced = QStringLiteral("/home/a user/我的游戏/第 1 关.tln");
    RecentFiles written(IniPath());
    written.Add(QStringLiteral("/tmp/x.tln"));
    written.Add(spaced);
    // Paths are stored as plain UTF-8, with no quotes or escapes around spaces and Chinese
    // characters.
    QCOMPARE(IniBytes(),
             QString("[Recent File List]\nFile1=" + spaced + "\nFile2=/tmp/x.tln\n").toUtf8());

    // A second object has nothing in memory, so its entries can come only from the file.
    RecentFiles read(IniPath());
    read.Load();
    QCOMPARE(read.Entries(), QStringList({spaced, "/tmp/x.tln"}));
  }

  void OtherSectionsOfTheFileAreKept() {
    // The section name and the keys are matched without regard to case, spaces around the equals
    // sign are dropped, and the missing File2 leaves no gap in the list. The next Add rewrites
    // this section in its usual spelling, in its old place, and leaves the lines around it
    // unchanged.
    WriteIni(
        "; kept\n[Settings]\nZoom=2\n\n[recent file list]\nFile1=/old.tln\nfile3 = /third.tln\n"
        "[Other]\nKey=Value\n");
    RecentFiles recent(IniPath());
    recent.Load();
    QCOMPARE(recent.Entries(), QStringList({"/old.tln", "/third.tln"}));

    recent.Add(QStringLiteral("/new.tln"));
    QCOMPARE(IniBytes(), QByteArray("; kept\n[Settings]\nZoom=2\n\n[Recent File List]\n"
                                    "File1=/new.tln\nFile2=/old.tln\nFile3=/third.tln\n"
                                    "[Other]\nKey=Value\n"));
  }

  void AMissingFileGivesAnEmptyList() {
    RecentFiles recent(IniPath());
    recent.Load();
    QVERIFY(recent.Entries().isEmpty());
  }

  void WhatIsNoSettingsFileIsNeitherReadNorReplaced_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("a named pipe") << "pipe";
    QTest::newRow("a link to a device that never ends") << "device";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a file over a mebibyte") << "large";
  }
  void WhatIsNoSettingsFileIsNeitherReadNorReplaced() {
    QFETCH(QString, kind);
    QDir().mkpath(QFileInfo(IniPath()).absolutePath());
    const QByteArray path = QFile::encodeName(IniPath());
    // The entry stands before the padding, so reading just the first part of the file would bring
    // /kept.tln into the list and fail the test.
    const QByteArray large =
        "[Recent File List]\nFile1=/kept.tln\n" + QByteArray((1 << 20) + 1, ';');
    // Opening a pipe for reading normally blocks until a writer appears, and /dev/zero has no end,
    // so a Load that treated either as a file would hang.
    if (kind == "pipe") QCOMPARE(mkfifo(path.constData(), 0600), 0);
    if (kind == "device") QVERIFY(QFile::link(QStringLiteral("/dev/zero"), IniPath()));
    if (kind == "folder") QVERIFY(QDir().mkpath(IniPath()));
    if (kind == "large") WriteIni(large);
    struct stat before {};
    // lstat describes the link itself, not the device behind it. An unchanged inode and mode then
    // show that nothing was put in its place.
    QCOMPARE(lstat(path.constData(), &before), 0);

    RecentFiles recent(IniPath());
    recent.Load();
    QVERIFY(recent.Entries().isEmpty());
    recent.Add(QStringLiteral("/g/a.tln"));
    // The list still works in memory when it cannot be stored.
    QCOMPARE(recent.Entries(), QStringList({"/g/a.tln"}));

    struct stat after {};
    QCOMPARE(lstat(path.constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
    // Writing in place would keep inode and mode, so the contents need their own comparison.
    if (kind == "large") QCOMPARE(IniBytes(), large);
  }

  void ALinkAtTheFileIsReplacedNotWrittenThrough() {
    const QString victim = dir_->filePath(QStringLiteral("elsewhere.ini"));
    const QByteArray kept = "[Other]\nKey=Value\n[Recent File List]\nFile1=/old.tln\n";
    {
      QFile file(victim);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(kept);
    }
    QDir().mkpath(QFileInfo(IniPath()).absolutePath());
    QVERIFY(QFile::link(victim, IniPath()));

    RecentFiles recent(IniPath());
    // Load follows the link, so the old entry and the other section come from its target. Add must
    // then leave a regular file at the INI path and the target's bytes as they were.
    recent.Load();
    QCOMPARE(recent.Entries(), QStringList({"/old.tln"}));
    recent.Add(QStringLiteral("/new.tln"));
    QVERIFY(!QFileInfo(IniPath()).isSymLink());
    QCOMPARE(
        IniBytes(),
        QByteArray("[Other]\nKey=Value\n[Recent File List]\nFile1=/new.tln\nFile2=/old.tln\n"));
    QFile file(victim);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), kept);
  }

  void Abbreviation_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("shown");
    constexpr int kMenu = RecentFiles::kMenuTextLength;
    QTest::newRow("a short path stays whole")
        << "/home/ann/games/classic.tln" << kMenu << "/home/ann/games/classic.tln";
    QTest::newRow("exactly thirty characters stay whole")
        << "/home/ann/puzzles/level_07.tln" << kMenu << "/home/ann/puzzles/level_07.tln";
    // With /puzzles kept as well, the result would be 24 + 8 = 32 characters, over the limit of
    // 30.
    QTest::newRow("folders go from the middle, the first and the last stay")
        << "/home/ann/documents/puzzles/hard/classic.tln" << kMenu << "/home/…/hard/classic.tln";
    QTest::newRow("only the first folder and the name when nothing else fits")
        << "/home/ann/a_rather_long_folder/classic.tln" << kMenu << "/home/…/classic.tln";
    QTest::newRow("a single long folder gives way to the ellipsis")
        << "/an_extremely_long_folder_name/classic.tln" << kMenu << "/…/classic.tln";
    // The name has 28 characters; "/…/" in front would make 31.
    QTest::newRow("the name alone when the ellipsis does not fit")
        << "/home/ann/a_twenty_five_chars_name.tln" << kMenu << "a_twenty_five_chars_name.tln";
    // The ellipsis takes one of the 30 characters; of the other 29 the start gets 15 and the end
    // 14. With a length of 7, the six left split into 3 and 3.
    QTest::newRow("a name too long by itself keeps its start and its extension")
        << "/home/a_file_name_far_longer_than_thirty_characters.tln" << kMenu
        << "a_file_name_far…characters.tln";
    QTest::newRow("shorter still: folders go first")
        << "/home/ann/games/classic.tln" << 20 << "/home/…/classic.tln";
    QTest::newRow("shorter still: then the folders' place")
        << "/home/ann/games/classic.tln" << 12 << "classic.tln";
    QTest::newRow("shorter still: then the name's middle")
        << "/home/ann/games/classic.tln" << 7 << "cla…tln";
  }

  void Abbreviation() {
    QFETCH(QString, path);
    QFETCH(int, length);
    QFETCH(QString, shown);
    QCOMPARE(RecentFiles::Abbreviate(path, length), shown);
    QVERIFY(shown.size() <= length);
    // What is short enough already stays as it is.
    QCOMPARE(RecentFiles::Abbreviate(shown, length), shown);
  }

  void MenuTextNumbersTheEntryAndDoublesAmpersands() {
    // The index counts from zero, so 2 is shown as 3. The single ampersand marks the digit as the
    // menu's access key, and a doubled one displays as a plain ampersand.
    QCOMPARE(RecentFiles::MenuText(2, QStringLiteral("/tmp/R&D.tln")),
             QStringLiteral("&3 /tmp/R&&D.tln"));
  }
};

}  // namespace trellan

// Runs with a QCoreApplication only, so these tests need no display.
QTEST_GUILESS_MAIN(trellan::RecentFilesTest)
#include "recent_files_test.moc"
