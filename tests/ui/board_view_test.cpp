// Tests of the board view: what each situation paints, pixel by pixel, and what the mouse does.
// Mouse events go through the window, as the platform delivers them, implicit grab included.
#define QTEST_QPA_MOUSE_HANDLING
#include <QFontMetrics>
#include <QTest>

#include "model/puzzle_file.h"
#include "tests/ui/ui_fixture.h"
#include "ui/trellan_win_view.h"

namespace trellan::testing {
namespace {

const QColor kBackground(224, 224, 224);
const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kCellBorder(200, 200, 200);
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 128, 255);
const QColor kMagenta(255, 0, 255);
const QColor kOrange(255, 128, 0);
// The same grey as kCellBorder, so a probe on a cell's border pixels cannot tell the light preview
// from an empty cell; one on a grid line can.
const QColor kLightPreview(200, 200, 200);
const QColor kDarkPreview(100, 100, 100);
const QColor kGreen(0, 255, 0);

struct Probe {
  int x;
  int y;
  QColor color;
};
using Probes = QList<Probe>;

// The empty board, read straight off its drawing: frame bands, grid lines, cells with borders.
QColor EmptyBoardPixel(int x, int y) {
  // The bands are nine pixels thick around a field from x 19 to 219 and y 29 to 279. Upper bounds
  // are exclusive, so the left band covers x 10 to 18.
  const bool top_band = x >= 10 && x < 229 && y >= 20 && y < 29;
  const bool side_band = ((x >= 10 && x < 19) || (x >= 220 && x < 229)) && y >= 20 && y < 289;
  // The gap in this band, x 69 to 169, is the exit: columns 2 and 3 with the grid lines on both
  // sides. Pixels there match no band and fall through to the background.
  const bool bottom_band = ((x >= 10 && x < 69) || (x >= 170 && x < 229)) && y >= 280 && y < 289;
  if (top_band || side_band || bottom_band) return kBlack;
  if (x < 19 || x > 219 || y < 29 || y > 279) return kBackground;
  // Cells repeat every 50 pixels: column 1 has lines at x 19 and 69 and its own pixels from 20 to
  // 68. Lines must be tested before borders, because a line pixel such as (19, 30) also meets the
  // border condition through its y.
  if (x % 50 == 19 || y % 50 == 29) return kWhite;
  const bool border = x % 50 == 20 || x % 50 == 18 || y % 50 == 30 || y % 50 == 28;
  return border ? kCellBorder : kWhite;
}

// The white band of the status line.
QRect StatusBand(const QWidget& view) {
  // The size follows the view's font, so it differs between machines, and tests ask for it instead
  // of fixing numbers.
  const QFontMetrics metrics(view.font());
  return QRect(0, 0, metrics.horizontalAdvance(QString(40, u' ')), metrics.height());
}

void Press(Program& program, int left, int right) {
  program.Document().LeftButtonDown = left;
  program.Document().RightButtonDown = right;
}

// Block lists top row, bottom row, left column and right column, counted from 1: Block{4, 5, 3, 4}
// covers rows 4 and 5 of columns 3 and 4. The flag is set by hand, with no check that it suits the
// block.
void Pending(Program& program, Block block, bool valid) {
  program.Document().PendingBlock = block;
  program.Document().PlacementValid = valid ? 1 : 0;
}

struct MouseStep {
  enum Kind { kMove, kPress, kRelease } kind;
  Qt::MouseButton button;
  QPoint at;
};
using MouseSteps = QList<MouseStep>;

MouseStep MoveTo(QPoint at) { return {MouseStep::kMove, Qt::NoButton, at}; }
MouseStep Down(Qt::MouseButton button, QPoint at) { return {MouseStep::kPress, button, at}; }
MouseStep Up(Qt::MouseButton button, QPoint at) { return {MouseStep::kRelease, button, at}; }
// A move onto the cell, then a press and a release there.
MouseSteps Click(Qt::MouseButton button, QPoint at) {
  return {MoveTo(at), Down(button, at), Up(button, at)};
}

// Nothing is reset between steps, so a button stays held from its press to its release, even
// across moves and other presses.
void Perform(QWidget& view, const MouseSteps& steps) {
  for (const MouseStep& step : steps) {
    switch (step.kind) {
      case MouseStep::kMove:
        QTest::mouseMove(&view, step.at);
        break;
      case MouseStep::kPress:
        QTest::mousePress(&view, step.button, {}, step.at);
        break;
      case MouseStep::kRelease:
        QTest::mouseRelease(&view, step.button, {}, step.at);
        break;
    }
  }
}

// Sets the size in cells of the block the next left click places. Rows that skip this get the
// starting size, 2x2.
void Choose(Program& program, int width, int height) {
  program.Document().PendingWidth = width;
  program.Document().PendingHeight = height;
}

// SelectedBlock is -1 for the target and 0 upwards for the other blocks, so -2 is free to mean
// that nothing is selected.
constexpr int kNoSelection = -2;

}  // namespace
}  // namespace trellan::testing

