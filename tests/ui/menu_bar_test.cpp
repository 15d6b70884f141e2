// Tests of the frame's menu bar: every title visible in order on wrapping rows, each menu below
// its title and on the screen, the keys and the mouse of the menu loop, the keyboard on the bar
// (F10, a lone Alt), and what the titles and items show.
#define QTEST_QPA_MOUSE_HANDLING
#include "ui/menu_bar.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <functional>

#include "document/command_ids.h"
#include "document/command_router.h"
#include "tests/ui/ui_fixture.h"
#include "ui/command_binder.h"
#include "ui/status_bar.h"
#include "ui/texts.h"
#include "ui/tool_bar.h"

namespace trellan::testing {
namespace {

const QStringList kTitles = {"游戏(&G)", "编辑(&E)", "移动(&M)",
                             "求解(&S)", "查看(&V)", "帮助(&H)"};

// Title `index` in the frame's coordinates.
QRect TitleInFrame(Program& program, int index) {
  MenuBar& bar = program.Frame().Menus();
  return bar.TitleRect(index).translated(bar.mapTo(&program.Frame(), QPoint(0, 0)));
}

// Which title's menu is showing, or -1; fails the test when more than one is.
int ShownMenu(const MenuBar& bar) {
  int shown = -1;
  for (int i = 0; i < bar.Count(); ++i) {
    if (!bar.Menu(i)->isVisible()) continue;
    if (shown >= 0) qFatal("two menus are open at once");
    shown = i;
  }
  return shown;
}

// Whether any pixel of `rect` in `image` differs from the rectangle's first pixel.
bool HasInk(const QImage& image, const QRect& rect) {
  const QRgb ground = image.pixel(rect.topLeft());
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    for (int x = rect.left(); x <= rect.right(); ++x) {
      if (image.pixel(x, y) != ground) return true;
    }
  }
  return false;
}

}  // namespace

class MenuBarTest : public QObject {
  Q_OBJECT

 private slots:
  void AllSixTitlesLieInsideTheBarInReadingOrder() {
    Program program;
    MenuBar& bar = program.Frame().Menus();
    QCOMPARE(bar.Count(), kTitles.size());
    QRect previous;
    int rows = 1;
    for (int i = 0; i < bar.Count(); ++i) {
      QCOMPARE(bar.Title(i), kTitles[i]);
      const QRect title = bar.TitleRect(i);
      QVERIFY2(bar.rect().contains(title), qPrintable(bar.Title(i)));
      if (i > 0) {
        const bool same_row = title.top() == previous.top();
        QVERIFY(same_row ? title.left() > previous.right() : title.top() > previous.bottom());
        // A title starts a new row only when it would not fit on the one before.
        if (!same_row) QVERIFY(previous.right() + title.width() > bar.width());
        rows += same_row ? 0 : 1;
      }
      previous = title;
    }
    // At 250 pixels the six titles need two rows, and the bar is as tall as its rows.
    QCOMPARE(rows, 2);
    QCOMPARE(bar.height(), bar.heightForWidth(bar.width()));
    QVERIFY(bar.height() >= 2 * bar.TitleRect(0).height());
    QCOMPARE(bar.width(), program.Frame().width());
  }

  void RowsFollowTheWidth() {
    Program program;
    MenuBar& bar = program.Frame().Menus();
    const int one_row = bar.heightForWidth(QWIDGETSIZE_MAX);
    QCOMPARE(bar.heightForWidth(bar.sizeHint().width()), one_row);
    QVERIFY(bar.heightForWidth(bar.sizeHint().width() - 1) > one_row);
    // Narrower than any title: one title on each row.
    const int row = bar.TitleRect(0).height();
    QCOMPARE(bar.heightForWidth(1) - one_row, 5 * row);
  }

