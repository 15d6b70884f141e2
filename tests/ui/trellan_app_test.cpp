// Tests of the application: the command line, start-up, the file commands through their rules,
// the recent-file entries, dropped files and the save prompt on the way out.
#define QTEST_QPA_MOUSE_HANDLING
#include "ui/trellan_app.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <iostream>
#include <sstream>

#include "document/command_ids.h"
#include "document/command_router.h"
#include "support/test_picture.h"
#include "tests/ui/shell_fakes.h"
#include "tests/ui/ui_fixture.h"
#include "ui/about_box.h"
#include "ui/command_binder.h"
#include "ui/main_frame.h"
#include "ui/status_bar.h"
#include "ui/tool_bar.h"
#include "ui/trellan_win_view.h"

namespace trellan {

using Shell = CommandLineInfo::ShellCommand;

namespace {

// TRELLAN_SAMPLES_DIR is pasted to "/" at compile time, so the build has to define it as a string
// literal.
QString Sample(const QString& name) { return QStringLiteral(TRELLAN_SAMPLES_DIR "/") + name; }

// An unreadable file gives a marker text, not an empty array, so a missing file cannot pass for
// one that was written empty. Two unreadable files would compare equal, so a test that compares
// two files first checks one of them against known bytes.
QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// How a drop went: whether the enter and the drop were accepted, and the action taken.
struct DropOutcome {
  bool entered = false;
  bool dropped = false;
  Qt::DropAction action = Qt::IgnoreAction;
};

// Drags `paths` over `target` and drops them there from a source that offers `offered` and
// proposes its first action.
DropOutcome DropFiles(QWidget& target, const QStringList& paths,
                      Qt::DropActions offered = Qt::CopyAction) {
  // The events below only point at this object, so it has to live until both have been delivered.
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
  data.setUrls(urls);
  const QPoint at = target.rect().center();
  DropOutcome outcome;
  // Drag and drop events start out ignored, so isAccepted() turns true only when a handler took
  // the event.
  QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&target, &enter);
  outcome.entered = enter.isAccepted();
  // Sent even when the enter was refused, so that each flag shows what its own handler decided.
  QDropEvent drop(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&target, &drop);
  outcome.dropped = drop.isAccepted();
  outcome.action = drop.dropAction();
  return outcome;
}

}  // namespace

// Each test row gets a fresh folder and a fresh application from init(). The application is only
// constructed there; a test starts it itself with InitInstance(), because the arguments are part
// of what is tested. InitInstance() returning true means the program goes on to run; false means
// it ends, with ExitCode() telling why.
class TrellanAppTest : public QObject {
  Q_OBJECT

 private:
  // One application, its dialogs scripted, its files and desktop in a temporary folder.
  struct ScriptedApp {
    // The message sink holds `this`, so the object has to stay where it was made; f_ therefore
    // owns it through a pointer. `dialogs` is declared before `app`, so the pointer handed over
    // here refers to a finished object that also outlives the application.
    explicit ScriptedApp(const QString& dir)
        : app(AppSettings{dir + QStringLiteral("/config/trellan.ini"), &dialogs}) {
      app.Template().Host().SetMessageSink(
          [this](QWidget*, const QString& text) { messages << text; });
    }
    CMainFrame& Frame() { return app.Template().Frame(); }
    CTrellanWinDoc& Document() { return app.Template().Document(); }
    // The id has to be a command that owns an action, because the result is dereferenced.
    QAction& Action(int id) { return *Frame().Commands().Action(id); }
    // CommitPlacement() takes no position and works on the one just validated, so the order
    // matters. Afterwards the layout can be saved and counts as changed, which is what the save
    // and prompt tests need.
    void PlaceTarget() {
      Document().ValidatePlacement(2, 1);
      Document().CommitPlacement();
    }

    // Declared first and so destroyed last: the shared board parameters are put back once the
    // application is gone.
    testing::BoardParametersGuard guard;
    testing::ScriptedDialogs dialogs;
    CTrellanWinApp app;
    QStringList messages;
  };

