// Tests of the main window: its menus and their texts, keys reaching commands through their
// rules, and a solve cancelled through its progress dialog.
#define QTEST_QPA_MOUSE_HANDLING
#include <QAction>
#include <QEventLoop>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusTipEvent>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "document/command_ids.h"
#include "tests/ui/ui_fixture.h"
#include "ui/command_binder.h"
#include "ui/menu_bar.h"
#include "ui/message_box.h"
#include "ui/progress_dialog.h"
#include "ui/status_bar.h"

namespace trellan::testing {
namespace {

// Menus as lines: a popup's title, its items indented by two, a submenu's items by four.
void DescribeMenu(const QMenu& menu, const QString& indent, QStringList& lines) {
  // Recursion goes depth first, so a submenu's own title line comes just before its items. The
  // indent grows by two per level: called with two spaces from a menu, the items of a submenu get
  // four.
  for (const QAction* action : menu.actions()) {
    // Separators are told apart first and written as a dash, so that their place in the menu is
    // compared too.
    if (action->isSeparator()) {
      lines << indent + "-";
    } else if (action->menu() != nullptr) {
      lines << indent + action->text();
      DescribeMenu(*action->menu(), indent + "  ", lines);
    } else {
      lines << indent + action->text();
    }
  }
}

// The pointer is dereferenced unchecked, so the id must be one the binder holds an action for.
QAction& ActionOf(Program& program, int id) { return *program.Frame().Commands().Action(id); }

}  // namespace

// Qt Test runs the private slots one after another, and a slot with a "_data" sibling once for
// each row that sibling adds. Each test builds a Program of its own, so no document or window is
// handed from one to the next. Keys and clicks act before the call that sends them returns. A
// command with an event loop of its own (a solve, a demonstration, a message box) therefore blocks
// the test, and whatever must happen meanwhile is put on a timer beforehand.
class MainFrameTest : public QObject {
  Q_OBJECT

 private slots:
  void MenuBarHoldsEveryMenuInOrder() {
    Program program;
    QStringList lines;
    const MenuBar& bar = program.Frame().Menus();
    for (int i = 0; i < bar.Count(); ++i) {
      lines << bar.Title(i);
      DescribeMenu(*bar.Menu(i), "  ", lines);
    }
    // Compared character by character: the ampersand marks the mnemonic, the tab parts the text
    // from the key shown at the right, and the full-width bracket after &P belongs to the text.
    // Adding, moving or renaming a menu item means changing this list.
    const QStringList expected = {
        "游戏(&G)",
        "  新建(&N)\tCtrl+N",
        "  打开(&O)...\tCtrl+O",
        "  保存(&S)\tCtrl+S",
        "  另存为(&A)...",
        "  -",
        "  Recent File",
        "  -",
        "  退出(&x)",
        "编辑(&E)",
        "  进入编辑模式(&I)\tI",
        "  -",
        "  &增加",
        "    Dorvan(&D)\t[2*2]",
        "    Keltis(&K)\t[2*1]",
        "    Varko(&V)\t[1*2]",
        "    士兵(&S)\t[1*1]",
        "  用鼠标右键点击来删除一个方块",
        "  清除(&C)",
        "移动(&M)",
        "  进入移动模式(&M)\tM",
        "  -",
        "  左移(&L)\t左箭头",
        "  右移(&R)\t右箭头",
        "  上移(&U)\t上箭头",
        "  下移(&D)\t下箭头",
        "求解(&S)",
        "  连续移动模式(&C)",
        "  -",
        "  快速求解(&Q)\tCtrl+F",
        "  求最优解(&B)\tCtrl+B",
        "  -",
        "  下一步(&N)\tPageDown",
        "  上一步(&P）\tPageUp",
        "  最初状态(&H)\tHome",
        "  最终状态(&E)\tEnd",
        "  -",
        "  自动演示(&A)\tF8",
        "查看(&V)",
        "  工具条(&T)",
        "  状态栏(&S)",
        "帮助(&H)",
        "  关于Trellan工具(&A)",
    };
    QCOMPARE(lines, expected);
  }

