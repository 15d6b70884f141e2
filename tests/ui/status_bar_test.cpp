// Tests of the status bar: the clock pane, the lock indicators and menu prompts over the whole
// width while a menu is open.
#define QTEST_QPA_MOUSE_HANDLING
#include "ui/status_bar.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTime>

#include "document/command_ids.h"
#include "tests/ui/ui_fixture.h"
#include "ui/command_binder.h"
#include "ui/menu_bar.h"
#include "ui/texts.h"

namespace trellan::testing {

namespace {

// Checks the status bar's panes inside a complete program window, where pane 0 holds the prompt,
// panes 1 to 3 the lock indicators and the last one the clock. Some tests call the update
// functions directly with fixed times and key states; the menu test sends real mouse and key
// events and waits for the bar to follow. Widths are compared with measured text, so the
// expectations hold for whatever font is in use.
int TextWidth(const QLabel& pane) { return pane.fontMetrics().horizontalAdvance(pane.text()); }

QList<int> PaneWidths(const StatusBar& bar) {
  QList<int> widths;
  // The bound is inclusive because kTimePaneIndex is the index of the last pane, not a count.
  for (int i = 0; i <= StatusBar::kTimePaneIndex; ++i) widths << bar.Pane(i).width();
  return widths;
}

}  // namespace

class StatusBarTest : public QObject {
  Q_OBJECT

 private slots:
  void ClockShowsTheTimeExactlyAsWideAsItsText_data() {
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("text");
    QTest::newRow("hours without a leading zero") << QTime(9, 5, 7) << "9:05:07";
    QTest::newRow("two-digit hours") << QTime(10, 0, 0) << "10:00:00";
    QTest::newRow("midnight") << QTime(0, 0, 0) << "0:00:00";
    QTest::newRow("the last second of the day") << QTime(23, 59, 59) << "23:59:59";
  }
  void ClockShowsTheTimeExactlyAsWideAsItsText() {
    QFETCH(QTime, time);
    QFETCH(QString, text);
    Program program;
    StatusBar& bar = program.Frame().Status();
    bar.UpdateClock(time);
    QLabel& clock = bar.Pane(StatusBar::kTimePaneIndex);
    QCOMPARE(clock.text(), text);
    // contentsRect leaves out the pane's frame, so it is the text area alone that must match.
    QCOMPARE(clock.contentsRect().width(), TextWidth(clock));
  }

  void AnHourMoreDigitWidensTheClock() {
    Program program;
    StatusBar& bar = program.Frame().Status();
    QLabel& clock = bar.Pane(StatusBar::kTimePaneIndex);
    bar.UpdateClock(QTime(9, 59, 59));
    const int before = clock.width();
    bar.UpdateClock(QTime(10, 0, 0));
    // 9:59:59 has seven characters and 10:00:00 has eight. Where all digits are equally wide, the
    // difference is exactly one digit.
    QCOMPARE(clock.width() - before, clock.fontMetrics().horizontalAdvance(QStringLiteral("1")));
  }

  void IndicatorsShowTheLockedKeysAndKeepTheirWidths() {
    Program program;
    StatusBar& bar = program.Frame().Status();
    bar.UpdateIndicators(LockKeys{true, false, true});
    QCOMPARE(QStringList({bar.Pane(1).text(), bar.Pane(2).text(), bar.Pane(3).text()}),
             QStringList({"CAP", "", "SCRL"}));
    const QList<int> widths = PaneWidths(bar);
    // With no key states at all, every indicator goes blank.
    bar.UpdateIndicators(std::nullopt);
    QCOMPARE(QStringList({bar.Pane(1).text(), bar.Pane(2).text(), bar.Pane(3).text()}),
             QStringList({"", "", ""}));
    QCOMPARE(PaneWidths(bar), widths);
    // The NUM pane was blank in both updates, yet it keeps the room its text would need, so a key
    // press moves no neighbour.
    QCOMPARE(bar.Pane(2).contentsRect().width(),
             bar.Pane(2).fontMetrics().horizontalAdvance(QStringLiteral("NUM")));
  }

  void AnOpenMenuShowsItsPromptsOverTheWholeWidth() {
    Program program;
    StatusBar& bar = program.Frame().Status();
    MenuBar& menu_bar = program.Frame().Menus();
    const QList<int> widths = PaneWidths(bar);
    // Taken before the menu opens, since the other panes are hidden afterwards and pane 0 alone
    // must fill this rectangle.
    const QRect all_panes =
        bar.Pane(0).geometry().united(bar.Pane(StatusBar::kTimePaneIndex).geometry());
    QCOMPARE(bar.Pane(0).text(), QStringLiteral("就绪"));

    QMenu& game = program.Frame().GameMenu();
    // The events are sent to the frame's window, so the title's centre has to be converted from
    // menu bar to frame coordinates.
    const QPoint title = menu_bar.mapTo(&program.Frame(), menu_bar.TitleRect(0).center());
    QTest::mouseMove(program.Frame().windowHandle(), title);
    QTest::mouseClick(program.Frame().windowHandle(), Qt::LeftButton, {}, title);
    QTRY_VERIFY(game.isVisible());
    // The arrow key stops at greyed items too (this frame has no file commands yet).
    QTest::keyClick(&game, Qt::Key_Down);
    QTRY_COMPARE(bar.Pane(0).text(), QString::fromUtf8(FindCommandText(ID_FILE_NEW)->prompt));
    QVERIFY(bar.IsPaneZeroWidened());
    // isHidden reports an explicit hide, whereas isVisible would also depend on the parent
    // windows.
    for (int i = 1; i <= StatusBar::kTimePaneIndex; ++i) QVERIFY(bar.Pane(i).isHidden());
    QTRY_COMPARE(bar.Pane(0).geometry(), all_panes);

    game.close();
    QTRY_VERIFY(!bar.IsPaneZeroWidened());
    QCOMPARE(bar.Pane(0).text(), QStringLiteral("就绪"));
    for (int i = 1; i <= StatusBar::kTimePaneIndex; ++i) QVERIFY(!bar.Pane(i).isHidden());
    // Only the three indicators are compared with their old widths. The clock may have gained or
    // lost a digit in the meantime, so it is measured against its present text below.
    QCOMPARE(PaneWidths(bar).mid(1, 3), widths.mid(1, 3));
    QLabel& clock = bar.Pane(StatusBar::kTimePaneIndex);
    QCOMPARE(clock.contentsRect().width(), TextWidth(clock));
  }

  void APopupBeforeAnyHighlightLeavesPaneZeroAsItIs() {
    Program program;
    StatusBar& bar = program.Frame().Status();
    // The handlers are called directly, without a real menu, which fixes their order. Neither the
    // second OnMenuSelect nor the popup after it may widen pane 0.
    bar.OnMenuSelect(false);
    bar.OnInitMenuPopup();
    bar.OnMenuSelect(true);
    QVERIFY(!bar.IsPaneZeroWidened());
    bar.OnInitMenuPopup();
    QVERIFY(!bar.IsPaneZeroWidened());
  }
};

}  // namespace trellan::testing

QTEST_MAIN(trellan::testing::StatusBarTest)
#include "status_bar_test.moc"
