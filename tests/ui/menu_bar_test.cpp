// Tests of the frame's menu bar: every title visible in order on wrapping rows, each menu below
// its title, the keys and the mouse of the menu loop, and what the items show.
#define QTEST_QPA_MOUSE_HANDLING
#include "ui/menu_bar.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include "document/command_ids.h"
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
    QTest::mouseMove(window, TitleInFrame(program, 0).center());
    QTest::mouseClick(window, Qt::LeftButton, {}, TitleInFrame(program, 0).center());
    QTRY_COMPARE(ShownMenu(bar), 0);
    // Onto the second row, while the menu is open.
    QTest::mouseMove(window, TitleInFrame(program, 4).center());
    QTRY_COMPARE(ShownMenu(bar), 4);
    QTest::mouseClick(window, Qt::LeftButton, {}, TitleInFrame(program, 4).center());
    QTRY_COMPARE(ShownMenu(bar), -1);
    QCOMPARE(bar.OpenIndex(), -1);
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
