// Tests of the document's file handling: caption, round trips, the save prompt, refused and
// unreadable files, failed saves and the recent-file list.
#include "ui/document_files.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "document/command_ids.h"
#include "model/board_parameters.h"
#include "model/puzzle_file.h"
#include "support/file_size_limit.h"
#include "support/ordinary_user.h"
#include "support/test_picture.h"
#include "tests/ui/shell_fakes.h"
#include "tests/ui/ui_fixture.h"

namespace trellan {

namespace {

// An open failure gives a marker text, not an empty array, so a missing or locked file can't pass
// for an empty one in a comparison.
QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A failing check returns from this helper alone: the test is marked as failed, but its caller
// runs on.
void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

QString Sample(const QString& name) { return QStringLiteral(TRELLAN_SAMPLES_DIR "/") + name; }

std::vector<std::uint8_t> AsVector(const QByteArray& bytes) { return {bytes.begin(), bytes.end()}; }

// Everything a failed open or save must leave as it was.
struct Snapshot {
  std::vector<std::uint8_t> layout;
  int mode;
  int has_target;
  bool modified;
  QString path;
  BoardParameters parameters;
  // The defaulted comparison takes in each member, so a field added here joins the checks once
  // Take() fills it.
  friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

// A file system of 64 KiB mounted at `folder` for the scope and filled up: root's rights do not
// help there. Needs the right to mount.
class FullDisk {
 public:
  explicit FullDisk(const QString& folder) : folder_(QFile::encodeName(folder)) {
    QDir().mkpath(folder);
    mounted_ = ::mount("tmpfs", folder_.constData(), "tmpfs", 0, "size=64k") == 0;
    // Without the mount the folder lies on the real disk, and the loop below would fill that
    // instead.
    if (!mounted_) return;
    QFile filler(folder + QStringLiteral("/filler"));
    // Unbuffered, so that write() reports what the file system took; with a buffer the shortage
    // would show up only at a later flush.
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
    const QByteArray block(4096, 'x');
    // 64 KiB holds sixteen blocks of 4096 bytes, so the seventeenth write at the latest comes back
    // short and ends the loop.
    while (filler.write(block) == block.size()) {
    }
  }
  // The filler was closed when the constructor returned, so it doesn't keep the mount busy here.
  ~FullDisk() {
    if (mounted_) ::umount(folder_.constData());
  }
  bool Mounted() const { return mounted_; }

 private:
  QByteArray folder_;
  bool mounted_ = false;
};

// The files the dialog lists in its folder, sorted.
QStringList ListedFiles(QFileDialog& dialog) {
  auto* model = dialog.findChild<QFileSystemModel*>();
  const QModelIndex folder = model->index(dialog.directory().absolutePath());
  QStringList names;
  // The model reads a folder in the background, so the rows are those that have arrived so far.
  // Callers have to retry until the list is the one they expect.
  for (int row = 0; row < model->rowCount(folder); ++row) {
    const QModelIndex entry = model->index(row, 0, folder);
    if (!model->isDir(entry)) names << model->fileName(entry);
  }
  names.sort();
  return names;
}

}  // namespace

// Drives DocumentFiles against a real temporary folder while scripted dialogs stand in for the
// user: a test queues answers and paths first, calls New, Open or Save, then checks the prompts,
// proposed names and errors that were recorded. Qt Test calls init() before and cleanup() after
// each test and each data row, so the folder and the fixture start afresh. Refusals and failed
// saves are mostly checked by comparing a Snapshot taken before with one taken after, along with
// the bytes on disk. Tests that need special rights skip themselves where those can't be had.
class DocumentFilesTest : public QObject {
  Q_OBJECT

 private:
  // A document with its file commands, the dialogs scripted, the recent list in a folder of its
  // own.
  struct DocumentWithFiles {
    explicit DocumentWithFiles(const QString& dir)
        : recent(dir + QStringLiteral("/trellan.ini")),
          document(host),
          files(document, host, dialogs, recent) {}
    // The order of these members matters: the document is built from the host, and the files
    // object from the four before it. Members are built in the order of declaration and destroyed
    // in reverse.
    testing::CountingHost host;
    testing::ScriptedDialogs dialogs;
    RecentFiles recent;
    CTrellanWinDoc document;
    DocumentFiles files;

