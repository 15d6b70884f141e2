// Checks of the main window on a real X server, with or without a window manager (run by
// scripts/check-frame): its outer size and the whole board in view, the status panes inside
// the window, a demonstration that answers the manager's ping and stops on Esc or the close
// box and is not left by an Esc just after its end, Esc reaching the progress dialog of a
// solve, the keyboard at start and back after every dialog, the menus under the real pointer
// and keys (F10, a lone Alt) and on the screen, the toolbar's context menu, and a result box
// wide enough for its caption.
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "document/command_ids.h"
#include "document/command_router.h"
#include "tests/ui/shell_fakes.h"
#include "tests/ui/ui_fixture.h"
#include "tests/ui/x11_probe.h"
#include "ui/command_binder.h"
#include "ui/document_files.h"
#include "ui/menu_bar.h"
#include "ui/message_box.h"
#include "ui/progress_dialog.h"
#include "ui/status_bar.h"
#include "ui/tool_bar.h"
#include "ui/trellan_app.h"
#include "ui/trellan_win_view.h"

namespace trellan::testing {
namespace {

constexpr QSize kOuterSize(250, 400);
constexpr int kBoardHeight = 290;

// Brings the program to a solved example: a solution of 23 positions at step 0.
bool SolveExample(Program& program) {
  if (!LoadSample(program, QStringLiteral("example.tln"))) return false;
  QTest::keyClick(&program.Frame(), Qt::Key_F, Qt::ControlModifier);
  return program.Document().Mode == SolutionMode && program.Document().SolutionPath.Count() > 10;
}

// The dialogs whose end gives the keyboard back to the main window.
enum class Dialog { kNone, kAbout, kMessage, kOpen };

// Calls `step` every 10 ms while the program runs a command.
class Ticker {
 public:
  explicit Ticker(std::function<void()> step) {
    QObject::connect(&timer_, &QTimer::timeout, std::move(step));
    timer_.start(10);
  }