  void HintsAreGreyed() {
    Program program;
    QVERIFY(!ActionOf(program, ID_FILE_MRU_FILE1).isEnabled());
    QVERIFY(!ActionOf(program, ID_DELETE_HINT).isEnabled());
  }

  void CommandsCarryTheirKeys_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QKeySequence>("key");
    QTest::newRow("Ctrl+B solves optimally")
        << ID_SOLVE_OPTIMAL << QKeySequence(Qt::CTRL | Qt::Key_B);
    QTest::newRow("Ctrl+F solves quickly") << ID_SOLVE_QUICK << QKeySequence(Qt::CTRL | Qt::Key_F);
    QTest::newRow("I enters edit mode") << ID_EDIT_MODE << QKeySequence(Qt::Key_I);
    QTest::newRow("M enters move mode") << ID_MOVE_MODE << QKeySequence(Qt::Key_M);
    QTest::newRow("Ctrl+N is New") << ID_FILE_NEW << QKeySequence(Qt::CTRL | Qt::Key_N);
    QTest::newRow("Ctrl+O is Open") << ID_FILE_OPEN << QKeySequence(Qt::CTRL | Qt::Key_O);
    QTest::newRow("Ctrl+S is Save") << ID_FILE_SAVE << QKeySequence(Qt::CTRL | Qt::Key_S);
    QTest::newRow("Down moves down") << ID_MOVE_DOWN << QKeySequence(Qt::Key_Down);
    QTest::newRow("End shows the last step") << ID_STEP_LAST << QKeySequence(Qt::Key_End);
    QTest::newRow("Esc exits") << ID_APP_EXIT << QKeySequence(Qt::Key_Escape);
    QTest::newRow("F8 demonstrates") << ID_AUTO_DEMO << QKeySequence(Qt::Key_F8);
    QTest::newRow("Home shows the first step") << ID_STEP_FIRST << QKeySequence(Qt::Key_Home);
    QTest::newRow("Left moves left") << ID_MOVE_LEFT << QKeySequence(Qt::Key_Left);
    QTest::newRow("Page Down shows the next step")
        << ID_STEP_NEXT << QKeySequence(Qt::Key_PageDown);
    QTest::newRow("Page Up shows the previous step")
        << ID_STEP_PREV << QKeySequence(Qt::Key_PageUp);
    QTest::newRow("Right moves right") << ID_MOVE_RIGHT << QKeySequence(Qt::Key_Right);
    QTest::newRow("Up moves up") << ID_MOVE_UP << QKeySequence(Qt::Key_Up);
    // A default-constructed QKeySequence is empty, which is what an action without a shortcut
    // returns. These rows fail if such a command is given a key.
    QTest::newRow("Save As has no key") << ID_FILE_SAVE_AS << QKeySequence();
    QTest::newRow("adding a target has no key") << ID_ADD_TARGET << QKeySequence();
  }
  void CommandsCarryTheirKeys() {
    QFETCH(int, id);
    QFETCH(QKeySequence, key);
    Program program;
    // Only the binding is compared here. That a key really runs its command, and only when
    // allowed, is checked by the tests below that press keys.
    QCOMPARE(ActionOf(program, id).shortcut(), key);
  }