    // The board parameters come from a free function and not from the document, so a failed open
    // that had changed them alone would still show up in the comparison.
    Snapshot Take() const {
      return {document.Store(),      document.Mode,    document.HasTarget,
              document.IsModified(), files.PathName(), CurrentBoardParameters()};
    }
    // Adds a single block at a free cell of the classic layout, as the mouse would.
    void AddSingleAtTheExit() {
      document.ValidatePlacement(2, 5);
      document.CommitPlacement();
      // Without a real change the tests that follow would save or keep an unmodified document and
      // prove nothing.
      QVERIFY(document.IsModified());
    }
  };

  QString TempPath(const char* name) const { return dir_->filePath(QString::fromUtf8(name)); }
  // A copy of a sample in the temporary folder, opened in `fixture`.
  QString OpenCopy(DocumentWithFiles& fixture, const char* sample, const char* name = "game.tln") {
    const QString path = TempPath(name);
    QFile::copy(Sample(sample), path);
    // QFile::copy carries the permissions over, so a sample that is read-only in the source tree
    // would give a copy that can't be saved in place.
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (fixture.files.OpenFile(path) != DocumentFiles::OpenResult::kOpened) return {};
    return path;
  }

  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<testing::BoardParametersGuard> parameters_;
  std::unique_ptr<DocumentWithFiles> fixture_;

 private slots:
  // The folder comes first because the fixture puts its recent list there. The guard is made
  // before the fixture and released after it, so it spans all the fixture does with the board
  // parameters.
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    parameters_ = std::make_unique<testing::BoardParametersGuard>();
    fixture_ = std::make_unique<DocumentWithFiles>(dir_->path());
  }
  // The folder stays until the next init() replaces it or the test object goes; the fixture, whose
  // recent list lies in it, is gone by then.
  void cleanup() {
    fixture_.reset();
    parameters_.reset();
  }

  void CaptionFollowsTheFileTitle() {
    DocumentWithFiles& f = *fixture_;
    QSignalSpy captions(&f.files, &DocumentFiles::CaptionChanged);
    QCOMPARE(f.files.Caption(), QStringLiteral("Untitled - Trellan工具"));

    OpenCopy(f, "classic.tln", "第一关.tln");
    QCOMPARE(f.files.Title(), QStringLiteral("第一关.tln"));
    // Only the newest signal is looked at, so it doesn't matter how many times the caption is
    // announced during one open.
    QCOMPARE(captions.takeLast().value(0).toString(), QStringLiteral("第一关.tln - Trellan工具"));

    f.files.New();
    QCOMPARE(captions.takeLast().value(0).toString(), QStringLiteral("Untitled - Trellan工具"));
    QVERIFY(f.files.PathName().isEmpty());
  }

  void OpenAndSaveAsGiveBackTheSameBytes_data() {
    QTest::addColumn<QString>("sample");
    QTest::newRow("the classic layout") << "classic.tln";
    QTest::newRow("a small example") << "example.tln";
  }
  void OpenAndSaveAsGiveBackTheSameBytes() {
    QFETCH(QString, sample);
    DocumentWithFiles& f = *fixture_;
    QCOMPARE(f.files.OpenFile(Sample(sample)), DocumentFiles::OpenResult::kOpened);
    QVERIFY(!f.document.IsModified());
    // Counted after the open, so that the comparison below covers Save As alone: writing a file
    // changes nothing on the board.
    const int repaints = f.host.repaints;

    // The name has no extension, and the path check below shows that it is used just as chosen,
    // without .tln being added.
    const QString copy = TempPath("copy");
    f.dialogs.save_paths.push_back(copy);
    QVERIFY(f.files.SaveAs());
    QCOMPARE(f.dialogs.proposed_names, QStringList({Sample(sample)}));
    QCOMPARE(ReadBytes(copy), ReadBytes(Sample(sample)));
    QCOMPARE(f.files.PathName(), copy);
    QCOMPARE(f.host.repaints, repaints);

    // Save As has made the copy the current file, and opening the current file leaves the document
    // as it stands. Without New() the next open would read nothing from disk.
    f.files.New();
    QCOMPARE(f.files.OpenFile(copy), DocumentFiles::OpenResult::kOpened);
    QCOMPARE(f.document.HasTarget, 1);
    QCOMPARE(f.document.Store(), AsVector(ReadBytes(copy)));
  }