  QString Path(const QString& relative) const { return dir_->filePath(relative); }
  // QFile::copy also copies the permissions, so the copy of a read-only sample would be read-only;
  // the second step makes it writable. It does not overwrite, so `name` has to be new in the
  // folder, and any subfolder in it has to exist already.
  QString Copy(const QString& sample, const QString& name) const {
    QFile::copy(Sample(sample), Path(name));
    QFile(Path(name)).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return Path(name);
  }

  // The folder is declared before the application, so it is also removed after it when the test
  // object goes.
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<ScriptedApp> f_;

 private slots:
  // The environment is redirected before the application is constructed, so that nothing it looks
  // up can resolve to the real user's folders. Assigning dir_ deletes the folder of the previous
  // row, which is why cleanup() has to wait for programs still working there.
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    testing::UseXdgTreeBelow(dir_->path());
    f_ = std::make_unique<ScriptedApp>(dir_->path());
  }
  // The application goes first, so that it can start no further tool while the wait runs.
  void cleanup() {
    f_.reset();
    testing::WaitForProgramsOn(dir_->path());
  }

  // The command travels as an int and is cast back in CommandLine(). An empty "unknown" column
  // means that no switch is to be reported, which also holds for switches that are recognised but
  // ignored, such as -dde.
  void CommandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("unknown");
    QTest::newRow("no argument starts an empty layout")
        << QStringList() << int(Shell::kFileNew) << ""
        << "";
    QTest::newRow("one path opens that file")
        << QStringList({"a.tln"}) << int(Shell::kFileOpen) << "a.tln"
        << "";
    QTest::newRow("a second path is ignored")
        << QStringList({"a.tln", "b.tln"}) << int(Shell::kFileOpen) << "a.tln"
        << "";
    QTest::newRow("-p prints the file")
        << QStringList({"-p", "a.tln"}) << int(Shell::kFilePrint) << "a.tln"
        << "";
    QTest::newRow("-pt skips printer, driver and port")
        << QStringList({"-pt", "a.tln", "printer", "driver", "port"}) << int(Shell::kFilePrintTo)
        << "a.tln"
        << "";
    QTest::newRow("-Unregister in any case")
        << QStringList({"-UNREGISTER"}) << int(Shell::kAppUnregister) << ""
        << "";
    QTest::newRow("the framework's other switches are ignored")
        << QStringList({"-dde", "a.tln"}) << int(Shell::kFileOpen) << "a.tln"
        << "";
    QTest::newRow("a leading slash starts a path, not a switch")
        << QStringList({"/p"}) << int(Shell::kFileOpen) << "/p"
        << "";
    // The first -- ends the switches, so -p becomes the file, and the second -- is merely a second
    // path, which is ignored.
    QTest::newRow("after -- every argument is a file")
        << QStringList({"--", "-p", "--"}) << int(Shell::kFileOpen) << "-p"
        << "";
    // Only the first unknown switch is kept: -bogus is recorded, a.tln still becomes the file, and
    // -other is dropped.
    QTest::newRow("an unknown switch is kept to be told")
        << QStringList({"-bogus", "a.tln", "-other"}) << int(Shell::kFileOpen) << "a.tln"
        << "-bogus";
  }
  void CommandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(int, command);
    QFETCH(QString, file);
    QFETCH(QString, unknown);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(ParseCommandLine(arguments),
             (CommandLineInfo{static_cast<Shell>(command), file, unknown}));
  }

  // Whether an argument with a dash is a switch depends on the disk: this test and the next pass
  // the same "-dash.tln", and only the file's presence tells the outcomes apart.
  void ANameThatBeginsWithADashOpensTheFileItNames() {
    const QString working_folder = QDir::currentPath();
    QDir::setCurrent(dir_->path());
    // QVERIFY and QCOMPARE return from the function when they fail, so a plain call at the end
    // would leave the later tests in the wrong folder.
    auto restore = qScopeGuard([working_folder] { QDir::setCurrent(working_folder); });
    Copy("classic.tln", "-dash.tln");
    QCOMPARE(ParseCommandLine({"-dash.tln"}),
             (CommandLineInfo{Shell::kFileOpen, QStringLiteral("-dash.tln"), {}}));
    QVERIFY(f_->app.InitInstance({"trellan", "-dash.tln"}));
    QCOMPARE(f_->Frame().windowTitle(), QStringLiteral("-dash.tln - Trellan工具"));
    QCOMPARE(f_->Document().HasTarget, 1);
  }

  void AnUnknownSwitchEndsTheProgramWithItsLine() {
    std::ostringstream err;
    std::streambuf* const saved = std::cerr.rdbuf(err.rdbuf());
    // Declared after `err` and so run before `err` is destroyed; otherwise std::cerr would be left
    // writing to a dead buffer.
    auto restore = qScopeGuard([saved] { std::cerr.rdbuf(saved); });
    QVERIFY(!f_->app.InitInstance({"trellan", "-dash.tln"}));
    // A wrong command line ends with 2 and a file that cannot be opened with 1. The message goes
    // to standard error, and no error dialog is shown.
    QCOMPARE(f_->app.ExitCode(), 2);
    QVERIFY(!f_->Frame().isVisible());
    QCOMPARE(err.str(),
             "trellan: unknown option '-dash.tln', and no file of that name (a file whose name "
             "begins with '-' opens after --); trellan --help lists the options\n");
    QVERIFY(f_->dialogs.errors.isEmpty());
  }

  void StartingWithoutAFileShowsAnEmptyLayoutAndRegisters() {
    // Cleared beforehand so that the 1 expected below can only come from the start itself. The
    // guard in ScriptedApp restores the value.
    ContinuousMove = 0;
    QVERIFY(f_->app.InitInstance({"trellan"}));
    QVERIFY(f_->Frame().isVisible());
    QCOMPARE(f_->Frame().windowTitle(), QStringLiteral("Untitled - Trellan工具"));
    QCOMPARE(f_->Document().Mode, EditMode);
    QCOMPARE(f_->Document().HasTarget, 0);
    QCOMPARE(int(ContinuousMove), 1);
    QVERIFY(f_->Action(ID_CONTINUOUS_MOVE).isChecked());
    QVERIFY(f_->Frame().acceptDrops());
    QVERIFY(ReadBytes(Path("data/applications/trellan.desktop")).contains("MimeType="));
    QVERIFY(ReadBytes(Path("data/mime/packages/trellan.xml")).contains("*.tln"));
  }

  void APipeAmongTheMimePackagesDoesNotHoldTheWindow() {
    // Opening a named pipe for reading blocks until a writer comes, so a tool that reads this
    // folder gets stuck on it. The pipe has to be there before InitInstance(), which starts the
    // refresh.
    const QString pipe = Path("data/mime/packages/blocker.xml");
    QVERIFY(testing::MakePipe(pipe));
    QVERIFY(f_->app.InitInstance({"trellan"}));
    QVERIFY(QTest::qWaitForWindowExposed(&f_->Frame()));
    // The refresh of the MIME database still waits on the pipe, and the window answers.
    bool answered = false;
    // The timer fires only if the event loop runs, so `answered` shows that the window is still
    // served.
    QTimer::singleShot(0, [&answered] { answered = true; });
    QTRY_VERIFY(answered);
    // Proves that a tool really was waiting, and by opening the writing end for a moment lets it
    // go on. It comes last because the checks above need the tool still stuck, and cleanup() needs
    // it to finish.
    QVERIFY(testing::WaitForPipeReader(pipe));
  }

  void TheFrameHasAFixedOuterSizeAndShowsTheWholeBoard() {
    QVERIFY(f_->app.InitInstance({"trellan"}));
    CMainFrame& frame = f_->Frame();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QCOMPARE(frame.frameGeometry().size(), QSize(250, 400));
    QCOMPARE(frame.minimumSize(), frame.maximumSize());
    QVERIFY(!frame.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(frame.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    // The board's area in frame coordinates. QRect::bottom() is the last row inside, so with the
    // view at y = 60 it is 60 + 290 - 1 = 349, and a status bar starting at 350 passes the strict
    // comparison below.
    const QRect board(frame.View().mapTo(&frame, QPoint(0, 0)), QSize(230, 290));
    QVERIFY(frame.rect().contains(board));
    QVERIFY(board.bottom() < frame.Status().geometry().top());
  }

  void StartingWithAFileOpensIt() {
    QVERIFY(f_->app.InitInstance({"trellan", Sample("classic.tln")}));
    QVERIFY(f_->Frame().isVisible());
    QCOMPARE(f_->Frame().windowTitle(), QStringLiteral("classic.tln - Trellan工具"));
    QCOMPARE(f_->Document().HasTarget, 1);
    QCOMPARE(f_->app.Recent().Entries(), QStringList({Sample("classic.tln")}));
  }

  // A "%1" in the expected error stands for the full path of the file, which the rows cannot know:
  // Qt Test builds them before init() makes the folder.
  void AFileThatCannotBeOpenedAtStartEndsTheProgram_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    QTest::newRow("a file too short") << QStringList({"short.tln"}) << "Unexpected file format.";
    QTest::newRow("no such file") << QStringList({"gone.tln"}) << "%1 was not found.";
    QTest::newRow("printing no such file")
        << QStringList({"-p", "gone.tln"}) << "%1 was not found.";
  }
  void AFileThatCannotBeOpenedAtStartEndsTheProgram() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    // Five bytes, against the nine of the complete file that SaveRunsOnlyWhileATargetIsPlaced()
    // expects.
    QFile short_file(Path("short.tln"));
    QVERIFY(short_file.open(QIODevice::WriteOnly));
    short_file.write(QByteArray::fromHex("0405020501"));
    short_file.close();
    // Turns the bare names of the row into paths in this row's folder and leaves switches such as
    // -p alone.
    for (QString& argument : arguments) {
      if (argument.endsWith(".tln")) argument = Path(argument);
    }
    QVERIFY(!f_->app.InitInstance(QStringList({"trellan"}) + arguments));
    QCOMPARE(f_->app.ExitCode(), 1);
    QVERIFY(!f_->Frame().isVisible());
    // arg() on a text without a place marker logs a warning, so it is applied only where there is
    // one.
    QCOMPARE(f_->dialogs.errors,
             QStringList({error.contains("%1") ? error.arg(arguments.last()) : error}));
    // A start that fails must end before the desktop registration.
    QVERIFY(!QFile::exists(Path("data/applications/trellan.desktop")));
  }

  void PrintingOpensTheFileOutOfSightAndEnds() {
    // The false result alone does not mean failure: the exit code 0 and the loaded target show
    // that the work was done without a window.
    QVERIFY(!f_->app.InitInstance({"trellan", "-pt", Sample("classic.tln"), "lp0", "drv", "p"}));
    QCOMPARE(f_->app.ExitCode(), 0);
    QVERIFY(!f_->Frame().isVisible());
    QCOMPARE(f_->Document().HasTarget, 1);
    QVERIFY(f_->dialogs.errors.isEmpty());
  }

  void UnregisterRemovesTheDesktopFilesAndEnds() {
    QVERIFY(f_->app.InitInstance({"trellan"}));
    QVERIFY(QFile::exists(Path("data/applications/trellan.desktop")));
    // Plays a second run of the program on the same settings and data folders, so it finds what
    // the first run registered.
    ScriptedApp second(dir_->path());
    QVERIFY(!second.app.InitInstance({"trellan", "-unregister"}));
    QCOMPARE(second.app.ExitCode(), 0);
    QVERIFY(!second.Frame().isVisible());
    QVERIFY(!QFile::exists(Path("data/applications/trellan.desktop")));
    QVERIFY(!QFile::exists(Path("data/mime/packages/trellan.xml")));
  }

  void SaveRunsOnlyWhileATargetIsPlaced() {
    QVERIFY(f_->app.InitInstance({"trellan"}));
    CommandRouter& router = f_->app.Template().Router();
    f_->dialogs.save_paths = {Path("mine.tln"), Path("again.tln")};
    QVERIFY(!router.Run(ID_FILE_SAVE));
    QVERIFY(!router.Run(ID_FILE_SAVE_AS));
    // No name was proposed, so the refused commands never reached the save dialog and both
    // scripted paths are still there for the calls below.
    QVERIFY(f_->dialogs.proposed_names.isEmpty());

    f_->PlaceTarget();
    QVERIFY(router.Run(ID_FILE_SAVE));
    QCOMPARE(f_->Frame().windowTitle(), QStringLiteral("mine.tln - Trellan工具"));
    QCOMPARE(ReadBytes(Path("mine.tln")), QByteArray::fromHex("0405020500"
                                                              "01020203"));
    QVERIFY(router.Run(ID_FILE_SAVE_AS));
    // The untitled layout had no file, so Save asked with "Untitled.tln"; Save As then proposed
    // the path that Save had just given the document.
    QCOMPARE(f_->dialogs.proposed_names, QStringList({"Untitled.tln", Path("mine.tln")}));
    QCOMPARE(ReadBytes(Path("again.tln")), ReadBytes(Path("mine.tln")));
  }

  void RecentFilesInTheMenuAndAFileThatIsGone() {
    QVERIFY(f_->app.InitInstance({"trellan"}));
    QMenu& game = f_->Frame().GameMenu();
    QAction& first = f_->Action(ID_FILE_MRU_FILE1);
    // A QMenu sends this signal before it opens. Emitting it by hand brings the entries up to date
    // without popping up the menu.
    emit game.aboutToShow();
    QCOMPARE(first.text(), QStringLiteral("Recent File"));
    QVERIFY(!first.isEnabled());

    const QString one = Copy("classic.tln", "one.tln");
    const QString two = Copy("example.tln", "two.tln");
    QCOMPARE(f_->app.Files().OpenFile(one), DocumentFiles::OpenResult::kOpened);
    QCOMPARE(f_->app.Files().OpenFile(two), DocumentFiles::OpenResult::kOpened);
    emit game.aboutToShow();
    const QList<QAction*> items = game.actions();
    // The entries follow the first one in the menu, so its position locates the rest. The
    // separator at +2 shows that two files take up exactly two entries.
    const qsizetype at = items.indexOf(&first);
    QCOMPARE(first.text(), RecentFiles::MenuText(0, two));
    QCOMPARE(items[at + 1]->text(), RecentFiles::MenuText(1, one));
    QVERIFY(items[at + 2]->isSeparator());
    QVERIFY(first.isEnabled());

    QFile::remove(one);
    // The failed open reports the path, drops the entry and leaves two.tln on show.
    items[at + 1]->trigger();
    QCOMPARE(f_->dialogs.errors, QStringList({QStringLiteral("%1 was not found.").arg(one)}));
    QCOMPARE(f_->app.Recent().Entries(), QStringList({two}));
    QCOMPARE(f_->Frame().windowTitle(), QStringLiteral("two.tln - Trellan工具"));
  }

  void DroppedFilesOpenOneAfterTheOther() {
    QVERIFY(f_->app.InitInstance({"trellan"}));
    // Makes the untitled layout a changed one, so the first dropped file has to ask before
    // replacing it.
    f_->PlaceTarget();
    const QString one = Copy("classic.tln", "one.tln");
    const QString two = Copy("example.tln", "two.tln");
    // One answer is enough: No discards the untitled layout, and one.tln is unchanged when two.tln
    // replaces it.
    f_->dialogs.answers = {FileDialogs::Answer::kNo};
    const DropOutcome outcome = DropFiles(f_->Frame(), {one, two});
    QVERIFY(outcome.entered && outcome.dropped);
    // The files may open after the drop event has returned, so the check retries while events run.
    // The newest entry comes first, which shows that one.tln was opened before two.tln.
    QTRY_COMPARE(f_->app.Recent().Entries(), QStringList({two, one}));
    QCOMPARE(f_->dialogs.prompts, QStringList({"Save changes to Untitled?"}));
    QCOMPARE(f_->Frame().windowTitle(), QStringLiteral("two.tln - Trellan工具"));
  }

  // The program only reads a dropped file; a source told "moved" would delete it.
  void ADropIsTakenAsACopyOrNotAtAll_data() {
    QTest::addColumn<int>("offered");
    QTest::addColumn<bool>("taken");
    QTest::newRow("move proposed, copy and link offered")
        << int(Qt::MoveAction | Qt::CopyAction | Qt::LinkAction) << true;
    QTest::newRow("link proposed, copy offered") << int(Qt::LinkAction | Qt::CopyAction) << true;
    QTest::newRow("only a move offered") << int(Qt::MoveAction) << false;
  }
  void ADropIsTakenAsACopyOrNotAtAll() {
    QFETCH(int, offered);
    QFETCH(bool, taken);
    QVERIFY(f_->app.InitInstance({"trellan"}));
    const QString one = Copy("classic.tln", "one.tln");
    const DropOutcome outcome =
        DropFiles(f_->Frame(), {one}, static_cast<Qt::DropActions>(offered));
    QCOMPARE(outcome.entered, taken);
    QCOMPARE(outcome.dropped, taken);
    if (taken) {
      QCOMPARE(outcome.action, Qt::CopyAction);
      QTRY_COMPARE(f_->Frame().windowTitle(), QStringLiteral("one.tln - Trellan工具"));
    } else {
      // Gives an open that was wrongly queued by the refused drop time to run before the title is
      // checked.
      QTest::qWait(20);
      QCOMPARE(f_->Frame().windowTitle(), QStringLiteral("Untitled - Trellan工具"));
    }
    QVERIFY(QFile::exists(one));
  }

  void LongRecentEntriesFitTheWindowWithTheirWholePathsAsPrompts() {
    QVERIFY(f_->app.InitInstance({"trellan"}));
    QVERIFY(QDir().mkpath(Path("a folder of puzzles with a long name/and one more")));
    // Opened in this order, so the last path becomes entry 1. The three cover a long folder, a
    // name in wide characters and a long name.
    const QStringList paths = {
        Copy("classic.tln", "a folder of puzzles with a long name/and one more/a.tln"),
        Copy("example.tln", QStringLiteral("横刀立马的变化与组合布局之一二三四五六.tln")),
        Copy("classic.tln", "a layout whose name alone is longer than the menu.tln")};
    for (const QString& path : paths) {
      QCOMPARE(f_->app.Files().OpenFile(path), DocumentFiles::OpenResult::kOpened);
    }
    QMenu& game = f_->Frame().GameMenu();
    emit game.aboutToShow();
    QVERIFY2(game.sizeHint().width() <= f_->Frame().width(),
             qPrintable(QString::number(game.sizeHint().width())));
    const QList<QAction*> items = game.actions();
    const qsizetype at = items.indexOf(&f_->Action(ID_FILE_MRU_FILE1));
    // Newest first, each shortened with "…", its name's start and end kept where the name is
    // what did not fit.
    const QStringList starts = {"&1 a layout", "&2 横刀立马", "&3 "};
    const QStringList ends = {"menu.tln", "五六.tln", "/a.tln"};
    for (int i = 0; i < 3; ++i) {
      const QAction& entry = *items[at + i];
      // Entry 1 (i = 0) belongs to paths[2] and entry 3 (i = 2) to paths[0].
      const QString path = paths[2 - i];
      QCOMPARE(entry.statusTip(), path);
      QVERIFY2(entry.text().contains(QStringLiteral("…")), qPrintable(entry.text()));
      // The limit does not count the three characters of the "&1 " prefix.
      QVERIFY2(entry.text().size() - 3 <= RecentFiles::kMenuTextLength, qPrintable(entry.text()));
      QVERIFY2(entry.text().startsWith(starts[i]), qPrintable(entry.text()));
      QVERIFY2(entry.text().endsWith(ends[i]), qPrintable(entry.text()));
    }
  }

  void LeavingAsksToSaveAChangedLayout_data() {
    QTest::addColumn<bool>("by_escape");
    QTest::newRow("Esc") << true;
    QTest::newRow("the window's close box") << false;
  }
  void LeavingAsksToSaveAChangedLayout() {
    QFETCH(bool, by_escape);
    QVERIFY(f_->app.InitInstance({"trellan"}));
    QApplication::setActiveWindow(&f_->Frame());
    QVERIFY(QTest::qWaitForWindowActive(&f_->Frame()));
    // Both ways of leaving have to follow the same rules, so the steps below are written once.
    auto leave = [&] {
      if (by_escape) {
        QTest::keyClick(&f_->Frame(), Qt::Key_Escape);
      } else {
        f_->Frame().close();
      }
    };
    leave();
    QVERIFY(!f_->Frame().isVisible());
    QVERIFY(f_->dialogs.prompts.isEmpty());

    // Closing only hid the frame, so the same application can be shown again for the second half.
    f_->Frame().show();
    QApplication::setActiveWindow(&f_->Frame());
    QVERIFY(QTest::qWaitForWindowActive(&f_->Frame()));
    f_->PlaceTarget();
    // Used up in order: Cancel keeps the window open after the first attempt, and No lets the
    // second one close it without saving.
    f_->dialogs.answers = {FileDialogs::Answer::kCancel, FileDialogs::Answer::kNo};
    leave();
    QCOMPARE(f_->dialogs.prompts, QStringList({"Save changes to Untitled?"}));
    QVERIFY(f_->Frame().isVisible());
    leave();
    QCOMPARE(f_->dialogs.prompts.size(), 2);
    QVERIFY(!f_->Frame().isVisible());
  }

  void TheCloseBoxStopsADemonstrationThenAsksToSave() {
    QVERIFY(f_->app.InitInstance({"trellan", Copy("example.tln", "example.tln")}));
    QApplication::setActiveWindow(&f_->Frame());
    QVERIFY(QTest::qWaitForWindowActive(&f_->Frame()));
    QTest::keyClick(&f_->Frame(), Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(f_->Document().Mode, SolutionMode);
    f_->dialogs.answers = {FileDialogs::Answer::kCancel};
    // Queued before F8 is pressed, so that the close arrives while the demonstration is running
    // and handling events. It goes through the native window, as a click on the close box does.
    QTimer::singleShot(0, [this] { f_->Frame().windowHandle()->close(); });
    QTest::keyClick(&f_->Frame(), Qt::Key_F8);
    // The key click returns once the demonstration has ended, with the step index at 0. The save
    // question is still to come and needs the event loop that QTRY_COMPARE runs.
    QCOMPARE(f_->Document().StepIndex, 0);
    QVERIFY(f_->dialogs.prompts.isEmpty());
    // The demonstration changed the layout on show, so the close asks first; Cancel keeps it.
    QTRY_COMPARE(f_->dialogs.prompts, QStringList({"Save changes to example.tln?"}));
    QVERIFY(f_->Frame().isVisible());
  }

  void TheAboutCommandShowsTheAboutBox() {
    QVERIFY(f_->app.InitInstance({"trellan"}));
    QString caption;
    // Run() below does not return while the modal box is open, so the code that reads and closes
    // the box has to be queued first. If another window is modal, the caption stays empty and the
    // comparison fails.
    QTimer::singleShot(0, [&caption] {
      if (auto* box = qobject_cast<AboutBox*>(QApplication::activeModalWidget())) {
        caption = box->windowTitle();
        QTest::keyClick(&box->OkButton(), Qt::Key_Return);
      }
    });
    QVERIFY(f_->app.Template().Router().Run(ID_APP_ABOUT));
    QCOMPARE(caption, QStringLiteral("关于Trellan工具"));
  }

  void TheViewMenuShowsAndHidesTheBars_data() {
    QTest::addColumn<int>("id");
    QTest::newRow("toolbar") << ID_VIEW_TOOLBAR;
    QTest::newRow("status bar") << ID_VIEW_STATUS_BAR;
  }
  void TheViewMenuShowsAndHidesTheBars() {
    QFETCH(int, id);
    QVERIFY(f_->app.InitInstance({"trellan"}));
    // The two bars have different types, so one side is cast to give the conditional a common
    // pointer type.
    QWidget* bar =
        id == ID_VIEW_TOOLBAR ? static_cast<QWidget*>(&f_->Frame().Bar()) : &f_->Frame().Status();
    const QSize frame_size = f_->Frame().size();
    QVERIFY(f_->Action(id).isChecked());
    f_->Action(id).trigger();
    QVERIFY(bar->isHidden());
    QVERIFY(!f_->Action(id).isChecked());
    // The frame has a fixed size, so hiding a bar must not shrink it.
    QCOMPARE(f_->Frame().size(), frame_size);
    f_->Action(id).trigger();
    QVERIFY(!bar->isHidden());
    QVERIFY(f_->Action(id).isChecked());
  }
};

}  // namespace trellan

// The class with Q_OBJECT lives in a .cpp file, so its generated moc code has to be included here
// after the class.
QTEST_MAIN(trellan::TrellanAppTest)
#include "trellan_app_test.moc"