  void CommandsCarryTheirPromptsAndToolTips_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("tool_tip");
    // Takes plain literals and decodes them as UTF-8, since the texts are Chinese. An empty tool
    // tip means that the row makes no claim about it.
    auto row = [](const char* name, int id, const char* prompt, const char* tool_tip) {
      QTest::newRow(name) << id << QString::fromUtf8(prompt) << QString::fromUtf8(tool_tip);
    };
    row("add horizontal", ID_ADD_HORIZONTAL, "增加一个2×1的方块到当前游戏", "Keltis(2*1)");
    row("add target", ID_ADD_TARGET, "增加一个2×2的方块到当前游戏", "Dorvan(2*2)");
    row("add vertical", ID_ADD_VERTICAL, "增加一个1×2的方块到当前游戏", "Varko(1*2)");
    row("add soldier", ID_ADD_SOLDIER, "增加一个1×1的方块到当前游戏", "士兵(1*1)");
    row("clear", ID_CLEAR_ALL, "清除所有方块", "");
    row("edit mode", ID_EDIT_MODE, "进入编辑模式。可以任意布局。", "编辑模式");
    row("move mode", ID_MOVE_MODE, "进入移动模式。可以移动方块。", "移动模式");
    row("move left", ID_MOVE_LEFT, "选中的方块左移", "");
    row("move right", ID_MOVE_RIGHT, "选中的方块右移", "");
    row("move up", ID_MOVE_UP, "选中的方块上移", "");
    row("move down", ID_MOVE_DOWN, "选中的方块下移", "");
    row("quick solve", ID_SOLVE_QUICK, "求出的解答不是最优解", "快速求解");
    row("next step", ID_STEP_NEXT, "显示解答的下一步", "下一步");
    row("previous step", ID_STEP_PREV, "显示解答的上一步", "上一步");
    row("auto demo", ID_AUTO_DEMO, "自动演示找到的解答", "");
    row("first step", ID_STEP_FIRST, "回到最初状态", "最初状态");
    row("optimal solve", ID_SOLVE_OPTIMAL, "求出的解答是最优解", "求最优解");
    row("last step", ID_STEP_LAST, "进到最终状态", "最终状态");
    row("continuous move", ID_CONTINUOUS_MOVE, "允许一步中多次移动同一块", "");
    row("new", ID_FILE_NEW, "新建一个Trellan游戏", "新建");
    row("open", ID_FILE_OPEN, "打开一个游戏", "打开");
    row("save", ID_FILE_SAVE, "保存当前游戏", "保存");
    row("save as", ID_FILE_SAVE_AS, "用指定文件名保存当前游戏", "另存为");
    row("about", ID_APP_ABOUT, "显示程序的作者、版本等信息", "");
    row("exit", ID_APP_EXIT, "退出Trellan工具", "退出");
    row("toolbar", ID_VIEW_TOOLBAR, "显示或隐藏工具条", "");
    row("status bar", ID_VIEW_STATUS_BAR, "显示或隐藏状态栏", "");
  }
  void CommandsCarryTheirPromptsAndToolTips() {
    QFETCH(int, id);
    QFETCH(QString, prompt);
    QFETCH(QString, tool_tip);
    Program program;
    QCOMPARE(ActionOf(program, id).statusTip(), prompt);
    // QAction::toolTip() falls back to the action's text when no tip was set, so comparing it with
    // an empty string would fail. Rows with an empty tip skip the check.
    if (!tool_tip.isEmpty()) QCOMPARE(ActionOf(program, id).toolTip(), tool_tip);
  }

  void OpeningAMenuReflectsTheRules() {
    Program program;
    QAction& solve = ActionOf(program, ID_SOLVE_QUICK);
    QAction& target = ActionOf(program, ID_ADD_TARGET);
    // On the empty board there is no target, so solving is off, while the 2*2 block can be added
    // and is the kind already chosen.
    QVERIFY(!solve.isEnabled());
    QVERIFY(target.isEnabled());
    QVERIFY(target.isChecked());
    program.SetLayout({"TT..", "TT.."});
    // A pending size of 1 by 1 is the soldier's, so the check mark has to move from the target to
    // the soldier. It is set straight in the document, without choosing the command.
    program.Document().PendingWidth = program.Document().PendingHeight = 1;
    // Menus count from 0, so 3 is 求解. The add commands checked below sit in 编辑, so the refresh
    // must reach actions outside the menu being opened.
    QMenu* menu = program.Frame().Menus().Menu(3);
    // Emitted by hand, which runs whatever is connected to the signal without putting a popup on
    // the screen.
    emit menu->aboutToShow();
    QVERIFY(solve.isEnabled());
    QVERIFY(!target.isEnabled());
    QVERIFY(ActionOf(program, ID_ADD_SOLDIER).isChecked());
    QVERIFY(!ActionOf(program, ID_ADD_HORIZONTAL).isChecked());
  }

  void IdleTimeReflectsTheRules() {
    Program program;
    QAction& solve = ActionOf(program, ID_SOLVE_OPTIMAL);
    QVERIFY(!solve.isEnabled());
    QTest::mouseMove(&program.View(), CellCentre(2, 1));
    // The target is the kind chosen at the start, so this click alone places it, covering columns
    // 2 and 3 of rows 1 and 2.
    QTest::mouseClick(&program.View(), Qt::LeftButton, {}, CellCentre(2, 1));
    QVERIFY(program.Document().HasTarget);
    // A real event loop, which waits for events, as the program's own does.
    QEventLoop loop;
    // This is the only way out of the loop. The 20 ms let it work off its events and start
    // waiting, which is the idle moment under test; quitting at once could end it before that.
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
    QVERIFY(solve.isEnabled());
    // The board now has its one target, so a second must not be on offer.
    QVERIFY(!ActionOf(program, ID_ADD_TARGET).isEnabled());
  }

  void ArrowKeysMoveTheSelectedBlock_data() {
    QTest::addColumn<Arrange>("arrange");
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("picture");
    // SetLayout takes the rows from the top and leaves the rest empty, while the expected pictures
    // always list all five. Every arrangement must have a block on column 1, row 3, because the
    // test clicks there.
    const Arrange free_soldier = [](Program& p) { p.SetLayout({".TT.", ".TT.", "a..."}); };
    QTest::newRow("right moves the soldier one cell right")
        << free_soldier << int(Qt::Key_Right)
        << QStringList{".TT.", ".TT.", ".a..", "....", "...."};
    // Rows 4 and 5 are both free below the soldier, so stopping in row 4 shows that one key press
    // is one cell and not a slide to the edge.
    QTest::newRow("down moves it one cell down, never further")
        << free_soldier << int(Qt::Key_Down) << QStringList{".TT.", ".TT.", "....", "a...", "...."};
    QTest::newRow("left at column 1 does nothing")
        << free_soldier << int(Qt::Key_Left) << QStringList{".TT.", ".TT.", "a...", "....", "...."};
    // Block b stands on column 1, row 2, directly above the soldier, so the picture must come out
    // unchanged.
    QTest::newRow("up into another block does nothing") << Arrange([](Program& p) {
      p.SetLayout({".TT.", "bTT.", "a..."});
    }) << int(Qt::Key_Up) << QStringList{".TT.", "bTT.", "a...", "....", "...."};
    // The target covers rows 3 and 4, so the click on column 1, row 3 hits its top left cell. One
    // step up puts it on rows 2 and 3.
    QTest::newRow("up moves the target when it is the block clicked") << Arrange([](Program& p) {
      p.SetLayout({"....", "....", "TT..", "TT.."});
    }) << int(Qt::Key_Up) << QStringList{"....", "TT..", "TT..", "....", "...."};
  }
  void ArrowKeysMoveTheSelectedBlock() {
    QFETCH(Arrange, arrange);
    QFETCH(int, key);
    QFETCH(QStringList, picture);
    Program program;
    arrange(program);
    // Move mode comes before the click, so that the click selects a block; on a fresh board, as in
    // IdleTimeReflectsTheRules, a click places one.
    QTest::keyClick(&program.Frame(), Qt::Key_M);
    QCOMPARE(program.Document().Mode, MoveMode);
    QTest::mouseClick(&program.View(), Qt::LeftButton, {}, CellCentre(1, 3));
    QVERIFY(program.Document().HasSelection);
    QTest::keyClick(&program.Frame(), Qt::Key(key));
    QCOMPARE(TestPicture(program.Document()), picture);
  }

  void FrameworkKeysWithoutCommandsDoNothing() {
    Program program;
    program.SetLayout({"TT..", "TT..", "a..."});
    QList<QSignalSpy*> spies;
    // One spy per action attached to the frame: if any of the keys below is bound to one of them,
    // its count rises above 0, even when the command leaves the board as it was.
    for (QAction* action : program.Frame().actions()) {
      spies << new QSignalSpy(action, &QAction::triggered);
    }
    const QList<QKeyCombination> keys = {Qt::CTRL | Qt::Key_C,        Qt::CTRL | Qt::Key_Insert,
                                         Qt::CTRL | Qt::Key_V,        Qt::SHIFT | Qt::Key_Insert,
                                         Qt::CTRL | Qt::Key_X,        Qt::SHIFT | Qt::Key_Delete,
                                         Qt::CTRL | Qt::Key_Z,        Qt::ALT | Qt::Key_Backspace,
                                         Qt::NoModifier | Qt::Key_F6, Qt::SHIFT | Qt::Key_F6};
    // keyClick takes the key and its modifiers apart, so each combination is split again.
    for (const QKeyCombination key : keys) {
      QTest::keyClick(&program.Frame(), key.key(), key.keyboardModifiers());
    }
    for (QSignalSpy* spy : spies) QCOMPARE(spy->count(), 0);
    qDeleteAll(spies);
    QCOMPARE(TestPicture(program.Document()),
             (QStringList{"TT..", "TT..", "a...", "....", "...."}));
    QVERIFY(program.Frame().isVisible());
  }

  void DisabledCommandsDoNotRunFromTheirKeys() {
    Program program;
    program.SetLayout({"TT..", "TT.."});
    // Playback has no solution to show; move mode needs a target, which Clear removes.
    QTest::keyClick(&program.Frame(), Qt::Key_End);
    // StepIndex is -1 as long as there is no solution, so a value of 0 or more would mean that End
    // had run.
    QCOMPARE(program.Document().StepIndex, -1);
    // Run goes through the router and reports whether the command was carried out; a refusal would
    // leave the target in place and make the next check meaningless.
    QVERIFY(program.Router().Run(ID_CLEAR_ALL));
    QTest::keyClick(&program.Frame(), Qt::Key_M);
    QCOMPARE(program.Document().Mode, EditMode);
  }

  void ActionStillShownEnabledRunsOnlyIfItsRuleHoldsNow() {
    Program program;
    program.SetLayout({"TT..", "TT.."});
    program.Frame().Commands().UpdateActions();
    QAction& move_mode = ActionOf(program, ID_MOVE_MODE);
    QVERIFY(move_mode.isEnabled());
    // The target goes without another UpdateActions, so the action keeps its enabled look and
    // trigger() still fires. Only asking the rule again at that moment can keep the mode from
    // changing.
    program.Document().HasTarget = 0;
    move_mode.trigger();
    QCOMPARE(program.Document().Mode, EditMode);
  }

  void ContinuousMoveStartsCheckedAndToggles() {
    Program program;
    QAction& option = ActionOf(program, ID_CONTINUOUS_MOVE);
    QVERIFY(option.isChecked());
    option.trigger();
    // ContinuousMove is a global outside the document. The check mark and the variable have to
    // change together, so both are compared after each toggle.
    QCOMPARE(ContinuousMove, 0);
    QVERIFY(!option.isChecked());
    option.trigger();
    QCOMPARE(ContinuousMove, 1);
    QVERIFY(option.isChecked());
  }

  void MessageBoxesCarryTheTitleAnOkButtonAndNoIcon() {
    Program program;
    QString title;
    QString text;
    QStringList buttons;
    // Starts as true so that the test fails if the lambda does not get to look at the box. The
    // other locals start empty for the same reason.
    bool has_icon = true;
    QWidget* owner = nullptr;
    // ShowMessageBox returns only once the box is closed, so the look at it is queued first and
    // runs inside the box's own loop. What it finds is copied out, because the box is to be
    // examined after it has closed.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box != nullptr);
      title = box->windowTitle();
      text = box->text();
      has_icon = box->icon() != QMessageBox::NoIcon;
      owner = box->parentWidget();
      for (QAbstractButton* button : box->buttons()) {
        buttons << button->text();
        has_icon |= !button->icon().isNull();
      }
      // A message box with a single button treats Esc as that button. Without this key the call
      // below would not return.
      QTest::keyClick(box, Qt::Key_Escape);
    });
    ShowMessageBox(&program.View(), QString::fromUtf8("Congratulations!\nYou Win!"));
    QCOMPARE(title, QString::fromUtf8("Trellan工具"));
    // The room made for the caption leaves the text as it is.
    QCOMPARE(text, QString::fromUtf8("Congratulations!\nYou Win!"));
    QCOMPARE(buttons, QStringList{"OK"});
    QVERIFY(!has_icon);
    QCOMPARE(owner, &program.View());
  }

  void EscClosesTheMainWindow() {
    Program program;
    QTest::keyClick(&program.Frame(), Qt::Key_Escape);
    QVERIFY(!program.Frame().isVisible());
  }

  void SolvingThenPlayingBackThroughKeys() {
    Program program;
    // The target already stands on the goal cells, rows 4 and 5 of columns 2 and 3, yet the
    // solution must still hold at least two positions. The playback tests below rely on that and
    // use the same layout.
    program.SetLayout({"....", "....", "....", ".TT.", "aTT."});
    QTest::keyClick(&program.Frame(), Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(program.Messages(), QStringList{QString::fromUtf8("求解成功!")});
    QCOMPARE(program.Document().Mode, SolutionMode);
    // Position 0 is the starting layout, so the last index is one less than the count.
    const int last = program.Document().SolutionPath.Count() - 1;
    QVERIFY(last >= 1);
    QTest::keyClick(&program.Frame(), Qt::Key_PageDown);
    QCOMPARE(program.Document().StepIndex, 1);
    QTest::keyClick(&program.Frame(), Qt::Key_Home);
    QCOMPARE(program.Document().StepIndex, 0);
    QTest::keyClick(&program.Frame(), Qt::Key_End);
    QCOMPARE(program.Document().StepIndex, last);
    QVERIFY(program.Document().Layout.IsGoal());
    QTest::keyClick(&program.Frame(), Qt::Key_PageUp);
    QCOMPARE(program.Document().StepIndex, last - 1);
    // Each of the two positions still to show is drawn at once, without waiting for a paint.
    QCoreApplication::processEvents();
    // Counting starts only after the pending events are worked off, so that a paint left over from
    // Page Up is not taken for one of the demonstration's.
    PaintCounter paints(program.View());
    QTest::keyClick(&program.Frame(), Qt::Key_F8);
    // The demonstration starts with the step on show: from last - 1 it draws last - 1 and last,
    // which makes two paints.
    QCOMPARE(paints.count, 2);
    QCOMPARE(program.Document().StepIndex, last);
  }

  // The demonstration keeps the event loop running, so the window stays alive, yet the keys
  // and the mouse do nothing but Esc, which stops it at the step on show. Pane 0 says so
  // meanwhile, whatever else asks for it.
  void TheDemoIgnoresInputAndStopsOnEsc() {
    Program program;
    program.SetLayout({"....", "....", "....", ".TT.", "aTT."});
    QTest::keyClick(&program.Frame(), Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(program.Document().Mode, SolutionMode);
    QVERIFY(program.Document().SolutionPath.Count() >= 2);
    // Cleared here because the check at the end expects the demonstration to mark the document as
    // modified.
    program.Document().SetModifiedFlag(false);
    QWindow* window = program.Frame().windowHandle();
    const QLabel& prompt = program.Frame().Status().Pane(0);
    bool ran_during_demo = false;
    QString prompt_during_demo;
    // The F8 click below returns only when the demonstration is over, so the input is queued first
    // and arrives in its event loop, while position 0 is on show.
    QTimer::singleShot(0, [&] {
      ran_during_demo = true;
      QStatusTipEvent tip(QStringLiteral("another prompt"));
      // sendEvent delivers the tip before it returns, so the pane can be read on the next line,
      // where it must still show the Esc prompt.
      QCoreApplication::sendEvent(&program.Frame(), &tip);
      prompt_during_demo = prompt.text();
      QTest::keyClick(window, Qt::Key_M);
      QTest::keyClick(window, Qt::Key_I);
      QTest::mouseClick(window, Qt::LeftButton, {},
                        program.View().mapTo(&program.Frame(), CellCentre(1, 5)));
      QTest::keyClick(window, Qt::Key_Escape);
    });
    QTest::keyClick(&program.Frame(), Qt::Key_F8);
    QVERIFY(ran_during_demo);
    QCOMPARE(prompt_during_demo, QString::fromUtf8("Esc停止演示"));
    QCOMPARE(prompt.text(), QString::fromUtf8("就绪"));
    QCOMPARE(program.Document().StepIndex, 0);
    QVERIFY(program.Document().Layout.Equals(program.Document().SolutionPath.Element(0)));
    QCOMPARE(program.Document().Mode, SolutionMode);
    QVERIFY(program.Document().IsModified());
    // Esc stopped the demonstration only; it did not exit.
    QCoreApplication::processEvents();
    QVERIFY(program.Frame().isVisible());
  }

  // An Esc meant for the demonstration may arrive a moment after its end; only later is it Exit.
  void AnEscRightAfterTheDemoIsNotExit_data() {
    // Milliseconds from the end of the demonstration to the key. The rows leave the exact length
    // of the grace period open: it must cover 150 and be over by 700.
    QTest::addColumn<int>("delay");
    QTest::addColumn<bool>("exits");
    QTest::newRow("at once") << 0 << false;
    QTest::newRow("0.15 s after") << 150 << false;
    QTest::newRow("0.7 s after") << 700 << true;
  }
  void AnEscRightAfterTheDemoIsNotExit() {
    QFETCH(int, delay);
    QFETCH(bool, exits);
    Program program;
    program.SetLayout({"....", "....", "....", ".TT.", "aTT."});
    QTest::keyClick(&program.Frame(), Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(program.Document().Mode, SolutionMode);
    // From the last but one step, so that the demonstration shows two positions.
    QTest::keyClick(&program.Frame(), Qt::Key_End);
    QTest::keyClick(&program.Frame(), Qt::Key_PageUp);
    QTest::keyClick(&program.Frame(), Qt::Key_F8);
    // Makes sure the demonstration ran to its end by itself, so that the Esc below comes after it
    // and not during it.
    QCOMPARE(program.Document().StepIndex, program.Document().SolutionPath.Count() - 1);
    // The row with no delay skips the wait altogether, because even a wait of 0 ms could process
    // events before the key.
    if (delay > 0) QTest::qWait(delay);
    QTest::keyClick(program.Frame().windowHandle(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    QCOMPARE(program.Frame().isVisible(), !exits);
  }

  void TheCloseBoxStopsTheDemoThenClosesTheWindow() {
    Program program;
    program.SetLayout({"....", "....", "....", ".TT.", "aTT."});
    QTest::keyClick(&program.Frame(), Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(program.Document().Mode, SolutionMode);
    // Fires during the first position. This close may only stop the demonstration, so right after
    // F8 the step is still 0 and the window is visible; the closing itself follows once events run
    // again, hence the QTRY below.
    QTimer::singleShot(0, [&] { program.Frame().windowHandle()->close(); });
    QTest::keyClick(&program.Frame(), Qt::Key_F8);
    QCOMPARE(program.Document().StepIndex, 0);
    QVERIFY(program.Frame().isVisible());
    QTRY_VERIFY(!program.Frame().isVisible());
  }

  // The dialog takes the keys itself, so no window manager is needed to hand them over.
  void EscCancelsTheSolveThroughTheFocusedProgressDialog() {
    Program program;
    QVERIFY(LoadSample(program, "classic.tln"));
    ContinuousMove = 0;
    bool dialog_had_focus = false;
    bool cancelled = false;
    // The activation arrives as an event of its own; a few reports are allowed for it.
    int reports_left = 20;
    // With an interval of 0 it fires whenever the solve lets events through, which is the only
    // time the test can act, as the Ctrl+B click blocks until the solve ends.
    QTimer canceller;
    connect(&canceller, &QTimer::timeout, [&] {
      for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<ProgressDialog*>(window);
        // The dialog may still be visible on later ticks, so the flag keeps the cancel from being
        // sent twice.
        if (dialog == nullptr || !dialog->isVisible() || cancelled) continue;
        dialog_had_focus = QGuiApplication::focusWindow() == dialog->windowHandle();
        // Without the focus, 19 ticks are let pass; on the 20th the counter reaches 0 and the
        // cancel goes ahead, so a missing focus fails the test instead of leaving the solve to run
        // on.
        if (!dialog_had_focus && --reports_left > 0) continue;
        // Sent to whichever window has the focus, not to the dialog by name, so the key gets there
        // only if the dialog really took the keyboard.
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Escape);
        // Without the focus the key went elsewhere; the solve is ended all the same.
        if (!dialog_had_focus) QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
        cancelled = true;
      }
    });
    canceller.start(0);
    QTest::keyClick(&program.Frame(), Qt::Key_B, Qt::ControlModifier);
    canceller.stop();
    QVERIFY(cancelled);
    QVERIFY(dialog_had_focus);
    // A cancelled solve and a position proved unsolvable share this one message, whose text names
    // both cases.
    QCOMPARE(
        program.Messages(),
        QStringList{QString::fromUtf8("求解失败!如果不是中途退出，则程序已经证明当前局面无解。")});
    QCOMPARE(program.Document().StepIndex, -1);
    // The focus returns with an event of its own, so it is waited for.
    QTRY_COMPARE(QGuiApplication::focusWindow(), program.Frame().windowHandle());
  }

  void CancellingTheProgressDialogEndsTheSolveAsFailed() {
    Program program;
    QVERIFY(LoadSample(program, "classic.tln"));
    ContinuousMove = 0;
    bool window_disabled_during_solve = false;
    bool cancelled = false;
    QTimer canceller;
    connect(&canceller, &QTimer::timeout, [&] {
      for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<ProgressDialog*>(window);
        if (dialog == nullptr || !dialog->isVisible() || cancelled) continue;
        // Noted before the click, while the solve is still running, since the main window is
        // enabled again by the time Ctrl+B returns.
        window_disabled_during_solve = !program.Frame().isEnabled();
        QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
        cancelled = true;
      }
    });
    canceller.start(0);
    QTest::keyClick(&program.Frame(), Qt::Key_B, Qt::ControlModifier);
    canceller.stop();
    QVERIFY(cancelled);
    QVERIFY(window_disabled_during_solve);
    QVERIFY(program.Frame().isEnabled());
    QCOMPARE(
        program.Messages(),
        QStringList{QString::fromUtf8("求解失败!如果不是中途退出，则程序已经证明当前局面无解。")});
    // A cancelled solve leaves the document as it was: still in edit mode and with no step on
    // show.
    QCOMPARE(program.Document().Mode, EditMode);
    QCOMPARE(program.Document().StepIndex, -1);
  }

  // The desktop's close button still reaches a disabled window; a solve must not lose it.
  void MainWindowDoesNotCloseWhileASolveRuns() {
    Program program;
    QVERIFY(LoadSample(program, "classic.tln"));
    ContinuousMove = 0;
    bool still_visible = false;
    QTimer closer;
    connect(&closer, &QTimer::timeout, [&] {
      // A disabled frame is the sign that the solve is running; ticks before that do nothing. If
      // it were not seen disabled, still_visible would stay false and the test would fail.
      if (program.Frame().isEnabled()) return;
      program.Frame().close();
      still_visible = program.Frame().isVisible();
      // One attempt is enough, and stopping here keeps later ticks from closing the window again.
      closer.stop();
    });
    closer.start(0);
    QTest::keyClick(&program.Frame(), Qt::Key_B, Qt::ControlModifier);
    QVERIFY(still_visible);
    // The refused close must not take effect late either: unlike after a demonstration, the window
    // stays when the solve is over.
    QVERIFY(program.Frame().isVisible());
  }
};

}  // namespace trellan::testing

// Supplies main() with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(trellan::testing::MainFrameTest)
#include "main_frame_test.moc"