  void SavingAfterAChangeWritesTheFileInPlace() {
    DocumentWithFiles& f = *fixture_;
    const QString path = OpenCopy(f, "classic.tln");
    f.AddSingleAtTheExit();
    QVERIFY(f.files.Save());
    QVERIFY(!f.document.IsModified());
    // No proposed name means that the Save As dialog was never asked.
    QVERIFY(f.dialogs.proposed_names.isEmpty());
    QCOMPARE(AsVector(ReadBytes(path)), f.document.Store());
    // One block takes four bytes in the file, so the single block just added makes it longer by
    // exactly that much.
    QCOMPARE(ReadBytes(path).size(), ReadBytes(Sample("classic.tln")).size() + 4);
  }

  void AnUntitledDocumentIsSavedThroughSaveAsWithTheExtension() {
    DocumentWithFiles& f = *fixture_;
    f.document.ValidatePlacement(2, 1);
    f.document.CommitPlacement();
    f.dialogs.save_paths.push_back(TempPath("mine.tln"));
    QVERIFY(f.files.Save());
    QCOMPARE(f.dialogs.proposed_names, QStringList({"Untitled.tln"}));
    QCOMPARE(f.files.Caption(), QStringLiteral("mine.tln - Trellan工具"));
    QCOMPARE(f.recent.Entries(), QStringList({TempPath("mine.tln")}));

    // The one scripted path is used up, so this dialog ends without a choice. Save As then reports
    // false and the document keeps its name.
    QVERIFY(!f.files.SaveAs());
    QCOMPARE(f.files.PathName(), TempPath("mine.tln"));
  }

  void SavePromptAnswers_data() {
    // The answer travels as an int, which Qt's test data can hold without the enum being
    // registered as a metatype.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("emptied");
    QTest::newRow("yes saves the change, then starts anew")
        << int(FileDialogs::Answer::kYes) << true << true;
    QTest::newRow("no drops the change, then starts anew")
        << int(FileDialogs::Answer::kNo) << false << true;
    QTest::newRow("cancel keeps the document as it is")
        << int(FileDialogs::Answer::kCancel) << false << false;
  }
  void SavePromptAnswers() {
    QFETCH(int, answer);
    QFETCH(bool, saved);
    QFETCH(bool, emptied);
    DocumentWithFiles& f = *fixture_;
    const QString path = OpenCopy(f, "classic.tln");
    const QByteArray original = ReadBytes(path);
    f.AddSingleAtTheExit();
    const Snapshot changed = f.Take();

    f.dialogs.answers.push_back(static_cast<FileDialogs::Answer>(answer));
    f.files.New();
    QCOMPARE(f.dialogs.prompts, QStringList({"Save changes to game.tln?"}));
    // The added block makes the file four bytes longer, so the bytes differ from the original
    // exactly when the change was saved.
    QCOMPARE(ReadBytes(path) != original, saved);
    QCOMPARE(f.files.PathName().isEmpty(), emptied);
    if (emptied) {
      QCOMPARE(f.document.HasTarget, 0);
      QVERIFY(!f.document.IsModified());
    } else {
      QVERIFY(f.Take() == changed);
    }
  }

  void ASaveThatDoesNotHappenCancelsWhatFollows() {
    DocumentWithFiles& f = *fixture_;
    f.document.ValidatePlacement(2, 1);
    f.document.CommitPlacement();
    const Snapshot changed = f.Take();
    f.dialogs.answers.push_back(FileDialogs::Answer::kYes);
    // An empty path stands for a user who answers Yes to the prompt and then leaves the Save As
    // dialog without a name. The open must stop there, or the unsaved block would be lost.
    f.dialogs.save_paths.push_back(QString());

    QCOMPARE(f.files.OpenFile(Sample("classic.tln")), DocumentFiles::OpenResult::kCancelled);
    QCOMPARE(f.dialogs.prompts, QStringList({"Save changes to Untitled?"}));
    QVERIFY(f.Take() == changed);
  }