 private:
  QTimer timer_;
};

}  // namespace

class FrameWmTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY2(probe_.IsOpen(), "no X display");
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    qInfo("%s", probe_.HasWindowManager() ? "with a window manager" : "without a window manager");
  }

  void TheWindowKeepsItsSizeAndShowsTheWholeBoard() {
    Program program;
    CMainFrame& frame = program.Frame();
    const unsigned long window = frame.winId();
    // A manager's frame arrives after the window is shown, and the window refits to it.
    if (probe_.HasWindowManager()) {
      QTRY_VERIFY(frame.frameGeometry().size() != frame.size());
      const QStringList actions = probe_.AllowedActions(window);
      QVERIFY2(actions.contains(QStringLiteral("_NET_WM_ACTION_CLOSE")),
               qPrintable(actions.join(' ')));
      for (const char* refused : {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ",
                                  "_NET_WM_ACTION_MAXIMIZE_VERT"}) {
        QVERIFY2(!actions.contains(QString::fromLatin1(refused)), refused);
      }
    }
    QTRY_COMPARE(probe_.OuterSize(window).width(), kOuterSize.width());
    const QSize decoration = frame.frameGeometry().size() - frame.size();
    const int needed = decoration.height() + frame.Menus().height() + frame.Bar().height() +
                       kBoardHeight + frame.Status().height();
    QTRY_COMPARE(probe_.OuterSize(window).height(), std::max(kOuterSize.height(), needed));
    qInfo("outer %dx%d, decoration %dx%d, menu rows %d px, toolbar %d px, status bar %d px",
          probe_.OuterSize(window).width(), probe_.OuterSize(window).height(), decoration.width(),
          decoration.height(), frame.Menus().height(), frame.Bar().height(),
          frame.Status().height());
    QCOMPARE(frame.minimumSize(), frame.maximumSize());

    // Every menu title, the toolbar, the board with its frame and exit, and the status bar are
    // inside the window, one below the other.
    const QRect client(QPoint(0, 0), frame.size());
    MenuBar& menus = frame.Menus();
    for (int i = 0; i < menus.Count(); ++i) {
      QVERIFY(client.contains(menus.TitleRect(i).translated(menus.pos())));
    }
    QWidget& view = program.View();
    QVERIFY(view.height() >= kBoardHeight);
    QVERIFY(frame.Bar().geometry().bottom() < view.geometry().top());
    QVERIFY(view.geometry().bottom() < frame.Status().geometry().top());
    QCOMPARE(frame.Status().geometry().bottom(), client.bottom());
    for (int i = 1; i <= StatusBar::kTimePaneIndex; ++i) {
      QLabel& pane = frame.Status().Pane(i);
      QVERIFY2(client.contains(QRect(pane.mapTo(&frame, QPoint(0, 0)), pane.size())),
               qPrintable(QString::number(i)));
    }
    // What the X server shows: the bottom band of the board's frame is there, black, on both
    // sides of the exit.
    QTest::qWait(200);
    const QImage shot = frame.screen()->grabWindow(window).toImage();
    for (const QPoint at : {QPoint(15, 281), QPoint(200, 281), QPoint(10, 288), QPoint(228, 288)}) {
      const QPoint in_frame = view.mapTo(&frame, at);
      QVERIFY2(shot.rect().contains(in_frame), "the board's bottom lies outside the window");
      QCOMPARE(QColor(shot.pixel(in_frame)), QColor(Qt::black));
    }
  }

  void AltAndALetterOpensTheMenuBelowItsTitleInsideTheWindow_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("keys");
    QTest::newRow("Alt+G 游戏") << 0 << "alt+g";
    QTest::newRow("Alt+V 查看, on the second row") << 4 << "alt+v";
    QTest::newRow("Alt+H 帮助, on the second row") << 5 << "alt+h";
  }
  void AltAndALetterOpensTheMenuBelowItsTitleInsideTheWindow() {
    QFETCH(int, index);
    QFETCH(QString, keys);
    Program program;
    QTRY_COMPARE(QGuiApplication::focusWindow(), program.Frame().windowHandle());
    MenuBar& bar = program.Frame().Menus();
    probe_.PressKey(qPrintable(keys));
    QMenu& menu = *bar.Menu(index);
    QTRY_VERIFY(menu.isVisible());
    QTest::qWait(100);
    const QRect title(bar.mapToGlobal(bar.TitleRect(index).topLeft()), bar.TitleRect(index).size());
    const QRect window(program.Frame().mapToGlobal(QPoint(0, 0)), program.Frame().size());
    const QRect popup = menu.geometry();
    QCOMPARE(popup.top(), title.bottom() + 1);
    QVERIFY(popup.left() >= window.left() && popup.right() <= window.right());
    QVERIFY(popup.left() <= title.right() && popup.right() >= title.left());
    probe_.PressKey("Escape");
    QTRY_VERIFY(!menu.isVisible());
    QVERIFY(program.Frame().isVisible());
  }

  void TheDemoAnswersThePingAndStopsOnEsc() {
    Program program;
    QVERIFY(SolveExample(program));
    const int last = program.Document().SolutionPath.Count() - 1;
    const unsigned long window = program.Frame().winId();
    const unsigned long serial = 4242;
    QElapsedTimer since_ping;
    bool answered = false;
    int step_at_esc = -1;
    QElapsedTimer since_step;
    int seen_step = -1;
    Ticker ticker([&] {
      const int step = program.Document().StepIndex;
      if (step != seen_step) {
        if (seen_step >= 0) qInfo("step %d held for %lld ms", seen_step, since_step.elapsed());
        since_step.start();
        seen_step = step;
      }
      if (step >= 1 && !since_ping.isValid()) {
        probe_.SendPing(window, serial);
        since_ping.start();
      } else if (since_ping.isValid() && step_at_esc < 0 && probe_.PingAnswered(serial)) {
        answered = true;
        qInfo("ping answered after %lld ms during the demonstration", since_ping.elapsed());
        step_at_esc = step;
        probe_.PressKey("Escape");
      }
    });
    QTest::keyClick(&program.Frame(), Qt::Key_F8);
    QVERIFY(answered);
    // Esc ends the pause it falls into, or at the latest the next one.
    QVERIFY(program.Document().StepIndex >= step_at_esc);
    QVERIFY(program.Document().StepIndex <= step_at_esc + 1);
    QVERIFY(program.Document().StepIndex < last);
    QCoreApplication::processEvents();
    QVERIFY(program.Frame().isVisible());
  }

  // A real key, pressed as the demonstration ends, reaches the program just after it.
  void AnEscAsTheDemoEndsIsNotExit() {
    Program program;
    QVERIFY(SolveExample(program));
    // From the last but one step: two positions, 1.4 s.
    QTest::keyClick(&program.Frame(), Qt::Key_End);
    QTest::keyClick(&program.Frame(), Qt::Key_PageUp);
    QTest::keyClick(&program.Frame(), Qt::Key_F8);
    probe_.PressKey("Escape");
    QTest::qWait(300);
    QVERIFY(program.Frame().isVisible());
    // Later, Esc is Exit again.
    QTest::qWait(400);
    probe_.PressKey("Escape");
    QTRY_VERIFY(!program.Frame().isVisible());
  }

  void TheCloseBoxStopsTheDemoAndThenClosesTheWindow() {
    Program program;
    QVERIFY(SolveExample(program));
    const int last = program.Document().SolutionPath.Count() - 1;
    bool asked = false;
    Ticker ticker([&] {
      if (!asked && program.Document().StepIndex >= 1) {
        probe_.SendDeleteWindow(program.Frame().winId());
        asked = true;
      }
    });
    QTest::keyClick(&program.Frame(), Qt::Key_F8);
    QVERIFY(asked);
    QVERIFY(program.Document().StepIndex < last);
    QTRY_VERIFY(!program.Frame().isVisible());
  }

  // A solve pumps events at its reports and polls for a cancel; here the test is the solver.
  void EscReachesTheProgressDialogAndTheFrameGetsTheKeysBack() {
    Program program;
    QWindow* frame_window = program.Frame().windowHandle();
    QTRY_COMPARE(QGuiApplication::focusWindow(), frame_window);
    ProgressDialog dialog(&program.Frame());
    dialog.Open();
    QElapsedTimer since_open;
    since_open.start();
    bool had_focus = false;
    bool pressed = false;
    bool cancelled = false;
    while (!cancelled && since_open.elapsed() < 5000) {
      QTest::qWait(10);
      cancelled = dialog.PollCancel();
      if (pressed) continue;
      had_focus = QGuiApplication::focusWindow() == dialog.windowHandle();
      // The focus comes with an event from the server; it is given a second to arrive.
      if (!had_focus && since_open.elapsed() < 1000) continue;
      probe_.PressKey("Escape");
      pressed = true;
    }
    QVERIFY(had_focus);
    QVERIFY(cancelled);
    dialog.Close();
    QTRY_COMPARE(QGuiApplication::focusWindow(), frame_window);
    // The frame's keys work again: M enters move mode.
    program.SetLayout({"TT..", "TT.."});
    probe_.PressKey("m");
    QTRY_COMPARE(program.Document().Mode, MoveMode);
  }

  // A first-row menu opens over the second row of titles; its items keep the real pointer.
  void APressOnAFirstRowTitleReleasedOnItsFirstItemRunsIt_data() { AddFirstRowMenuRows(); }
  void APressOnAFirstRowTitleReleasedOnItsFirstItemRunsIt() {
    QFETCH(int, index);
    QFETCH(int, id);
    Program program;
    int runs = 0;
    program.Router().SetHandler(CommandLevel::kView, id, {[&runs] { ++runs; }, {}});
    MenuBar& bar = program.Frame().Menus();
    const QPoint title = bar.mapToGlobal(bar.TitleRect(index).center());
    probe_.MovePointer(title);
    probe_.PressButton(1);
    bool held = true;
    // A failed check must not leave the button down for the checks after it.
    const auto release = qScopeGuard([&] {
      if (held) probe_.ReleaseButton(1);
    });
    QMenu& menu = *bar.Menu(index);
    QTRY_VERIFY(menu.isVisible());
    QTest::qWait(100);
    QAction* first = menu.actions().first();
    const int item_top = menu.mapToGlobal(menu.actionGeometry(first).topLeft()).y();
    const QRect second_row(bar.mapToGlobal(bar.TitleRect(4).topLeft()), bar.TitleRect(4).size());
    QVERIFY2(item_top < second_row.bottom(), "the menu lies below the second row");
    // Straight down from the title into the item's top pixels.
    for (int y = title.y(); y < item_top; y += 3) probe_.MovePointer({title.x(), y});
    probe_.MovePointer({title.x(), item_top});
    QTRY_COMPARE(menu.activeAction(), first);
    QCOMPARE(bar.OpenIndex(), index);
    probe_.ReleaseButton(1);
    held = false;
    QTRY_COMPARE(runs, 1);
    QTRY_VERIFY(!menu.isVisible());
  }

  void AGreyedActiveItemIsDrawnOnTheHighlight() {
    Program program;
    MenuBar& bar = program.Frame().Menus();
    QTRY_COMPARE(QGuiApplication::focusWindow(), program.Frame().windowHandle());
    probe_.PressKey("alt+m");
    QMenu& move = *bar.Menu(2);
    QTRY_VERIFY(move.isVisible());
    QTest::qWait(200);
    QAction& first = *program.Frame().Commands().Action(ID_MOVE_MODE);
    QVERIFY(!first.isEnabled());
    QCOMPARE(move.activeAction(), &first);
    const QRect row(move.mapToGlobal(move.actionGeometry(&first).topLeft()),
                    move.actionGeometry(&first).size());
    const QImage shot = program.Frame()
                            .screen()
                            ->grabWindow(0, row.x(), row.y(), row.width(), row.height())
                            .toImage();
    const QRgb highlight = move.palette().color(QPalette::Active, QPalette::Highlight).rgb();
    int on_highlight = 0;
    for (int y = 0; y < shot.height(); ++y) {
      for (int x = 0; x < shot.width(); ++x) on_highlight += shot.pixel(x, y) == highlight ? 1 : 0;
    }
    QVERIFY2(on_highlight > row.width() * row.height() / 2, "the cursor row is not highlighted");
    probe_.PressKey("Escape");
    QTRY_VERIFY(!move.isVisible());
  }

  void AMenuOfAWindowAtTheScreensEdgeStaysOnTheScreen() {
    Program program;
    CMainFrame& frame = program.Frame();
    const QRect screen = frame.screen()->availableGeometry();
    frame.move(screen.right() - frame.width() / 2, screen.top() + 40);
    QTRY_VERIFY(frame.geometry().right() > screen.right());
    QTRY_COMPARE(QGuiApplication::focusWindow(), frame.windowHandle());
    probe_.PressKey("alt+s");
    MenuBar& bar = frame.Menus();
    QMenu& solve = *bar.Menu(3);
    QTRY_VERIFY(solve.isVisible());
    QTest::qWait(100);
    const QRect title(bar.mapToGlobal(bar.TitleRect(3).topLeft()), bar.TitleRect(3).size());
    QCOMPARE(solve.geometry().top(), title.bottom() + 1);
    QVERIFY2(
        screen.contains(solve.geometry()),
        qPrintable(
            QStringLiteral("%1 %2").arg(solve.geometry().left()).arg(solve.geometry().right())));
    probe_.PressKey("Escape");
    QTRY_VERIFY(!solve.isVisible());
  }

  void ARightClickOnTheToolbarOffersToHideIt() {
    Program program;
    ToolBar& bar = program.Frame().Bar();
    QAction& item = *program.Frame().Commands().Action(ID_VIEW_TOOLBAR);
    // Beside the last button, where no button takes the click.
    probe_.MovePointer(bar.mapToGlobal(QPoint(bar.width() - 3, bar.height() / 2)));
    probe_.PressButton(3);
    probe_.ReleaseButton(3);
    QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QCOMPARE(menu->actions(), QList<QAction*>({&item}));
    QVERIFY(item.isChecked());
    QTest::qWait(100);
    probe_.MovePointer(menu->mapToGlobal(menu->actionGeometry(&item).center()));
    probe_.PressButton(1);
    probe_.ReleaseButton(1);
    QTRY_VERIFY(bar.isHidden());
  }

  // Real keys: the X server gives them to the window that has its focus.
  void F10AndALoneAltPutTheKeyboardOnTheMenuBar() {
    Program program;
    program.SetLayout({"TT..", "TT.."});
    QTRY_COMPARE(QGuiApplication::focusWindow(), program.Frame().windowHandle());
    MenuBar& bar = program.Frame().Menus();
    probe_.PressKey("F10");
    QTRY_VERIFY(bar.HasKeyboard());
    QCOMPARE(bar.HighlightedIndex(), 0);
    probe_.PressKey("Right");
    QTRY_COMPARE(bar.HighlightedIndex(), 1);
    probe_.PressKey("Down");
    QTRY_VERIFY(bar.Menu(1)->isVisible());
    QTest::qWait(100);
    probe_.PressKey("Escape");
    QTRY_VERIFY(!bar.Menu(1)->isVisible());
    QTRY_VERIFY(!bar.hasFocus());
    probe_.PressKey("alt");
    QTRY_VERIFY(bar.HasKeyboard());
    QCOMPARE(bar.HighlightedIndex(), 0);
    probe_.PressKey("Escape");
    QTRY_VERIFY(!bar.HasKeyboard());
    QVERIFY(program.Frame().isVisible());
    // The frame has its keys again: M enters move mode.
    probe_.PressKey("m");
    QTRY_COMPARE(program.Document().Mode, MoveMode);
  }

  void TheKeyboardComesBackAfterEveryDialog_data() {
    QTest::addColumn<int>("dialog");
    QTest::addColumn<QString>("close_key");
    // With no window manager to hand it over, the window must take the keyboard itself.
    QTest::newRow("the program just started") << int(Dialog::kNone) << "";
    QTest::newRow("the About box, closed with Enter") << int(Dialog::kAbout) << "Return";
    QTest::newRow("a message box, closed with Enter") << int(Dialog::kMessage) << "Return";
    QTest::newRow("the Open dialog, cancelled with Esc") << int(Dialog::kOpen) << "Escape";
  }
  void TheKeyboardComesBackAfterEveryDialog() {
    QFETCH(int, dialog);
    QFETCH(QString, close_key);
    const QTemporaryDir dir;
    UseXdgTreeBelow(dir.path());
    const auto wait = qScopeGuard([&dir] { WaitForProgramsOn(dir.path()); });
    const BoardParametersGuard guard;
    ScriptedDialogs dialogs;
    CTrellanWinApp app(AppSettings{dir.filePath(QStringLiteral("config/trellan.ini")), &dialogs});
    QVERIFY(app.InitInstance({QStringLiteral("trellan")}));
    CMainFrame& frame = app.Template().Frame();
    QTRY_COMPARE(QGuiApplication::focusWindow(), frame.windowHandle());
    // The dialog is closed from inside its own loop, once it has the keyboard or a second after
    // it showed.
    bool dialog_had_keys = false;
    bool closed = false;
    QElapsedTimer since_shown;
    Ticker ticker([&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (closed || modal == nullptr || !modal->isVisible()) return;
      if (!since_shown.isValid()) since_shown.start();
      dialog_had_keys = QGuiApplication::focusWindow() == modal->windowHandle();
      if (!dialog_had_keys && since_shown.elapsed() < 1000) return;
      probe_.PressKey(qPrintable(close_key));
      closed = true;
    });
    switch (static_cast<Dialog>(dialog)) {
      case Dialog::kNone:
        closed = dialog_had_keys = true;
        break;
      case Dialog::kAbout:
        probe_.PressKey("alt+h");
        QTRY_VERIFY(frame.Menus().Menu(5)->isVisible());
        QTest::qWait(100);
        probe_.PressKey("a");
        QTRY_VERIFY(closed);
        break;
      case Dialog::kMessage:
        ShowMessageBox(&frame.View(), QString::fromUtf8("求解成功!"));
        break;
      case Dialog::kOpen: {
        WidgetFileDialogs files;
        files.SetParent(&frame);
        QCOMPARE(files.ChooseFileToOpen(), QString());
        break;
      }
    }
    QVERIFY(closed);
    QVERIFY(dialog_had_keys);
    QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);
    QTRY_COMPARE(QGuiApplication::focusWindow(), frame.windowHandle());
    // Ctrl+O reaches the frame and asks for a file.
    probe_.PressKey("ctrl+o");
    QTRY_COMPARE(dialogs.open_dialogs, 1);
  }

  // The manager fits the caption between its icon and its buttons; "Trellan工具" must not be cut.
  void AResultBoxIsWideEnoughForItsCaption() {
    if (!probe_.HasWindowManager()) QSKIP("without a window manager no caption is drawn");
    Program program;
    QSize outer;
    QSize inner;
    int caption = 0;
    bool closed = false;
    QElapsedTimer since_shown;
    Ticker ticker([&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (closed || box == nullptr || !box->isVisible()) return;
      if (!since_shown.isValid()) since_shown.start();
      // The manager's frame arrives after the box is shown.
      outer = probe_.OuterSize(box->winId());
      inner = box->size();
      if (outer.height() <= inner.height() && since_shown.elapsed() < 2000) return;
      QFont bold = box->font();
      bold.setBold(true);
      caption = QFontMetrics(bold).horizontalAdvance(box->windowTitle());
      box->accept();
      closed = true;
    });
    ShowMessageBox(&program.View(), QString::fromUtf8("求解成功!"));
    QVERIFY(closed);
    const int title_bar = outer.height() - inner.height();
    qInfo("box %d px wide outside, title bar %d px high, caption %d px", outer.width(), title_bar,
          caption);
    QVERIFY(title_bar > 0);
    // The icon and three buttons, each about as wide as the title bar is high, beside the caption.
    QVERIFY(outer.width() >= caption + 4 * title_bar);
  }

 private:
  XProbe probe_;
};

}  // namespace trellan::testing

QTEST_MAIN(trellan::testing::FrameWmTest)
#include "frame_wm_test.moc"
