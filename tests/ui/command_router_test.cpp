// Tests of command routing: which level runs a command, and which rule enables it.
#include "ui/command_router.h"

#include <QTest>

#include "document/command_ids.h"
#include "tests/ui/shell_fakes.h"
#include "tests/ui/ui_fixture.h"

namespace trellan::testing {
namespace {

// An id with neither rule nor handler until a test gives it a handler.
constexpr int kUnhandled = 0x7001;

}  // namespace

class CommandRouterTest : public QObject {
  Q_OBJECT

 private slots:
  void CommandNobodyHandlesIsDisabledAndDoesNotRun() {
    CountingHost host;
    CTrellanWinDoc document(host);
    CommandRouter router(document);
    QVERIFY(!router.Update(kUnhandled).enabled);
    QVERIFY(!router.Run(kUnhandled));
    QVERIFY(!router.Update(ID_DELETE_HINT).enabled);
  }

  // Run asks the rule itself instead of relying on an earlier Update. The refused run leaves the
  // mode unchanged; once HasTarget is set, the same call switches it.
  void DocumentRuleIsTestedAtTheMomentOfRunning() {
    BoardParametersGuard guard;
    CountingHost host;
    CTrellanWinDoc document(host);
    CommandRouter router(document);
    QVERIFY(!router.Run(ID_MOVE_MODE));
    QCOMPARE(document.Mode, EditMode);
    document.HasTarget = 1;
    QVERIFY(router.Update(ID_MOVE_MODE).enabled);
    QVERIFY(router.Run(ID_MOVE_MODE));
    QCOMPARE(document.Mode, MoveMode);
  }

  void LevelsAreAskedFromViewToApplication() {
    CountingHost host;
    CTrellanWinDoc document(host);
    CommandRouter router(document);
    QStringList ran;
    router.SetHandler(CommandLevel::kApplication, kUnhandled, {[&] { ran << "application"; }, {}});
    QVERIFY(router.Run(kUnhandled));
    router.SetHandler(CommandLevel::kFrame, kUnhandled, {[&] { ran << "frame"; }, {}});
    QVERIFY(router.Run(kUnhandled));
    // This handler brings a rule that says disabled. The router stops at it and does not fall back
    // to the frame or the application, so Run returns false and nothing is added to ran.
    router.SetHandler(CommandLevel::kView, kUnhandled,
                      {[&] { ran << "view"; },
                       [] {
                         return CommandUpdate{false, std::nullopt};
                       }});
    QVERIFY(!router.Run(kUnhandled));
    QCOMPARE(ran, (QStringList{"application", "frame"}));
  }

  void SaveTakesTheDocumentRuleAndTheShellAction() {
    CountingHost host;
    CTrellanWinDoc document(host);
    CommandRouter router(document);
    int saves = 0;
    // The frame supplies an action with an empty rule, so the document's rule, which needs a
    // target, still decides. The count ends at 1 because the refused run never reaches the action.
    router.SetHandler(CommandLevel::kFrame, ID_FILE_SAVE, {[&] { ++saves; }, {}});
    QVERIFY(!router.Update(ID_FILE_SAVE).enabled);
    QVERIFY(!router.Run(ID_FILE_SAVE));
    document.HasTarget = 1;
    QVERIFY(router.Run(ID_FILE_SAVE));
    QCOMPARE(saves, 1);
  }
};

}  // namespace trellan::testing

QTEST_GUILESS_MAIN(trellan::testing::CommandRouterTest)
#include "command_router_test.moc"
