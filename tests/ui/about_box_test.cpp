// Tests of the About dialog: its texts, its size in dialog units and its font.
#include "ui/about_box.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "ui/dialog_units.h"

namespace trellan {

// Builds a fresh AboutBox in each slot, so the slots share no state and need no fixed order.
// Expected geometry is converted from dialog units at run time, so it follows the dialog font's
// metrics instead of fixed pixels.
class AboutBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void ShowsTheProgramNameVersionAndOkButton() {
    AboutBox box;
    QCOMPARE(box.windowTitle(), QStringLiteral("关于Trellan工具"));
    QCOMPARE(box.Version().text(), QStringLiteral("Trellan工具2.0版"));
    QVERIFY(!box.Description().text().isEmpty());
    QCOMPARE(box.OkButton().text(), QStringLiteral("确定"));
    QVERIFY(box.OkButton().isDefault());
    QCOMPARE(box.Icon().pixmap().size(), QSize(32, 32));
    // A fully transparent pixmap would pass the size check, so the centre pixel must be visible
    // too.
    QVERIFY(box.Icon().pixmap().toImage().pixelColor(16, 16).alpha() > 0);
  }

  void MeasuresItsDialogUnitsInTheDialogFont() {
    AboutBox box;
    const DialogBaseUnits base = BaseUnitsOf(DialogFont());
    QCOMPARE(box.size(), DialogRect(base, 0, 0, 219, 218).size());
    QCOMPARE(box.OkButton().geometry(), DialogRect(base, 92, 186, 32, 14));
    QCOMPARE(box.Version().geometry(), DialogRect(base, 47, 54, 123, 16));
    QCOMPARE(box.Description().geometry(), DialogRect(base, 33, 79, 152, 99));
    // Text needing more height than the 99-unit label would be cut off.
    QVERIFY(box.Description().sizeHint().height() <= box.Description().height());
  }

  void ACjkSerifStandsInForSimSun() {
    if (QFontDatabase::families().contains(QStringLiteral("SimSun"))) QSKIP("SimSun is here");
    AboutBox box;
    QCOMPARE(box.font().pointSize(), 10);
    // QFontInfo gives the family actually matched, while the QFont itself only repeats the one
    // requested.
    QVERIFY2(QFontInfo(box.font()).family().startsWith(QStringLiteral("AR PL")),
             qPrintable(QFontInfo(box.font()).family()));
  }
};

}  // namespace trellan

// Widgets need the QApplication that this main creates.
QTEST_MAIN(trellan::AboutBoxTest)
#include "about_box_test.moc"