  void AFileThatCannotBeOpenedLeavesTheDocumentAsItWas_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    const QByteArray classic = ReadBytes(Sample("classic.tln"));
    QTest::newRow("a file that ends inside the target record")
        << classic.left(7) << "Unexpected file format.";
    QTest::newRow("a file that ends inside its last block")
        << classic.left(classic.size() - 1) << "Unexpected file format.";
    QByteArray wide = classic;
    // The first byte holds the number of columns.
    wide[0] = 5;
    QTest::newRow("a board wider than four columns") << wide << "Unexpected file format.";
    QByteArray overlapping = classic;
    // Block records follow nine leading bytes and take four bytes each, so block 1 lies at offsets
    // 9 + 4 = 13 to 16.
    overlapping[9 + 4 * 1 + 0] = 1;  // block 1 moved up onto block 0
    overlapping[9 + 4 * 1 + 1] = 2;
    overlapping[9 + 4 * 1 + 2] = 1;
    overlapping[9 + 4 * 1 + 3] = 1;
    QTest::newRow("two blocks on one cell") << overlapping << "Unexpected file format.";
    // From here on, words in angle brackets are not file contents: they tell the test what to put
    // at the path.
    QTest::newRow("no file at the path") << QByteArray("<none>") << "%1 was not found.";
    QTest::newRow("a folder at the path") << QByteArray("<folder>") << "Access to %1 was denied.";
    QTest::newRow("a named pipe at the path") << QByteArray("<pipe>") << "Access to %1 was denied.";
    // A reader that went on to the end of the file would never return, so this has to be refused
    // for what it is, not for its size.
    QTest::newRow("a link to a device that never ends")
        << QByteArray("<link>/dev/zero") << "Access to %1 was denied.";
    // Zero bytes pad the classic layout to exactly kPuzzleFileReadLimit + 1, the smallest size
    // past the bound.
    QTest::newRow("a layout one byte over the bound")
        << classic + QByteArray(int(kPuzzleFileReadLimit) + 1 - classic.size(), '\0')
        << "Unexpected file format.";
    QTest::newRow("a file the user may not read")
        << QByteArray("<unreadable>") << "Access to %1 was denied.";
    // On Linux this file opens normally, but reading from its start fails because no memory is
    // mapped at address zero. That reaches the error path of the read itself, not of the open.
    QTest::newRow("a file whose read fails")
        << QByteArray("<link>/proc/self/mem")
        << "A hardware I/O error was reported while accessing %1.";
  }
  void AFileThatCannotBeOpenedLeavesTheDocumentAsItWas() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    DocumentWithFiles& f = *fixture_;
    // The document gets a path, an unsaved block, another mode and other board parameters, so that
    // a failed open which reset or overwrote one of them would be noticed.
    OpenCopy(f, "example.tln", "before.tln");
    f.AddSingleAtTheExit();
    f.document.DispatchCommand(ID_MOVE_MODE);
    SetBoardParameters({4, 5, 3, 4, BlockCount});
    const Snapshot before = f.Take();
    const int repaints = f.host.repaints;

