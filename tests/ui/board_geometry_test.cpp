// Tests of the pixel-to-cell mapping and the block rectangles of the board view.
#include "ui/board_geometry.h"

#include <QTest>

namespace trellan {
namespace {

class BoardGeometryTest : public QObject {
  Q_OBJECT

 private slots:
  void PixelsMapToTheCellLeftOfAndAboveThem_data() {
    QTest::addColumn<int>("pixel");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    // The same pixel value is used for x and y, so each row checks both mappings.
    QTest::newRow("far left of and above the board") << -31 << -1 << -1;
    QTest::newRow("x 19 is column 0") << 19 << 0 << 0;
    QTest::newRow("x 20 is column 1, y 20 still row 0") << 20 << 1 << 0;
    QTest::newRow("y 29 is row 0") << 29 << 1 << 0;
    QTest::newRow("y 30 is row 1") << 30 << 1 << 1;
    QTest::newRow("x 69, the grid line right of column 1") << 69 << 1 << 1;
    QTest::newRow("x 70 is column 2") << 70 << 2 << 1;
    QTest::newRow("x 219 is column 4") << 219 << 4 << 4;
    QTest::newRow("x 220 is column 5") << 220 << 5 << 4;
    QTest::newRow("y 279 is row 5") << 279 << 6 << 5;
    QTest::newRow("y 280 is row 6") << 280 << 6 << 6;
  }
  void PixelsMapToTheCellLeftOfAndAboveThem() {
    QFETCH(int, pixel);
    QFETCH(int, column);
    QFETCH(int, row);
    const BoardCell cell = CellAtPixel(pixel, pixel);
    QCOMPARE(cell.column, column);
    QCOMPARE(cell.row, row);
  }

  void BlockRectanglesSpanTheirCellsAndTheLinesBetween() {
    QCOMPARE(BlockRect(Block{1, 2, 2, 3}), (PixelRect{70, 30, 169, 129}));
    QCOMPARE(BlockRect(Block{5, 5, 4, 4}), (PixelRect{170, 230, 219, 279}));
    QCOMPARE(CellRect(1, 1), (PixelRect{20, 30, 69, 79}));
  }
};

}  // namespace
}  // namespace trellan

QTEST_GUILESS_MAIN(trellan::BoardGeometryTest)
#include "board_geometry_test.moc"
