// Tests of the solve progress dialog: its texts, its cancel requests and its owner's state.
#include "ui/progress_dialog.h"

#include <QFontInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "ui/dialog_units.h"

namespace trellan {
namespace {

// Drives a ProgressDialog over a plain owner widget and checks what the user sees and what the
// solver can poll. Messages and percentages go in through SetMessage and SetPercent and are read
// back from the child labels and the bar, found by type because the tests know no object names.
// Clicks, keys and close requests go in as events or calls and come out through PollCancel. The
// remaining tests follow the owner's enabled and active state across Open, Close and destruction,
// then check unit scaling and the font.
QString PercentText(const ProgressDialog& dialog) {
  for (const QLabel* label : dialog.findChildren<QLabel*>()) {
    if (label->text().contains(u'%')) return label->text();
  }
  return {};
}

// The owner is declared before the dialog, so it exists when the dialog takes its address, and it
// outlives the dialog on destruction.
struct OpenDialog {
  QWidget owner;
  ProgressDialog dialog{&owner};
  OpenDialog() {
    owner.show();
    dialog.Open();
  }
};

}  // namespace

class ProgressDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void BeforeTheFirstReportItShowsCaptionEmptyMessageAndZero() {
    OpenDialog open;
    QVERIFY(open.dialog.isVisible());
    QCOMPARE(open.dialog.windowTitle(), QString::fromUtf8("正在求解"));
    QCOMPARE(PercentText(open.dialog), QStringLiteral(" 0 %"));
    const auto* bar = open.dialog.findChild<QProgressBar*>();
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 100);
    QCOMPARE(bar->value(), 0);
    QStringList texts;
    for (const QLabel* label : open.dialog.findChildren<QLabel*>()) texts << label->text();
    QVERIFY(texts.contains(QString()));
    QCOMPARE(open.dialog.findChild<QPushButton*>()->text(), QString::fromUtf8("取消"));
  }

  void ReportsShowMessageAndPercent_data() {
    QTest::addColumn<int>("percent");
    QTest::addColumn<QString>("text");
    // A report of 0 must still change the label, from " 0 %" with its spaces to "0%".
    QTest::newRow("zero replaces the template text") << 0 << QStringLiteral("0%");
    QTest::newRow("forty") << 40 << QStringLiteral("40%");
    QTest::newRow("a full bar") << 100 << QStringLiteral("100%");
  }
  void ReportsShowMessageAndPercent() {
    QFETCH(int, percent);
    QFETCH(QString, text);
    OpenDialog open;
    open.dialog.SetMessage("已搜索 8192 个局面");
    open.dialog.SetPercent(percent);
    QCOMPARE(PercentText(open.dialog), text);
    QCOMPARE(open.dialog.findChild<QProgressBar*>()->value(), percent);
    bool shown = false;
    for (const QLabel* label : open.dialog.findChildren<QLabel*>()) {
      shown |= label->text() == QString::fromUtf8("已搜索 8192 个局面");
    }
    QVERIFY(shown);
  }

  void CancelRequestsAreCountedOnceAndNeverCloseTheDialog_data() {
    QTest::addColumn<int>("way");
    QTest::newRow("the Cancel button") << 0;
    QTest::newRow("the Esc key") << 1;
    QTest::newRow("the close box") << 2;
  }
  void CancelRequestsAreCountedOnceAndNeverCloseTheDialog() {
    QFETCH(int, way);
    OpenDialog open;
    // Asking twice before polling shows that requests merge into one: the first PollCancel returns
    // true and clears it, the second returns false.
    for (int press = 0; press < 2; ++press) {
      switch (way) {
        case 0:
          QTest::mouseClick(open.dialog.findChild<QPushButton*>(), Qt::LeftButton);
          break;
        case 1:
          QTest::keyClick(&open.dialog, Qt::Key_Escape);
          break;
        default:
          open.dialog.close();
          break;
      }
    }
    QVERIFY(open.dialog.isVisible());
    QVERIFY(open.dialog.PollCancel());
    QVERIFY(!open.dialog.PollCancel());
  }

  void EnterAsksForNothing() {
    OpenDialog open;
    // Return goes to the button and Enter to the dialog itself, because a QDialog can turn either
    // into a click of its default button, which here would count as a cancel.
    QTest::keyClick(open.dialog.findChild<QPushButton*>(), Qt::Key_Return);
    QTest::keyClick(&open.dialog, Qt::Key_Enter);
    QVERIFY(open.dialog.isVisible());
    QVERIFY(!open.dialog.PollCancel());
  }

  void OwnerIsDisabledWhileOpenAndEnabledAgainOnClose() {
    OpenDialog open;
    QVERIFY(!open.owner.isEnabled());
    QVERIFY(open.dialog.isEnabled());
    open.dialog.Close();
    QVERIFY(open.owner.isEnabled());
    QVERIFY(!open.dialog.isVisible());
  }

  void ActiveOwnerIsActiveAgainAfterClose() {
    QWidget owner;
    owner.show();
    QApplication::setActiveWindow(&owner);
    QVERIFY(QTest::qWaitForWindowActive(&owner));
    ProgressDialog dialog(&owner);
    dialog.Open();
    // Polling while the dialog is open must not upset the return of activation to the owner.
    dialog.PollCancel();
    dialog.Close();
    QTRY_VERIFY(owner.isActiveWindow());
  }

  // Close has to restore the state found by Open rather than simply enable the owner. The inner
  // scope also runs the destructor before the check, so that must not enable it either.
  void OwnerDisabledBeforeStaysDisabled() {
    QWidget owner;
    owner.show();
    owner.setEnabled(false);
    {
      ProgressDialog dialog(&owner);
      dialog.Open();
      dialog.Close();
    }
    QVERIFY(!owner.isEnabled());
  }

  void DestroyingAnOpenDialogEnablesTheOwner() {
    QWidget owner;
    owner.show();
    {
      ProgressDialog dialog(&owner);
      dialog.Open();
    }
    QVERIFY(owner.isEnabled());
  }

  void DialogUnitsScaleByQuarterAndEighthBaseUnits() {
    const DialogBaseUnits base{7, 13};
    // Horizontal units are a quarter of the base width and vertical ones an eighth of the base
    // height, rounded to nearest: 186 * 7 / 4 = 325.5 gives 326, and 79 * 13 / 8 = 128.375 gives
    // 128.
    QCOMPARE(DialogRect(base, 0, 0, 186, 79), QRect(0, 0, 326, 128));
    QCOMPARE(DialogRect(base, 67, 58, 50, 14), QRect(117, 94, 88, 23));
  }

  void DialogFontIsSimSunOrItsStandIn() {
    // QFontInfo names the font actually matched on this machine, while QFont would only repeat the
    // family asked for.
    const QString family = QFontInfo(DialogFont()).family();
    QVERIFY2(family == "SimSun" || family.startsWith("AR PL UMing"), qPrintable(family));
    QCOMPARE(DialogFont().pointSize(), 10);
  }
};

}  // namespace trellan

QTEST_MAIN(trellan::ProgressDialogTest)
#include "progress_dialog_test.moc"