    const QString bad = TempPath("bad.tln");
    if (bytes == "<folder>") {
      QDir().mkpath(bad);
    } else if (bytes == "<pipe>") {
      // Nobody writes to this pipe, so a plain blocking open for reading would hang the test
      // instead of failing.
      QCOMPARE(mkfifo(QFile::encodeName(bad).constData(), 0600), 0);
    } else if (bytes.startsWith("<link>")) {
      QVERIFY(QFile::link(QString::fromUtf8(bytes.mid(6)), bad));
    } else if (bytes == "<unreadable>") {
      WriteBytes(bad, ReadBytes(Sample("classic.tln")));
      QVERIFY(QFile(bad).setPermissions({}));
    } else if (bytes != "<none>") {
      WriteBytes(bad, bytes);
    }
    // No gives up the unsaved block, yet when the open then fails the block and the modified flag
    // must still be there.
    f.dialogs.answers.push_back(FileDialogs::Answer::kNo);
    {
      // Root can read a file whatever its mode says, so this row gives up root's rights. The scope
      // hands them back before the checks below.
      std::optional<testing::AsOrdinaryUser> user;
      if (bytes == "<unreadable>") user.emplace();
      if (user && !user->Holds()) QSKIP("cannot give up root's rights");
      QCOMPARE(f.files.OpenFile(bad), DocumentFiles::OpenResult::kFailed);
    }
    // Not all of the messages name the path, and QString::arg warns when there is no %1 to
    // replace.
    QCOMPARE(f.dialogs.errors, QStringList({error.contains("%1") ? error.arg(bad) : error}));
    QVERIFY(f.Take() == before);
    QCOMPARE(f.document.Mode, MoveMode);
    QCOMPARE(f.host.repaints, repaints);
    QCOMPARE(f.recent.Entries(), QStringList({TempPath("before.tln")}));
  }

  void AnEmptyFileOpensAsAnEmptyLayout() {
    DocumentWithFiles& f = *fixture_;
    // A full layout is opened first, so the zero counts below show that the empty file really
    // replaced it.
    OpenCopy(f, "classic.tln");
    WriteBytes(TempPath("empty.tln"), {});
    QCOMPARE(f.files.OpenFile(TempPath("empty.tln")), DocumentFiles::OpenResult::kOpened);
    QCOMPARE(f.document.HasTarget, 0);
    QCOMPARE(int(BlockCount), 0);
    QCOMPARE(f.files.Title(), QStringLiteral("empty.tln"));
  }

  void AFailedSaveKeepsTheOldFileAndTheDocumentModified_data() {
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("error");
    QTest::newRow("a folder stands where the file would go") << "folder"
                                                             << "Access to %1 was denied.";
    QTest::newRow("the folder is a regular file") << "under a file"
                                                  << "%1 contains an invalid path.";
    QTest::newRow("the disk takes only part of the bytes") << "size limit"
                                                           << "Disk full while accessing %1.";
    QTest::newRow("the disk is full") << "full disk"
                                      << "Disk full while accessing %1.";
    QTest::newRow("a named pipe stands where the file would go") << "pipe"
                                                                 << "Access to %1 was denied.";
    QTest::newRow("a device node stands where the file would go") << "device"
                                                                  << "Access to %1 was denied.";
    QTest::newRow("a link to a device node stands there") << "link to device"
                                                          << "Access to %1 was denied.";
  }
  void AFailedSaveKeepsTheOldFileAndTheDocumentModified() {
    QFETCH(QString, obstacle);
    QFETCH(QString, error);
    DocumentWithFiles& f = *fixture_;
    const QString path = OpenCopy(f, "classic.tln");
    const QByteArray original = ReadBytes(path);
    f.AddSingleAtTheExit();
    const Snapshot changed = f.Take();

    if (obstacle == "size limit") {
      // The layout needs nine bytes and four more for each block, so a limit of ten stops the
      // write partway. The limit ends with this scope, before the files are read back.
      testing::FileSizeLimit limit(10);
      QVERIFY(!f.files.Save());
      QCOMPARE(f.dialogs.errors, QStringList({error.arg(path)}));
    } else if (obstacle == "full disk") {
      const FullDisk disk(TempPath("full"));
      if (!disk.Mounted()) QSKIP("cannot mount a file system here");
      const QString target = TempPath("full/game.tln");
      f.dialogs.save_paths.push_back(target);
      QVERIFY(!f.files.SaveAs());
      QCOMPARE(f.dialogs.errors, QStringList({error.arg(target)}));
      // The failed save must not leave a partial or temporary file beside the filler.
      QCOMPARE(QDir(TempPath("full")).entryList(QDir::Files | QDir::Hidden),
               QStringList({"filler"}));
    } else if (obstacle == "pipe" || obstacle.contains("device")) {
      const QString node = TempPath("node");
      const QByteArray name = QFile::encodeName(node);
      const bool made = obstacle == "pipe"
                            ? mkfifo(name.constData(), 0666) == 0
                            : mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
      if (!made) QSKIP("cannot make a device node here");
      const QString target = obstacle.startsWith("link") ? TempPath("link.tln") : node;
      if (target != node) QVERIFY(QFile::link(node, target));
      struct stat before {};
      // lstat looks at the node itself. Saving by renaming a new file onto the name would put
      // another inode there, and the comparisons below would catch it.
      QCOMPARE(lstat(name.constData(), &before), 0);
      f.dialogs.save_paths.push_back(target);
      QVERIFY(!f.files.SaveAs());
      QCOMPARE(f.dialogs.errors, QStringList({error.arg(target)}));
      struct stat after {};
      QCOMPARE(lstat(name.constData(), &after), 0);
      QCOMPARE(after.st_ino, before.st_ino);
      QCOMPARE(after.st_mode, before.st_mode);
      QCOMPARE(after.st_rdev, before.st_rdev);
      // The folder listing at the end is shared by all obstacles and expects just two files, so
      // the node and the link have to go first.
      QFile::remove(node);
      QFile::remove(TempPath("link.tln"));
    } else {
      const QString target = obstacle == "folder" ? TempPath("folder.tln") : path + "/inner.tln";
      // With something inside it, the folder can't be cleared out of the way by a plain rmdir
      // either.
      if (obstacle == "folder") QDir().mkpath(target + "/content");
      f.dialogs.save_paths.push_back(target);
      QVERIFY(!f.files.SaveAs());
      QCOMPARE(f.dialogs.errors, QStringList({error.arg(target)}));
      QVERIFY(!QFileInfo(target).isFile());
    }
    QCOMPARE(ReadBytes(path), original);
    QVERIFY(f.Take() == changed);
    // Hidden entries are listed too, so a temporary file with a leading dot would be found. The
    // recent list is there because opening the copy wrote it.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList({"game.tln", "trellan.ini"}));
  }

  void AFileOfTheLongestLegalNameIsSaved() {
    DocumentWithFiles& f = *fixture_;
    // 251 letters and the four of .tln make 255 bytes, the usual limit for one name on Linux. A
    // temporary name formed by adding to this one would be too long to create.
    const QByteArray name = QByteArray(255 - 4, 'n') + ".tln";
    const QString path = OpenCopy(f, "classic.tln", name.constData());
    QVERIFY(!path.isEmpty());
    f.AddSingleAtTheExit();
    QVERIFY(f.files.Save());
    QVERIFY(f.dialogs.errors.isEmpty());
    QCOMPARE(AsVector(ReadBytes(path)), f.document.Store());
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList({QString::fromLatin1(name), "trellan.ini"}));
  }

  void AReadOnlyFileStaysReadOnlyWhenItsNameIsChosenAgain() {
    DocumentWithFiles& f = *fixture_;
    const QString path = OpenCopy(f, "classic.tln");
    const QByteArray name = QFile::encodeName(path);
    const QByteArray original = ReadBytes(path);
    // The user's own file in the user's own folder, with its write permission taken away; run
    // as root, the file and the saver are an ordinary user's (65534).
    if (geteuid() == 0) QCOMPARE(chown(name.constData(), 65534, 65534), 0);
    QCOMPARE(chmod(name.constData(), 0444), 0);
    // The folder lets the ordinary user create and rename files, so replacing the file by a rename
    // would work. Only the file's own mode says no, and the save has to respect it.
    QVERIFY(QFile(dir_->path())
                .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                QFileDevice::WriteOther | QFileDevice::ExeOther));
    f.AddSingleAtTheExit();
    const Snapshot changed = f.Take();
    f.dialogs.save_paths.push_back(path);
    {
      testing::AsOrdinaryUser user;
      if (!user.Holds()) QSKIP("cannot give up root's rights");
      QVERIFY(!f.files.Save());
    }
    // Save doesn't give up at once on a read-only file: it asks for a name, and choosing the same
    // one again is what brings the error.
    QCOMPARE(f.dialogs.proposed_names, QStringList({path}));
    QCOMPARE(f.dialogs.errors, QStringList({QStringLiteral("Access to %1 was denied.").arg(path)}));
    QCOMPARE(ReadBytes(path), original);
    struct stat info {};
    QCOMPARE(stat(name.constData(), &info), 0);
    QCOMPARE(info.st_mode & 07777, 0444u);
    QVERIFY(f.Take() == changed);
  }

  void SomeoneElsesFileKeepsItsOwnerGroupAndMode_data() {
    QTest::addColumn<bool>("as_root");
    QTest::newRow("a member of the file's group saves it") << false;
    QTest::newRow("root saves a user's file") << true;
  }
  void SomeoneElsesFileKeepsItsOwnerGroupAndMode() {
    QFETCH(bool, as_root);
    if (geteuid() != 0) QSKIP("making a second user and a shared group needs root");
    // Numbers no account on a test machine uses: A owns the file, B shares its group G.
    constexpr uid_t kOwner = 61001;
    constexpr uid_t kSaver = 61002;
    constexpr gid_t kShared = 61000;
    DocumentWithFiles& f = *fixture_;
    QDir().mkpath(TempPath("shared"));
    const QString path = OpenCopy(f, "classic.tln", "shared/game.tln");
    const QByteArray name = QFile::encodeName(path);
    // A group member needs the group's write bit to save; for root the mode leaves it out, so a
    // mode widened by the save would show.
    const mode_t mode = as_root ? 0640 : 0660;
    QCOMPARE(chown(name.constData(), kOwner, kShared), 0);
    QCOMPARE(chmod(name.constData(), mode), 0);
    QCOMPARE(chown(QFile::encodeName(TempPath("shared")).constData(), kOwner, kShared), 0);
    QCOMPARE(chmod(QFile::encodeName(TempPath("shared")).constData(), 0770), 0);
    // The temporary folder is private to its creator, so other users couldn't reach the shared
    // folder inside it without this.
    QCOMPARE(chmod(QFile::encodeName(dir_->path()).constData(), 0755), 0);
    f.AddSingleAtTheExit();
    {
      std::optional<testing::AsUser> user;
      // The saver's own group differs from the shared one, which is only supplementary. A newly
      // made file would thus carry the saver's owner, and the stat below would reveal it.
      if (!as_root) user.emplace(kSaver, kSaver, std::vector<gid_t>{kShared});
      QVERIFY(f.files.Save());
    }
    QVERIFY(f.dialogs.errors.isEmpty());
    struct stat info {};
    QCOMPARE(stat(name.constData(), &info), 0);
    QCOMPARE(info.st_uid, kOwner);
    QCOMPARE(info.st_gid, kShared);
    QCOMPARE(info.st_mode & 07777, mode);
    QCOMPARE(QDir(TempPath("shared")).entryList(QDir::Files | QDir::Hidden),
             QStringList({"game.tln"}));
    // Reading as the owner also shows that the owner can still get at the file after someone else
    // saved it.
    testing::AsUser owner(kOwner, kOwner);
    QCOMPARE(AsVector(ReadBytes(path)), f.document.Store());
  }

  void AnErrorBoxForAVeryLongPathFitsTheScreen_data() {
    QTest::addColumn<QString>("path");
    // Each round adds nine characters, so the loop stops after 667 rounds at 6003.
    QString folders;
    while (folders.size() < 6000) folders += QStringLiteral("/a folder");
    QTest::newRow("six thousand bytes of folders with spaces") << folders + "/game.tln";
    QTest::newRow("six thousand bytes without a break") << "/" + QString(6000, 'x') + ".tln";
  }
  void AnErrorBoxForAVeryLongPathFitsTheScreen() {
    QFETCH(QString, path);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QString shown;
    // ShowError blocks until the box is closed, so the checks are queued beforehand and run inside
    // the box's own event loop.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box != nullptr);
      // A failing check returns from the lambda early; without this guard the box would stay open
      // and the test would hang.
      auto close = qScopeGuard([box] { box->accept(); });
      QVERIFY2(box->frameGeometry().height() <= screen.height(),
               qPrintable(QString::number(box->frameGeometry().height())));
      QVERIFY2(box->frameGeometry().width() <= screen.width(),
               qPrintable(QString::number(box->frameGeometry().width())));
      shown = box->text();
    });
    WidgetFileDialogs().ShowError(FileErrorText(FileProblem::kAccessDenied, path));
    // The path is shortened in the middle: its first and last twenty characters must survive, with
    // an ellipsis (U+2026) between them.
    QVERIFY(shown.startsWith(QStringLiteral("Access to ") + path.left(20)));
    QVERIFY(shown.endsWith(path.right(20) + QStringLiteral(" was denied.")));
    QVERIFY(shown.contains(QChar(0x2026)));
  }

  void SavingThroughALinkWritesTheFileItPointsTo() {
    DocumentWithFiles& f = *fixture_;
    const QString target = TempPath("elsewhere/game.tln");
    QDir().mkpath(TempPath("elsewhere"));
    QFile::copy(Sample("classic.tln"), target);
    QFile(target).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QVERIFY(QFile::link(target, TempPath("link.tln")));
    QCOMPARE(f.files.OpenFile(TempPath("link.tln")), DocumentFiles::OpenResult::kOpened);
    f.AddSingleAtTheExit();
    QVERIFY(f.files.Save());
    // Had the save renamed a new file onto the link's name, the link would be gone and the target
    // would still hold the old layout.
    QCOMPARE(QFileInfo(TempPath("link.tln")).symLinkTarget(), target);
    QCOMPARE(AsVector(ReadBytes(target)), f.document.Store());
    // The permission bits stay the file's own.
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, 0600u);
    QCOMPARE(QDir(TempPath("elsewhere")).entryList(QDir::Files | QDir::Hidden),
             QStringList({"game.tln"}));
  }

  void SaveAsAfterTheFolderWentProposesTheNameInTheDocumentsFolder_data() {
    QTest::addColumn<QByteArray>("user_dirs");
    QTest::addColumn<QString>("folder");
    QTest::newRow("the documents folder the desktop names")
        << QByteArray("XDG_DOCUMENTS_DIR=\"$HOME/文档\"\n") << "home/文档";
    QTest::newRow("home when none is named") << QByteArray() << "home";
    QTest::newRow("home when the one named is not there")
        << QByteArray("XDG_DOCUMENTS_DIR=\"$HOME/gone\"\n") << "home";
  }
  void SaveAsAfterTheFolderWentProposesTheNameInTheDocumentsFolder() {
    QFETCH(QByteArray, user_dirs);
    QFETCH(QString, folder);
    const QStringList names = {"HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME"};
    QList<QByteArray> saved;
    // The values have to be read before UseXdgTreeBelow changes the environment.
    for (const QString& name : names) saved.append(qgetenv(name.toUtf8().constData()));
    auto restore = qScopeGuard([&] {
      for (int i = 0; i < names.size(); ++i) qputenv(names[i].toUtf8().constData(), saved[i]);
    });
    testing::UseXdgTreeBelow(TempPath("xdg"));
    // This folder exists in all three rows, so it is the entry in user-dirs.dirs that decides
    // whether it is proposed, not its mere presence.
    QDir().mkpath(TempPath("xdg/home/文档"));
    QDir().mkpath(TempPath("xdg/config"));
    if (!user_dirs.isEmpty()) WriteBytes(TempPath("xdg/config/user-dirs.dirs"), user_dirs);

    DocumentWithFiles& f = *fixture_;
    QDir().mkpath(TempPath("folder"));
    OpenCopy(f, "classic.tln", "folder/game.tln");
    QVERIFY(QDir(TempPath("folder")).removeRecursively());
    // The path's folder is gone, so Save turns to the Save As dialog. No choice is scripted there,
    // hence false; what counts is the name that was proposed.
    QVERIFY(!f.files.Save());
    QCOMPARE(f.dialogs.proposed_names,
             QStringList({TempPath("xdg/") + folder + QStringLiteral("/game.tln")}));
  }

  void TheFileAlreadyOpenIsKeptAsItStands() {
    DocumentWithFiles& f = *fixture_;
    const QString path = OpenCopy(f, "classic.tln");
    f.AddSingleAtTheExit();
    const Snapshot changed = f.Take();
    // The open counts as a success, but there is no prompt and no reload, so the unsaved block
    // survives.
    QCOMPARE(f.files.OpenFile(path), DocumentFiles::OpenResult::kOpened);
    QVERIFY(f.dialogs.prompts.isEmpty());
    QVERIFY(f.Take() == changed);
  }

  void TheOpenDialogOffersTheDocumentTypeThenEveryFile() {
    for (const char* name : {"a.tln", "b.txt", "no_extension"}) WriteBytes(TempPath(name), "x");
    const QString working_folder = QDir::currentPath();
    // The dialog is expected to start in the current folder, which makes the three files above the
    // ones it lists.
    QDir::setCurrent(dir_->path());
    auto restore = qScopeGuard([working_folder] { QDir::setCurrent(working_folder); });
    QTimer::singleShot(0, [] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog != nullptr);
      auto close = qScopeGuard([dialog] { dialog->reject(); });
      // This is the object name inside Qt's own file dialog; a native one has no such child.
      auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      QVERIFY(types != nullptr);
      QCOMPARE(types->itemText(0), QStringLiteral("Trellan工具文件 (*.tln)"));
      QCOMPARE(types->itemText(1), QStringLiteral("All Files (*.*)"));
      // The retry keeps the event loop running while the model loads and filters the folder.
      QTRY_COMPARE(ListedFiles(*dialog), QStringList({"a.tln"}));
      QTest::keyClick(types, Qt::Key_Down);
      QTRY_COMPARE(ListedFiles(*dialog), QStringList({"a.tln", "b.txt", "no_extension"}));
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      name->setText(QStringLiteral("no_extension"));
      QTest::keyClick(name, Qt::Key_Return);
      // The dialog has been accepted, so the guard must no longer reject it.
      close.dismiss();
    });
    QCOMPARE(WidgetFileDialogs().ChooseFileToOpen(), TempPath("no_extension"));
  }

  void OpenedAndSavedFilesLeadTheRecentList() {
    DocumentWithFiles& f = *fixture_;
    OpenCopy(f, "classic.tln", "one.tln");
    OpenCopy(f, "example.tln", "two.tln");
    f.dialogs.save_paths.push_back(TempPath("three.tln"));
    // The newest entry comes first, and a saved file counts just as an opened one does.
    QVERIFY(f.files.SaveAs());
    QCOMPARE(f.recent.Entries(),
             QStringList({TempPath("three.tln"), TempPath("two.tln"), TempPath("one.tln")}));
  }
};

}  // namespace trellan

// The macro sets up a QApplication, which the tests that show real dialogs need.
QTEST_MAIN(trellan::DocumentFilesTest)
#include "document_files_test.moc"
