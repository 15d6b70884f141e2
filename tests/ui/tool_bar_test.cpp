// Tests of the toolbar: its buttons in order, their images, tool tips and prompts, their
// states following the commands' rules, and its context menu.
#define QTEST_QPA_MOUSE_HANDLING
#include "ui/tool_bar.h"

#include <QAction>
#include <QEventLoop>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "document/command_ids.h"
#include "tests/ui/ui_fixture.h"
#include "ui/artwork.h"
#include "ui/command_binder.h"
#include "ui/status_bar.h"
#include "ui/texts.h"

namespace trellan::testing {

namespace {

// Checks the toolbar in a complete program window, from its layout and images to the effects of
// real mouse events. The tests start from the command ids in ToolBar::kLayout, where 0 stands for
// a separator, and go through the frame's shared QAction to the button that the toolbar made for
// it. Button states are condensed into one string, so a whole row can be compared at once. Hover
// and right-click tests send events to the frame's window and read the resulting prompt from the
// status bar.
QToolButton& ButtonOf(Program& program, int id) {
  auto* button = qobject_cast<QToolButton*>(
      program.Frame().Bar().widgetForAction(program.Frame().Commands().Action(id)));
  Q_ASSERT(button != nullptr);
  return *button;
}

// "E" enabled, "-" disabled, "C" checked as well, for the eight buttons left to right.
QString States(Program& program) {
  QString states;
  for (const int id : ToolBar::kLayout) {
    if (id == 0) continue;
    const QToolButton& button = ButtonOf(program, id);
    // Disabled is tested first, so a button that is both disabled and checked appears as "-".
    states += !button.isEnabled() ? '-' : button.isChecked() ? 'C' : 'E';
  }
  return states;
}

// A real event loop that waits for events, so that the idle update runs as in the program.
void RunIdle() {
  QEventLoop loop;
  // The timer is what ends the loop, after 20 ms; without it exec would not return.
  QTimer::singleShot(20, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

class ToolBarTest : public QObject {
  Q_OBJECT

 private slots:
  void ButtonsAndSeparatorsInOrder() {
    Program program;
    QStringList order;
    for (QAction* action : program.Frame().Bar().actions()) {
      // Tool tips identify the buttons, and "|" keeps the separators' positions in the comparison.
      order << (action->isSeparator() ? QStringLiteral("|") : action->toolTip());
    }
    QCOMPARE(order, QStringList({"Dorvan(2*2)", "Keltis(2*1)", "Varko(1*2)", "士兵(1*1)", "|",
                                 "快速求解", "求最优解", "|", "上一步", "下一步"}));
    QVERIFY(program.Frame().Bar().isMovable());
    QVERIFY(program.Frame().Bar().isFloatable());
    QCOMPARE(program.Frame().Bar().allowedAreas(), Qt::AllToolBarAreas);
  }

  void EveryButtonHasItsOwnImageOutOfTheMenus() {
    Program program;
    QList<QImage> images;
    for (const int id : ToolBar::kLayout) {
      if (id == 0) continue;
      const QImage image = ToolBarImage(id);
      QCOMPARE(image.size(), QSize(17, 17));
      // QImage compares pixels, so this catches two ids that were given equal pictures, not just
      // the same object.
      QVERIFY2(!images.contains(image), "two buttons share an image");
      images << image;
      QAction& action = *program.Frame().Commands().Action(id);
      QVERIFY(!action.icon().isNull());
      // Menus show the same action object, so its icon must be switched off there explicitly.
      QVERIFY(!action.isIconVisibleInMenu());
    }
  }

  void StatesFollowTheRules() {
    Program program;
    // At the start the first piece is selected, and the two solve and two step buttons are
    // disabled.
    QCOMPARE(States(program), QStringLiteral("CEEE----"));

    QTest::mouseMove(&program.View(), CellCentre(2, 1));
    QTest::mouseClick(&program.View(), Qt::LeftButton, {}, CellCentre(2, 1));
    // The states are refreshed when the program is idle, so the loop has to run before they are
    // read. The placed piece then disables the first button, selects the fourth and enables both
    // solve buttons.
    RunIdle();
    QCOMPARE(States(program), QStringLiteral("-EECEE--"));

    QTest::mouseClick(&ButtonOf(program, ID_ADD_HORIZONTAL), Qt::LeftButton);
    // No idle run comes between the click and this check: the choice must move from the fourth
    // button to the second at once.
    QCOMPARE(States(program), QStringLiteral("-CEEEE--"));
  }

  void HoveringAButtonShowsItsPromptAndToolTip_data() {
    QTest::addColumn<int>("id");
    for (const int id : ToolBar::kLayout) {
      // Each button becomes a row named after its tool tip, so a failure shows which one it was.
      if (id != 0) QTest::newRow(FindCommandText(id)->tool_tip) << id;
    }
  }
  void HoveringAButtonShowsItsPromptAndToolTip() {
    QFETCH(int, id);
    Program program;
    const CommandText& text = *FindCommandText(id);
    QToolButton& button = ButtonOf(program, id);
    QCOMPARE(button.toolTip(), QString::fromUtf8(text.tool_tip));

    // The indicators and the clock neither move nor leave the window for a long prompt.
    StatusBar& status = program.Frame().Status();
    // Positions are converted to frame coordinates, so they show movement of the whole bar as well
    // and can be tested against the frame's rectangle.
    auto indicator_rects = [&] {
      QList<QRect> rects;
      for (int i = 1; i <= StatusBar::kTimePaneIndex; ++i) {
        const QLabel& pane = status.Pane(i);
        rects << QRect(pane.mapTo(&program.Frame(), QPoint(0, 0)), pane.size());
      }
      return rects;
    };
    const QList<QRect> before = indicator_rects();

    QTest::mouseMove(program.Frame().windowHandle(),
                     button.mapTo(&program.Frame(), button.rect().center()));
    QTRY_COMPARE(status.Pane(0).text(), QString::fromUtf8(text.prompt));
    // Handles events still pending after the text change, such as a new layout, which could
    // otherwise move the panes only after the comparison.
    QCoreApplication::processEvents();
    QCOMPARE(indicator_rects(), before);
    for (const QRect& pane : before) QVERIFY(program.Frame().rect().contains(pane));
    // A prompt wider than pane 0 must be cut off there instead of running under the first
    // indicator.
    QVERIFY(status.Pane(0).geometry().right() < status.Pane(1).geometry().left());
    // Leaving the button for the board must bring back the idle text.
    QTest::mouseMove(program.Frame().windowHandle(),
                     program.View().mapTo(&program.Frame(), CellCentre(2, 2)));
    QTRY_COMPARE(program.Frame().Status().Pane(0).text(), QStringLiteral("就绪"));
  }

  // Qt's own popup there held one checkable item without a text.
  void ARightClickOnTheToolbarOffersTheToolbarItemOfTheViewMenu() {
    Program program;
    CMainFrame& frame = program.Frame();
    ToolBar& bar = frame.Bar();
    QWindow* window = frame.windowHandle();
    QAction& item = *frame.Commands().Action(ID_VIEW_TOOLBAR);
    // Beside the last button, where no button takes the click.
    const QPoint at = bar.mapTo(&frame, QPoint(bar.width() - 3, bar.height() / 2));
    QTest::mouseMove(window, at);
    QTest::mouseClick(window, Qt::RightButton, {}, at);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu != nullptr);
    // The comparison is by pointer: the menu must hold the View menu's own action, so that text,
    // check mark and effect stay common to both.
    QCOMPARE(menu->actions(), QList<QAction*>({&item}));
    QCOMPARE(item.text(), QString::fromUtf8("工具条(&T)"));
    QVERIFY(item.isChecked());
    // Hovering over the item shows its prompt, just as in the menu bar's menus. Positions here are
    // relative to the popup, which is a window of its own.
    QTest::mouseMove(menu, menu->actionGeometry(&item).center());
    QTRY_COMPARE(frame.Status().Pane(0).text(),
                 QString::fromUtf8(FindCommandText(ID_VIEW_TOOLBAR)->prompt));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(&item).center());
    // Clicking the checked item hides the toolbar, after which the item must be unchecked and the
    // prompt gone.
    QTRY_VERIFY(bar.isHidden());
    QTRY_COMPARE(frame.Status().Pane(0).text(), QStringLiteral("就绪"));
    QVERIFY(!item.isChecked());
  }

  void ARightClickOnTheBoardOpensNoMenu() {
    Program program;
    QWindow* window = program.Frame().windowHandle();
    const QPoint at = program.View().mapTo(&program.Frame(), CellCentre(2, 2));
    QTest::mouseMove(window, at);
    QTest::mouseClick(window, Qt::RightButton, {}, at);
    // Gives a menu opened by a queued event the chance to appear before the check that there is
    // none.
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
  }
};

}  // namespace trellan::testing

QTEST_MAIN(trellan::testing::ToolBarTest)
#include "tool_bar_test.moc"
