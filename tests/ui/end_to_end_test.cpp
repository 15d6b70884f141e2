// The program driven as a user drives it: the classic layout placed with the mouse, saved and
// reopened through the real file dialogs, solved optimally, played to its last step.
#define QTEST_QPA_MOUSE_HANDLING
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <optional>

#include "document/command_ids.h"
#include "support/test_picture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/artwork.h"
#include "ui/command_binder.h"
#include "ui/main_frame.h"
#include "ui/tool_bar.h"
#include "ui/trellan_app.h"
#include "ui/trellan_win_view.h"

namespace trellan {

namespace {

// Waits for a modal dialog of type T and hands it to `answer`, as the user at the screen would.
template <typename T>
void AnswerWhenShown(std::function<void(T&)> answer) {
  auto* poll = new QTimer;
  poll->setInterval(20);
  QObject::connect(poll, &QTimer::timeout, [poll, answer] {
    if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
      poll->stop();
      poll->deleteLater();
      answer(*dialog);
    }
  });
  poll->start();
}

void TypeFileName(QFileDialog& dialog, const QString& name) {
  auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  QVERIFY(edit != nullptr);
  // Pasted rather than typed key by key, so that no completion list pops up over the dialog.
  edit->setText(name);
  QTest::keyClick(edit, Qt::Key_Return);
}

// The window the keys go to at start, as after a click on its caption.
bool Activate(QWidget& window) {
  window.activateWindow();
  return QTest::qWaitForWindowActive(&window);
}

}  // namespace

class EndToEndTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;

  void Click(CTrellanWinApp& app, int column, int row) {
    QWidget& view = app.Template().Frame().View();
    QTest::mouseMove(&view, testing::CellCentre(column, row));
    QTest::mouseClick(&view, Qt::LeftButton, {}, testing::CellCentre(column, row));
  }
  void ChooseKind(CTrellanWinApp& app, int id) {
    CMainFrame& frame = app.Template().Frame();
    QWidget* button = frame.Bar().widgetForAction(frame.Commands().Action(id));
    QTest::mouseMove(button);
    QTest::mouseClick(button, Qt::LeftButton);
  }

 private slots:
  void initTestCase() {
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
      qputenv(name, dir_.filePath(QString::fromUtf8(name)).toUtf8());
    }
  }
  void cleanupTestCase() { testing::WaitForProgramsOn(dir_.path()); }

  void PlaceSaveReopenSolveAndPlayToTheGoal() {
    testing::BoardParametersGuard guard;
    CTrellanWinApp app(AppSettings{dir_.filePath(QStringLiteral("trellan.ini"))});
    QVERIFY(app.InitInstance({"trellan"}));
    CMainFrame& frame = app.Template().Frame();
    CTrellanWinDoc& document = app.Template().Document();
    QVERIFY(Activate(frame));
    QCOMPARE(frame.windowTitle(), QStringLiteral("Untitled - Trellan工具"));

    Click(app, 2, 1);
    ChooseKind(app, ID_ADD_VERTICAL);
    for (const auto& [column, row] : {std::pair{1, 1}, {4, 1}, {1, 3}, {4, 3}}) {
      Click(app, column, row);
    }
    ChooseKind(app, ID_ADD_HORIZONTAL);
    Click(app, 2, 3);
    ChooseKind(app, ID_ADD_SOLDIER);
    for (const auto& [column, row] : {std::pair{2, 4}, {3, 4}, {1, 5}, {4, 5}}) {
      Click(app, column, row);
    }
    QCOMPARE(testing::TestPicture(document), QStringList({"aTTb", "aTTb", "ceed", "cfgd", "h..i"}));

    // Saved under a name typed without its extension.
    AnswerWhenShown<QFileDialog>(
        [this](QFileDialog& dialog) { TypeFileName(dialog, dir_.filePath("classic")); });
    QTest::keyClick(&frame, Qt::Key_S, Qt::ControlModifier);
    const QString saved = dir_.filePath(QStringLiteral("classic.tln"));
    QTRY_COMPARE(frame.windowTitle(), QStringLiteral("classic.tln - Trellan工具"));
    // Once the dialog has gone, the keys go to the main window again.
    QTRY_VERIFY(frame.isActiveWindow());
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QFile sample(QStringLiteral(TRELLAN_SAMPLES_DIR "/classic.tln"));
    QVERIFY(sample.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), sample.readAll());

    QTest::keyClick(&frame, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(frame.windowTitle(), QStringLiteral("Untitled - Trellan工具"));
    QCOMPARE(document.HasTarget, 0);
    AnswerWhenShown<QFileDialog>([saved](QFileDialog& dialog) { TypeFileName(dialog, saved); });
    QTest::keyClick(&frame, Qt::Key_O, Qt::ControlModifier);
    QTRY_COMPARE(frame.windowTitle(), QStringLiteral("classic.tln - Trellan工具"));
    QTRY_VERIFY(frame.isActiveWindow());
    QCOMPARE(testing::TestPicture(document), QStringList({"aTTb", "aTTb", "ceed", "cfgd", "h..i"}));

    QString result;
    AnswerWhenShown<QMessageBox>([&result](QMessageBox& box) {
      result = box.text();
      QTest::keyClick(&box, Qt::Key_Return);
    });
    QTest::keyClick(&frame, Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(result, QStringLiteral("求解成功!"));
    QCOMPARE(document.Mode, SolutionMode);
    QTRY_VERIFY(frame.isActiveWindow());
    QTest::keyClick(&frame, Qt::Key_End);
    QCOMPARE(document.StepIndex, document.SolutionPath.Count() - 1);

    const state& goal = document.Layout;
    QVERIFY(goal.IsGoal());
    QCOMPARE(goal.target, (Block{4, 5, 2, 3}));
    QTRY_VERIFY(frame.View().isVisible());
    const QImage image = frame.View().grab().toImage();
    for (int row = 1; row <= 5; ++row) {
      for (int column = 1; column <= 4; ++column) {
        // The fills themselves are checked pixel by pixel in the board view's tests.
        const std::optional<int> piece = goal.PieceAt(column, row, true);
        const QColor expected = piece ? BlockFill(goal.Piece(*piece)) : QColor(255, 255, 255);
        QCOMPARE(image.pixelColor(testing::CellCentre(column, row)), expected);
      }
    }
    // The exit under the target stays open.
    QCOMPARE(image.pixelColor(119, 285), QColor(224, 224, 224));
  }
};

}  // namespace trellan

QTEST_MAIN(trellan::EndToEndTest)
#include "end_to_end_test.moc"