// The data tables need these types as metatypes, and the macro must stand at global scope, which
// is why the namespace closes before it and opens again after it.
Q_DECLARE_METATYPE(trellan::testing::Probes)
Q_DECLARE_METATYPE(trellan::testing::MouseSteps)

namespace trellan::testing {

// Qt Test runs the private slots as tests and fills a test's table from the slot of the same name
// ending in _data. The tests build their own Program, so each one starts from a fresh document.
class BoardViewTest : public QObject {
  Q_OBJECT

 private slots:
  void EmptyBoardShowsFrameExitAndTwentyEmptyCells() {
    Program program;
    const QImage image = program.Render();
    const QRect band = StatusBand(program.View());
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        // The status line has its own test. Both conditions are needed because the font decides
        // the band's height: a low band ends above y 20, and a high one reaches into the frame.
        if (band.contains(x, y) || y < 20) continue;
        if (image.pixelColor(x, y) != EmptyBoardPixel(x, y)) {
          QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, expected %4")
                               .arg(x)
                               .arg(y)
                               .arg(image.pixelColor(x, y).name(), EmptyBoardPixel(x, y).name())));
        }
      }
    }
  }

  void StatusLineIsWhiteBandWithModeText_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("text");
    QTest::newRow("edit mode") << EditMode << -1 << QString::fromUtf8("编辑模式");
    QTest::newRow("move mode") << MoveMode << -1 << QString::fromUtf8("移动模式");
    QTest::newRow("solution mode at step 3 of 81")
        << SolutionMode << 3 << QString::fromUtf8("解答模式: 第3步/总81步");
    // 7 is none of the three modes, and the empty text makes the test demand a band with no mark
    // on it.
    QTest::newRow("an unknown mode shows only the band") << 7 << -1 << QString();
  }
  void StatusLineIsWhiteBandWithModeText() {
    QFETCH(int, mode);
    QFETCH(int, step);
    QFETCH(QString, text);
    Program program;
    // 82 states make 81 steps, since the first state is the starting position; this gives the
    // total in the solution text. The path is filled for the other modes too, whose texts must not
    // depend on it.
    for (int i = 0; i < 82; ++i) program.Document().SolutionPath.Append(state());
    program.Document().Mode = mode;
    program.Document().StepIndex = step;
    QCOMPARE(StatusText(program.Document()), text);

    const QImage image = program.Render();
    const QRect band = StatusBand(program.View());
    // For an empty text this rectangle has no width and contains no point, so the scan then
    // requires white everywhere.
    const QRect text_area(0, 0, QFontMetrics(program.View().font()).horizontalAdvance(text),
                          band.height());
    int black = 0;
    for (int x = 0; x < band.width(); ++x) {
      // The frame begins at y 20, so the scan stops there even when the font makes the band
      // taller.
      for (int y = 0; y < std::min(band.height(), 20); ++y) {
        const QColor pixel = image.pixelColor(x, y);
        if (!text_area.contains(x, y)) {
          QCOMPARE(pixel, kWhite);
        } else if (pixel != kWhite) {
          ++black;
        }
      }
    }
    QCOMPARE(black > 0, !text.isEmpty());
    // Just right of both band and text the white must have ended. The wider of the two counts, as
    // a text may be longer than 40 spaces.
    QCOMPARE(image.pixelColor(std::max(band.width(), text_area.width()) + 1, 1), kBackground);
  }

  void SituationsPaintTheirBlocksAndMarks_data() {
    QTest::addColumn<Arrange>("arrange");
    QTest::addColumn<Probes>("probes");

    // The cell spans x 170 to 218 and y 230 to 278, so the orange probes are opposite corners. The
    // white ones lie on the four lines around it, and (195, 284) checks that the frame below is
    // not painted over.
    QTest::newRow("a soldier at column 4 row 5 covers its cell and leaves the lines white")
        << Arrange([](Program& p) {
             p.SetLayout({"....", "....", "....", "....", "...a"});
           })
        << Probes{{170, 230, kOrange}, {218, 278, kOrange},    {219, 250, kWhite},
                  {195, 279, kWhite},  {169, 250, kWhite},     {195, 229, kWhite},
                  {195, 284, kBlack},  {120, 250, kCellBorder}};
    // Each letter is one block, T is the target, and the shape decides the colour: v and h are
    // both upright and both magenta. A block is painted in one piece, so (119, 80) and (69, 150),
    // on lines inside a block, have its colour, while (169, 80), between two blocks, stays white.
    QTest::newRow("target and one block of each kind in their colours") << Arrange([](Program& p) {
      p.SetLayout({"vTTh", "vTTh", "bb..", "s..."});
    }) << Probes{{70, 30, kRed},         {168, 128, kRed},   {119, 80, kRed},
                 {169, 80, kWhite},      {20, 30, kMagenta}, {68, 128, kMagenta},
                 {20, 130, kBlue},       {118, 178, kBlue},  {69, 150, kBlue},
                 {170, 30, kMagenta},    {20, 180, kOrange}, {68, 228, kOrange},
                 {120, 130, kCellBorder}};
    QTest::newRow("the selected target is green in move mode") << Arrange([](Program& p) {
      p.SetLayout({".TT.", ".TT.", "a..."});
      p.Document().Mode = MoveMode;
      p.Document().HasSelection = 1;
      p.Document().SelectedBlock = -1;
    }) << Probes{{70, 30, kGreen}, {168, 128, kGreen}, {20, 130, kOrange}};
    QTest::newRow("a selected block is green and the target stays red") << Arrange([](Program& p) {
      p.SetLayout({".TT.", ".TT.", "a..."});
      p.Document().Mode = MoveMode;
      p.Document().HasSelection = 1;
      p.Document().SelectedBlock = 0;
    }) << Probes{{70, 30, kRed}, {20, 130, kGreen}, {68, 178, kGreen}};
    // The mode keeps its starting value, so the selection fields are set but must have no effect.
    QTest::newRow("a selection outside move mode is not drawn") << Arrange([](Program& p) {
      p.SetLayout({".TT.", ".TT."});
      p.Document().HasSelection = 1;
      p.Document().SelectedBlock = -1;
    }) << Probes{{70, 30, kRed}};
    // The block spans x 120 to 218 and y 180 to 278. Its two corner probes would be the same grey
    // on empty cells; (169, 230), on the line between the columns, is the one that proves the
    // fill.
    QTest::newRow("the preview without a button is light grey") << Arrange([](Program& p) {
      Pending(p, Block{4, 5, 3, 4}, true);
    })
                                                                << Probes{{120, 180, kLightPreview},
                                                                          {218, 278, kLightPreview},
                                                                          {169, 230, kLightPreview},
                                                                          {119, 230, kWhite},
                                                                          {120, 179, kWhite}};
    QTest::newRow("the preview with the left button held is dark grey") << Arrange([](Program& p) {
      Pending(p, Block{1, 1, 1, 2}, true);
      Press(p, 1, 0);
    }) << Probes{{20, 30, kDarkPreview}, {118, 78, kDarkPreview}, {120, 50, kCellBorder}};
    // Rows 5 and 6 run one past the last row. The left button is held too, which shows that the
    // validity flag wins over the button.
    QTest::newRow("a placement that does not fit shows no preview") << Arrange([](Program& p) {
      Pending(p, Block{5, 6, 1, 1}, false);
      Press(p, 1, 0);
    }) << Probes{{20, 230, kCellBorder}, {44, 254, kWhite}};
    // The pending block is the cell at column 2, row 1, with its middle near (94, 54). It is valid
    // yet stays white, because the held right button replaces the preview with the deletion mark.
    QTest::newRow("the right button paints the block under it black") << Arrange([](Program& p) {
      p.SetLayout({"a...", "a..."});
      Pending(p, Block{1, 1, 2, 2}, true);
      p.Document().HasDeleteCandidate = 1;
      p.Document().DeleteCandidate = 0;
      Press(p, 0, 1);
    }) << Probes{{20, 30, kBlack}, {68, 128, kBlack}, {94, 54, kWhite}};
    QTest::newRow("both buttons held show neither the preview nor the deletion mark")
        << Arrange([](Program& p) {
             p.SetLayout({"a...", "a..."});
             Pending(p, Block{1, 1, 2, 2}, true);
             p.Document().HasDeleteCandidate = 1;
             p.Document().DeleteCandidate = 0;
             Press(p, 1, 1);
           })
        << Probes{{20, 30, kMagenta}, {94, 54, kWhite}};
    QTest::newRow("edit marks are not drawn in move mode") << Arrange([](Program& p) {
      p.SetLayout({"TT..", "TT.."});
      p.Document().Mode = MoveMode;
      Pending(p, Block{1, 1, 3, 3}, true);
    }) << Probes{{144, 54, kWhite}};
    // Block a is an ordinary 2x2 block beside the target, and the white probe at (119, 80) shows
    // that they are still two after loading. QVERIFY inside the lambda leaves only the lambda, so
    // the probes are still compared after a failed load.
    QTest::newRow("a 2x2 block loaded from a file is red like the target")
        << Arrange([](Program& p) {
             p.SetLayout({"TTaa", "TTaa"});
             const std::vector<std::uint8_t> bytes = WritePuzzleFile(p.Document().Layout, true);
             std::string error;
             QVERIFY(p.Document().Load(bytes, error));
           })
        << Probes{{20, 30, kRed}, {120, 30, kRed}, {218, 128, kRed}, {119, 80, kWhite}};
    // GoalColumn is a global, not a document field, so the lambda ignores its argument. The probes
    // sit on both sides of the gap's edges: x 68 and 170 are frame, 69 and 169 are open.
    QTest::newRow("the exit stays under columns 2 and 3 whatever the goal column")
        << Arrange([](Program&) { GoalColumn = 3; })
        << Probes{{68, 284, kBlack},
                  {69, 284, kBackground},
                  {169, 284, kBackground},
                  {170, 284, kBlack}};
  }
  void SituationsPaintTheirBlocksAndMarks() {
    QFETCH(Arrange, arrange);
    QFETCH(Probes, probes);
    Program program;
    arrange(program);
    const QImage image = program.Render();
    for (const Probe& probe : probes) {
      const QString where = QStringLiteral("pixel (%1, %2)").arg(probe.x).arg(probe.y);
      QVERIFY2(image.pixelColor(probe.x, probe.y) == probe.color,
               qPrintable(where + " is " + image.pixelColor(probe.x, probe.y).name() +
                          ", expected " + probe.color.name()));
    }
  }

  void MouseEditsAndSelects_data() {
    QTest::addColumn<Arrange>("arrange");
    QTest::addColumn<MouseSteps>("steps");
    QTest::addColumn<QStringList>("picture");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("left_down");
    const QPoint off_board(235, 150);
    const QStringList empty{"....", "....", "....", "....", "...."};

    // The pictures name blocks a, b and so on in list order. A block 2 wide and 1 high, clicked at
    // column 2, row 3, takes columns 2 and 3.
    QTest::newRow("a left click places the chosen kind with its top left under the pointer")
        << Arrange([](Program& p) { Choose(p, 2, 1); }) << Click(Qt::LeftButton, CellCentre(2, 3))
        << QStringList{"....", "....", ".aa.", "....", "...."} << kNoSelection << 0;
    // The second click gives a single cell without a new choice, so placing the target itself must
    // change the pending size.
    QTest::newRow("the first 2x2 becomes the target, and the next click places a soldier")
        << Arrange([](Program&) {})
        << Click(Qt::LeftButton, CellCentre(1, 1)) + Click(Qt::LeftButton, CellCentre(3, 1))
        << QStringList{"TTa.", "TT..", "....", "....", "...."} << kNoSelection << 0;
    QTest::newRow("a block that does not fit where the pointer is is not placed")
        << Arrange([](Program&) {}) << Click(Qt::LeftButton, CellCentre(4, 1)) << empty
        << kNoSelection << 0;
    // A cell owns the lines on its right and lower side: column 2 takes x 70 to 119 and row 1
    // takes y 30 to 79. So (119, 79) still hits the occupied cell, while (120, 79) is already
    // column 3 and places b.
    QTest::newRow("clicking again in the same cell, even on its grid lines, adds nothing")
        << Arrange([](Program& p) { Choose(p, 1, 1); })
        << Click(Qt::LeftButton, CellCentre(2, 1)) + Click(Qt::LeftButton, QPoint(119, 79)) +
               Click(Qt::LeftButton, QPoint(120, 79))
        << QStringList{".ab.", "....", "....", "....", "...."} << kNoSelection << 0;
    // Deleting index 0 shifts the later indexes down by one, so the old b shows as a and the old c
    // as b.
    QTest::newRow("a right click deletes the block under the pointer, the others move up")
        << Arrange([](Program& p) {
             p.SetLayout({"ab..", "c..."});
           })
        << Click(Qt::RightButton, CellCentre(1, 1))
        << QStringList{".a..", "b...", "....", "....", "...."} << kNoSelection << 0;
    // No move comes between the placement and the right press, so the document has to notice the
    // new block under the pointer without waiting for one.
    QTest::newRow("a right click right after a placement deletes the block just placed")
        << Arrange([](Program& p) { Choose(p, 1, 1); })
        << Click(Qt::LeftButton, CellCentre(2, 2)) +
               MouseSteps{Down(Qt::RightButton, CellCentre(2, 2)),
                          Up(Qt::RightButton, CellCentre(2, 2))}
        << empty << kNoSelection << 0;
    // The left button comes up while the right one is still held, which must not count as a
    // finished left click.
    QTest::newRow("left, right, left up, right up over an empty cell places nothing")
        << Arrange([](Program& p) { Choose(p, 1, 1); })
        << MouseSteps{MoveTo(CellCentre(2, 2)), Down(Qt::LeftButton, CellCentre(2, 2)),
                      Down(Qt::RightButton, CellCentre(2, 2)), Up(Qt::LeftButton, CellCentre(2, 2)),
                      Up(Qt::RightButton, CellCentre(2, 2))}
        << empty << kNoSelection << 0;
    QTest::newRow("left, right, left up, right up over a block deletes it")
        << Arrange([](Program& p) {
             p.SetLayout({"....", ".a.."});
           })
        << MouseSteps{MoveTo(CellCentre(2, 2)), Down(Qt::LeftButton, CellCentre(2, 2)),
                      Down(Qt::RightButton, CellCentre(2, 2)), Up(Qt::LeftButton, CellCentre(2, 2)),
                      Up(Qt::RightButton, CellCentre(2, 2))}
        << empty << kNoSelection << 0;
    // Left of the window: a held button sends everything there to the view.
    const QPoint outside(-5, 40);
    // The release that would clear LeftButtonDown is ignored, so this is the one row that expects
    // the flag to be 1 at the end.
    QTest::newRow("a left release outside the view is not seen")
        << Arrange([](Program& p) { Choose(p, 1, 1); })
        << MouseSteps{MoveTo(CellCentre(1, 1)), Down(Qt::LeftButton, CellCentre(1, 1)),
                      Up(Qt::LeftButton, outside)}
        << empty << kNoSelection << 1;
    // The left flag is still set from the first press when the last click begins. One block
    // appears, at column 2, row 2, and the flag ends at 0, so the ignored events do not disturb a
    // normal click.
    QTest::newRow("a press and releases outside the view are not seen, the next click places")
        << Arrange([](Program& p) { Choose(p, 1, 1); })
        << MouseSteps{MoveTo(CellCentre(1, 1)),
                      Down(Qt::LeftButton, CellCentre(1, 1)),
                      MoveTo(outside),
                      Down(Qt::RightButton, outside),
                      Up(Qt::RightButton, outside),
                      Up(Qt::LeftButton, outside)} +
               Click(Qt::LeftButton, CellCentre(2, 2))
        << QStringList{"....", ".a..", "....", "....", "...."} << kNoSelection << 0;
    QTest::newRow("the middle button is no board button")
        << Arrange([](Program& p) { Choose(p, 1, 1); }) << Click(Qt::MiddleButton, CellCentre(1, 1))
        << empty << kNoSelection << 0;

    // Clicks in move mode select but never place or delete, so the rows using this layout expect
    // the same picture back.
    auto move_mode = [](Program& p) {
      p.SetLayout({".TT.", ".TT.", "a..."});
      p.Document().Mode = MoveMode;
    };
    const QStringList played{".TT.", ".TT.", "a...", "....", "...."};
    QTest::newRow("in move mode a left click selects the block under the pointer")
        << Arrange(move_mode) << Click(Qt::LeftButton, CellCentre(1, 3)) << played << 0 << 0;
    QTest::newRow("in move mode a left click on the target selects it")
        << Arrange(move_mode) << Click(Qt::LeftButton, CellCentre(3, 2)) << played << -1 << 0;
    QTest::newRow("in move mode a left click on an empty cell clears the selection")
        << Arrange(move_mode)
        << Click(Qt::LeftButton, CellCentre(1, 3)) + Click(Qt::LeftButton, CellCentre(4, 4))
        << played << kNoSelection << 0;
    QTest::newRow("in move mode a left click off the board clears the selection")
        << Arrange(move_mode)
        << Click(Qt::LeftButton, CellCentre(1, 3)) + Click(Qt::LeftButton, off_board) << played
        << kNoSelection << 0;
    // The right click lands on the selected block itself, which must survive: it clears the
    // selection and deletes nothing.
    QTest::newRow("in move mode a right click clears the selection")
        << Arrange(move_mode)
        << Click(Qt::LeftButton, CellCentre(1, 3)) + Click(Qt::RightButton, CellCentre(1, 3))
        << played << kNoSelection << 0;
    QTest::newRow("in solution mode clicks change nothing")
        << Arrange([](Program& p) {
             p.SetLayout({"a..."});
             p.Document().Mode = SolutionMode;
           })
        << Click(Qt::LeftButton, CellCentre(2, 1)) + Click(Qt::RightButton, CellCentre(1, 1))
        << QStringList{"a...", "....", "....", "....", "...."} << kNoSelection << 0;
  }
  void MouseEditsAndSelects() {
    QFETCH(Arrange, arrange);
    QFETCH(MouseSteps, steps);
    QFETCH(QStringList, picture);
    QFETCH(int, selected);
    QFETCH(int, left_down);
    Program program;
    arrange(program);
    Perform(program.View(), steps);
    const CTrellanWinDoc& doc = program.Document();
    QCOMPARE(TestPicture(doc), picture);
    // SelectedBlock counts only while HasSelection is set, so a leftover index cannot disturb the
    // comparison.
    QCOMPARE(doc.HasSelection ? doc.SelectedBlock : kNoSelection, selected);
    QCOMPARE(doc.LeftButtonDown, left_down);
  }

  void MovingWithinACellCallsNothingAndRepaintsNothing() {
    Program program;
    PaintCounter paints(program.View());
    QTest::mouseMove(&program.View(), CellCentre(2, 3));
    QCOMPARE(program.Document().CursorColumn, 2);
    QCOMPARE(program.Document().CursorRow, 3);
    // Repaints come through the event loop, so the macro runs it until one arrives. This also
    // keeps that paint from being counted after the reset below.
    QTRY_VERIFY(paints.count > 0);

    // A sentinel that ValidatePlacement would overwrite.
    program.Document().PlacementValid = 7;
    paints.count = 0;
    // The last pixel of column 2, row 3, where its right and lower lines cross. Processing events
    // afterwards gives a requested repaint the chance to be counted.
    QTest::mouseMove(&program.View(), QPoint(119, 179));
    QCoreApplication::processEvents();
    QCOMPARE(program.Document().PlacementValid, 7);
    QCOMPARE(paints.count, 0);

    // One pixel lower is row 4. The 2x2 starting block still fits there, on rows 4 and 5, so the
    // sentinel becomes 1.
    QTest::mouseMove(&program.View(), QPoint(119, 180));
    QCOMPARE(program.Document().CursorRow, 4);
    QCOMPARE(program.Document().PlacementValid, 1);
    QTRY_VERIFY(paints.count > 0);
  }

  void MovesOutsideTheViewWithAButtonHeldAreNotSeen() {
    Program program;
    QWidget& view = program.View();
    Perform(view, {MoveTo(CellCentre(1, 1)), Down(Qt::LeftButton, CellCentre(1, 1))});
    // Qt goes on reporting to the pressed widget, here at column 0 of the board's mapping.
    QTest::mouseMove(&view, QPoint(-5, 40));
    QCOMPARE(program.Document().CursorColumn, 1);
    QCOMPARE(program.Document().CursorRow, 1);
  }

  void SecondPressOfADoubleClickSetsNoFlag() {
    Program program;
    Choose(program, 1, 1);
    QWidget& view = program.View();
    const QPoint at = CellCentre(1, 1);
    Perform(view, Click(Qt::LeftButton, at));
    QCOMPARE(TestPicture(program.Document())[0], QStringLiteral("a..."));
    // Qt sends this event type in place of the second press of a double click. It is built by hand
    // and sent straight to the view, so the test does not depend on click timing.
    QMouseEvent second(QEvent::MouseButtonDblClick, at, view.mapToGlobal(at), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &second);
    QCOMPARE(program.Document().LeftButtonDown, 0);
  }
};

}  // namespace trellan::testing

// QTEST_MAIN creates the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(trellan::testing::BoardViewTest)
#include "board_view_test.moc"