  void AltAndALetterOpensThatMenuBelowItsTitleInsideTheWindow_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("key");
    QTest::newRow("Alt+G 游戏") << 0 << int(Qt::Key_G);
    QTest::newRow("Alt+E 编辑") << 1 << int(Qt::Key_E);
    QTest::newRow("Alt+M 移动") << 2 << int(Qt::Key_M);
    QTest::newRow("Alt+S 求解") << 3 << int(Qt::Key_S);
    QTest::newRow("Alt+V 查看, on the second row") << 4 << int(Qt::Key_V);
    QTest::newRow("Alt+H 帮助, on the second row") << 5 << int(Qt::Key_H);
  }
  void AltAndALetterOpensThatMenuBelowItsTitleInsideTheWindow() {
    QFETCH(int, index);
    QFETCH(int, key);
    Program program;
    MenuBar& bar = program.Frame().Menus();
    QTest::keyClick(&program.Frame(), Qt::Key(key), Qt::AltModifier);
    QMenu& menu = *bar.Menu(index);
    QTRY_VERIFY(menu.isVisible());
    QCOMPARE(ShownMenu(bar), index);
    QCOMPARE(bar.OpenIndex(), index);
    const QRect title = TitleInFrame(program, index);
    const QRect popup(program.Frame().mapFromGlobal(menu.pos()), menu.size());
    QCOMPARE(popup.top(), title.bottom() + 1);
    QVERIFY(popup.left() <= title.right() && popup.right() >= title.left());
    QVERIFY(popup.left() >= 0);
    // A menu wider than the window (求解) starts at the window's left edge.
    if (popup.width() <= program.Frame().width()) {
      QVERIFY(popup.right() < program.Frame().width());
    } else {
      QCOMPARE(popup.left(), 0);
    }
    // Opened from the keyboard, the first item is highlighted and its prompt shows.
    QAction* first = menu.actions().first();
    QCOMPARE(menu.activeAction(), first);
    const QString prompt =
        first->statusTip().isEmpty() ? QStringLiteral("就绪") : first->statusTip();
    QTRY_COMPARE(program.Frame().Status().Pane(0).text(), prompt);
    QTest::keyClick(&menu, Qt::Key_Escape);
    QTRY_VERIFY(!menu.isVisible());
    QCOMPARE(bar.OpenIndex(), -1);
    // Esc closed the menu only; it did not reach the frame's Exit.
    QVERIFY(program.Frame().isVisible());
  }

  void LeftAndRightMoveThroughAllSixMenusInOrder() {
    Program program;
    MenuBar& bar = program.Frame().Menus();
    QTest::keyClick(&program.Frame(), Qt::Key_G, Qt::AltModifier);
    QTRY_COMPARE(ShownMenu(bar), 0);
    QList<int> visited;
    for (int i = 0; i < 6; ++i) {
      QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Right);
      visited << ShownMenu(bar);
    }
    QCOMPARE(visited, QList<int>({1, 2, 3, 4, 5, 0}));
    visited.clear();
    for (int i = 0; i < 6; ++i) {
      QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Left);
      visited << ShownMenu(bar);
    }
    QCOMPARE(visited, QList<int>({5, 4, 3, 2, 1, 0}));
    // Alt and another title's letter moves there too.
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_H, Qt::AltModifier);
    QCOMPARE(ShownMenu(bar), 5);
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTRY_COMPARE(ShownMenu(bar), -1);
  }

  void RightOnASubmenuItemOpensTheSubmenu() {
    Program program;
    MenuBar& bar = program.Frame().Menus();
    QTest::keyClick(&program.Frame(), Qt::Key_E, Qt::AltModifier);
    QMenu& edit = *bar.Menu(1);
    QTRY_VERIFY(edit.isVisible());
    QAction* add = edit.actions().at(2);
    QVERIFY(add->menu() != nullptr);
    edit.setActiveAction(add);
    QTest::keyClick(&edit, Qt::Key_Right);
    QTRY_VERIFY(add->menu()->isVisible());
    QCOMPARE(ShownMenu(bar), 1);
    // Left closes the submenu only; then Left moves on to the previous title.
    QTest::keyClick(add->menu(), Qt::Key_Left);
    QTRY_VERIFY(!add->menu()->isVisible());
    QCOMPARE(ShownMenu(bar), 1);
    QTest::keyClick(&edit, Qt::Key_Left);
    QCOMPARE(ShownMenu(bar), 0);
    // Right on an item of the open submenu moves on to the next title, submenu and all.
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Right);
    QCOMPARE(ShownMenu(bar), 1);
    edit.setActiveAction(add);
    QTest::keyClick(&edit, Qt::Key_Right);
    QTRY_VERIFY(add->menu()->isVisible());
    QTest::keyClick(add->menu(), Qt::Key_Right);
    QCOMPARE(ShownMenu(bar), 2);
    QTRY_VERIFY(!add->menu()->isVisible());
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTRY_COMPARE(ShownMenu(bar), -1);
  }

  void AClickOpensAMenuPointingSwitchesAndASecondClickCloses() {
    Program program;
    MenuBar& bar = program.Frame().Menus();
    QWindow* window = program.Frame().windowHandle();
    QTest::mouseMove(window, TitleInFrame(program, 4).center());
    QTest::mouseClick(window, Qt::LeftButton, {}, TitleInFrame(program, 4).center());
    QTRY_COMPARE(ShownMenu(bar), 4);
    // Up onto the first row, while the menu of the second is open.
    QTest::mouseMove(window, TitleInFrame(program, 2).center());
    QTRY_COMPARE(ShownMenu(bar), 2);
    QTest::mouseClick(window, Qt::LeftButton, {}, TitleInFrame(program, 2).center());
    QTRY_COMPARE(ShownMenu(bar), -1);
    QCOMPARE(bar.OpenIndex(), -1);
  }

  // The menus of the first row open over the second row; their items keep the pointer there.
  void APressOnATitleReleasedOnItsFirstItemRunsIt_data() { AddFirstRowMenuRows(); }
  void APressOnATitleReleasedOnItsFirstItemRunsIt() {
    QFETCH(int, index);
    QFETCH(int, id);
    Program program;
    int runs = 0;
    program.Router().SetHandler(CommandLevel::kView, id, {[&runs] { ++runs; }, {}});
    MenuBar& bar = program.Frame().Menus();
    QWindow* window = program.Frame().windowHandle();
    const QPoint title = TitleInFrame(program, index).center();
    QTest::mouseMove(window, title);
    QTest::mousePress(window, Qt::LeftButton, {}, title);
    QTRY_COMPARE(ShownMenu(bar), index);
    QMenu& menu = *bar.Menu(index);
    QAction* first = menu.actions().first();
    const QRect item(
        program.Frame().mapFromGlobal(menu.mapToGlobal(menu.actionGeometry(first).topLeft())),
        menu.actionGeometry(first).size());
    QVERIFY2(item.top() < TitleInFrame(program, 4).bottom(), "the menu lies below the second row");
    // Straight down from the title into the item's top pixels, then along its whole row.
    for (int y = title.y(); y <= item.top(); ++y) {
      QTest::mouseMove(window, QPoint(title.x(), y));
      QCOMPARE(ShownMenu(bar), index);
    }
    for (int x = item.left(); x <= item.right(); x += 4) {
      QTest::mouseMove(window, QPoint(x, item.top()));
      QCOMPARE(ShownMenu(bar), index);
      QCOMPARE(menu.activeAction(), first);
    }
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(item.right(), item.top()));
    QTRY_COMPARE(runs, 1);
    QTRY_COMPARE(ShownMenu(bar), -1);
  }

  void TheTitlesOfAWrappedBarHaveNoUnderlineOfTheirOwn() {
    Program program;
    MenuBar& bar = program.Frame().Menus();
    QCOMPARE(bar.TitleRect(0).top(), bar.TitleRect(3).top());
    QVERIFY(bar.TitleRect(4).top() > bar.TitleRect(3).bottom());
    const QImage image = bar.grab().toImage();
    // The first row's bottom pixels are the bar's background all along, and so is the bar's
    // own bottom line, under the titles and between them.
    for (const int y : {bar.TitleRect(0).bottom(), bar.height() - 1}) {
      const QRgb first = image.pixel(0, y);
      for (int x = 1; x < image.width(); ++x) {
        QVERIFY2(image.pixel(x, y) == first, qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
      }
    }
  }

  void ChoosingAnItemRunsItsCommandAndEndsTheMenuLoop() {
    Program program;
    MenuBar& bar = program.Frame().Menus();
    StatusBar& status = program.Frame().Status();
    QTest::keyClick(&program.Frame(), Qt::Key_V, Qt::AltModifier);
    QMenu& view = *bar.Menu(4);
    QTRY_VERIFY(view.isVisible());
    QVERIFY(status.IsPaneZeroWidened());
    QAction& tool_bar = *program.Frame().Commands().Action(ID_VIEW_TOOLBAR);
    QTest::mouseClick(&view, Qt::LeftButton, {}, view.actionGeometry(&tool_bar).center());
    QTRY_VERIFY(!view.isVisible());
    QVERIFY(program.Frame().Bar().isHidden());
    QTRY_VERIFY(!status.IsPaneZeroWidened());
    QCOMPARE(status.Pane(0).text(), QStringLiteral("就绪"));
  }

  // Qt's Fusion style skips greyed items; their prompts must show all the same.
  void GreyedItemsAreHighlightedAndShowTheirPrompts() {
    Program program;
    MenuBar& bar = program.Frame().Menus();
    QTest::keyClick(&program.Frame(), Qt::Key_S, Qt::AltModifier);
    QMenu& solve = *bar.Menu(3);
    QTRY_VERIFY(solve.isVisible());
    QAction& next = *program.Frame().Commands().Action(ID_STEP_NEXT);
    QVERIFY(!next.isEnabled());
    QTest::mouseMove(&solve, solve.actionGeometry(&next).center());
    QTRY_COMPARE(solve.activeAction(), &next);
    QTRY_COMPARE(program.Frame().Status().Pane(0).text(),
                 QString::fromUtf8(FindCommandText(ID_STEP_NEXT)->prompt));
    QTest::keyClick(&solve, Qt::Key_Escape);
  }

  // Fusion draws a greyed item without a highlight even when it is the active one, so a keyboard
  // user would not see the cursor.
  void TheActiveItemIsDrawnOnTheHighlightGreyedOrNot_data() {
    QTest::addColumn<bool>("has_target");
    QTest::newRow("进入移动模式 greyed on a new layout") << false;
    QTest::newRow("进入移动模式 enabled with a target") << true;
  }
  void TheActiveItemIsDrawnOnTheHighlightGreyedOrNot() {
    QFETCH(bool, has_target);
    Program program;
    if (has_target) program.SetLayout({"TT..", "TT.."});
    MenuBar& bar = program.Frame().Menus();
    QTest::keyClick(&program.Frame(), Qt::Key_M, Qt::AltModifier);
    QMenu& move = *bar.Menu(2);
    QTRY_VERIFY(move.isVisible());
    QAction& first = *program.Frame().Commands().Action(ID_MOVE_MODE);
    QCOMPARE(move.activeAction(), &first);
    QCOMPARE(first.isEnabled(), has_target);
    const QImage image = move.grab().toImage();
    const QRect row = move.actionGeometry(&first);
    const QPalette& palette = move.palette();
    const QRgb highlight = palette.color(QPalette::Active, QPalette::Highlight).rgb();
    const QRgb highlighted_text = palette.color(QPalette::Active, QPalette::HighlightedText).rgb();
    int on_highlight = 0;
    int in_highlighted_text = 0;
    for (int y = row.top(); y <= row.bottom(); ++y) {
      for (int x = row.left(); x <= row.right(); ++x) {
        on_highlight += image.pixel(x, y) == highlight ? 1 : 0;
        in_highlighted_text += image.pixel(x, y) == highlighted_text ? 1 : 0;
      }
    }
    QVERIFY2(on_highlight > row.width() * row.height() / 2, "the cursor row is not highlighted");
    // A greyed item's text is drawn in a colour of its own, not as an enabled item's.
    QCOMPARE(in_highlighted_text > 0, has_target);
    QTRY_COMPARE(program.Frame().Status().Pane(0).text(),
                 QString::fromUtf8(FindCommandText(ID_MOVE_MODE)->prompt));
    QTest::keyClick(&move, Qt::Key_Escape);
  }

  void AMenuStaysOnTheScreenNearItsEdge() {
    Program program;
    CMainFrame& frame = program.Frame();
    MenuBar& bar = frame.Menus();
    const QRect screen = frame.screen()->availableGeometry();
    // The window's right half beyond the screen's right edge.
    const QPoint corner(screen.right() - frame.width() / 2, screen.top() + 50);
    frame.move(corner);
    QTRY_COMPARE(frame.pos(), corner);
    QTest::keyClick(&frame, Qt::Key_S, Qt::AltModifier);
    QMenu& solve = *bar.Menu(3);
    QTRY_VERIFY(solve.isVisible());
    const QRect title(bar.mapToGlobal(bar.TitleRect(3).topLeft()), bar.TitleRect(3).size());
    QCOMPARE(solve.geometry().top(), title.bottom() + 1);
    QVERIFY(screen.contains(solve.geometry()));
    QTest::keyClick(&solve, Qt::Key_Escape);
  }

  void F10OrALoneAltPutsTheKeyboardOnTheBar_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("F10") << int(Qt::Key_F10);
    QTest::newRow("a lone Alt") << int(Qt::Key_Alt);
  }
  void F10OrALoneAltPutsTheKeyboardOnTheBar() {
    QFETCH(int, key);
    Program program;
    // Move mode with a block selected, so that a stray arrow key would move it.
    program.SetLayout({"TT..", "TT..", "a..."});
    QTest::keyClick(&program.Frame(), Qt::Key_M);
    QTest::mouseClick(&program.View(), Qt::LeftButton, {}, CellCentre(1, 3));
    QVERIFY(program.Document().HasSelection);
    const QStringList before = TestPicture(program.Document());
    MenuBar& bar = program.Frame().Menus();
    const QImage plain = bar.grab().toImage().copy(bar.TitleRect(0));
    QTest::keyClick(&program.Frame(), Qt::Key(key));
    QVERIFY(bar.HasKeyboard());
    QCOMPARE(bar.HighlightedIndex(), 0);
    QCOMPARE(ShownMenu(bar), -1);
    QVERIFY(bar.hasFocus());
    // The first title is drawn highlighted.
    QVERIFY(bar.grab().toImage().copy(bar.TitleRect(0)) != plain);
    auto send = [](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };
    QList<int> visited;
    for (const Qt::Key k :
         {Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Left, Qt::Key_Left}) {
      send(k);
      visited << bar.HighlightedIndex();
    }
    QCOMPARE(visited, QList<int>({1, 2, 1, 0, 5}));
    QCOMPARE(ShownMenu(bar), -1);
    QCOMPARE(TestPicture(program.Document()), before);
    // Down opens the highlighted menu as Alt and its letter do.
    send(Qt::Key_Down);
    QTRY_COMPARE(ShownMenu(bar), 5);
    QCOMPARE(bar.Menu(5)->activeAction(), bar.Menu(5)->actions().first());
    QVERIFY(!bar.HasKeyboard());
    QTest::keyClick(bar.Menu(5), Qt::Key_Escape);
    QTRY_COMPARE(ShownMenu(bar), -1);
    QTRY_VERIFY(!bar.hasFocus());
    QVERIFY(program.Frame().isVisible());
    QCOMPARE(TestPicture(program.Document()), before);
    // The frame's keys work again. The offscreen platform leaves a closed popup the active
    // window; frame_wm_test follows the focus on a real X server.
    QApplication::setActiveWindow(&program.Frame());
    QTest::keyClick(&program.Frame(), Qt::Key_Right);
    QCOMPARE(TestPicture(program.Document()),
             (QStringList{"TT..", "TT..", ".a..", "....", "...."}));
  }

  void TheKeyboardLeavesTheBarAsItCame_data() {
    QTest::addColumn<Arrange>("leave");
    QTest::newRow("Esc") << Arrange(
        [](Program&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); });
    QTest::newRow("F10 again") << Arrange(
        [](Program&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10); });
    QTest::newRow("a lone Alt again")
        << Arrange([](Program&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Alt); });
    QTest::newRow("a click on the board") << Arrange([](Program& p) {
      QTest::mouseClick(p.Frame().windowHandle(), Qt::LeftButton, {},
                        p.View().mapTo(&p.Frame(), CellCentre(3, 3)));
    });
  }
  void TheKeyboardLeavesTheBarAsItCame() {
    QFETCH(Arrange, leave);
    Program program;
    MenuBar& bar = program.Frame().Menus();
    QWidget* focus_before = QApplication::focusWidget();
    QTest::keyClick(&program.Frame(), Qt::Key_F10);
    QVERIFY(bar.HasKeyboard());
    leave(program);
    QVERIFY(!bar.HasKeyboard());
    QCOMPARE(QApplication::focusWidget(), focus_before);
    QCOMPARE(program.Frame().Status().Pane(0).text(), QStringLiteral("就绪"));
    QCOMPARE(ShownMenu(bar), -1);
    // Esc on the bar did not reach Exit; the next one does.
    QVERIFY(program.Frame().isVisible());
    QTest::keyClick(&program.Frame(), Qt::Key_Escape);
    QVERIFY(!program.Frame().isVisible());
  }

  void OnTheBarATitlesLetterOpensItsMenu() {
    Program program;
    MenuBar& bar = program.Frame().Menus();
    QTest::keyClick(&program.Frame(), Qt::Key_Alt);
    QVERIFY(bar.HasKeyboard());
    QTest::keyClick(&bar, Qt::Key_V);
    QTRY_COMPARE(ShownMenu(bar), 4);
    QTest::keyClick(bar.Menu(4), Qt::Key_Escape);
    QTRY_COMPARE(ShownMenu(bar), -1);
  }

  // Alt held for a menu's letter is no lone Alt: its release leaves the keyboard where it was.
  void AltWithALetterIsNoLoneAlt() {
    Program program;
    MenuBar& bar = program.Frame().Menus();
    QTest::keyPress(&program.Frame(), Qt::Key_Alt);
    QTest::keyClick(&program.Frame(), Qt::Key_G, Qt::AltModifier);
    QTRY_COMPARE(ShownMenu(bar), 0);
    QTest::keyRelease(QApplication::activePopupWidget(), Qt::Key_Alt);
    QCOMPARE(ShownMenu(bar), 0);
    QTest::keyClick(bar.Menu(0), Qt::Key_Escape);
    QTRY_COMPARE(ShownMenu(bar), -1);
    QVERIFY(!bar.HasKeyboard());
  }

  void ExitShowsNoKeyTextAndOthersShowTheirs() {
    Program program;
    MenuBar& bar = program.Frame().Menus();
    QTest::keyClick(&program.Frame(), Qt::Key_G, Qt::AltModifier);
    QMenu& game = *bar.Menu(0);
    QTRY_VERIFY(game.isVisible());
    const QImage image = game.grab().toImage();
    auto key_column = [&](int id) {
      const QRect item = game.actionGeometry(program.Frame().Commands().Action(id));
      // Key texts are drawn right-aligned; the labels are short enough to end left of here.
      return QRect(item.left() + item.width() * 3 / 4, item.top() + 2, item.width() / 4 - 8,
                   item.height() - 4);
    };
    QVERIFY(HasInk(image, key_column(ID_FILE_NEW)));
    QVERIFY(!HasInk(image, key_column(ID_APP_EXIT)));
    QCOMPARE(program.Frame().Commands().Action(ID_APP_EXIT)->text(), QString::fromUtf8("退出(&x)"));
    QTest::keyClick(&game, Qt::Key_Escape);
  }
};

}  // namespace trellan::testing

QTEST_MAIN(trellan::testing::MenuBarTest)
#include "menu_bar_test.moc"
