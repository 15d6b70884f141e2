// Command routing: which level runs a command, and which rule enables it.
#include "document/command_router.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/command_ids.h"
#include "support/test_picture.h"
#include "tests/document/scripted_host.h"

namespace trellan::testing {
namespace {

constexpr int kUnhandled = 0x7001;

class CommandRouting : public ::testing::Test {
 protected:
  BoardParametersGuard guard_;
  ScriptedHost host_;
  CTrellanWinDoc document_{host_};
  CommandRouter router_{document_};
};

TEST_F(CommandRouting, ACommandNobodyHandlesIsDisabledAndDoesNotRun) {
  EXPECT_FALSE(router_.Update(kUnhandled).enabled);
  EXPECT_FALSE(router_.Run(kUnhandled));
  EXPECT_FALSE(router_.Update(ID_DELETE_HINT).enabled);
}

TEST_F(CommandRouting, TheDocumentsRuleIsTestedAtTheMomentOfRunning) {
  EXPECT_FALSE(router_.Run(ID_MOVE_MODE));
  EXPECT_EQ(document_.Mode, EditMode);
  document_.HasTarget = 1;
  EXPECT_TRUE(router_.Update(ID_MOVE_MODE).enabled);
  EXPECT_TRUE(router_.Run(ID_MOVE_MODE));
  EXPECT_EQ(document_.Mode, MoveMode);
}

// The view's handler comes first even for the document's own commands; a level whose rule
// fails stops the command there.
TEST_F(CommandRouting, LevelsAreAskedFromViewToApplication) {
  std::vector<std::string> ran;
  router_.SetHandler(CommandLevel::kApplication, kUnhandled,
                     {[&] { ran.push_back("application"); }, {}});
  EXPECT_TRUE(router_.Run(kUnhandled));
  router_.SetHandler(CommandLevel::kFrame, kUnhandled, {[&] { ran.push_back("frame"); }, {}});
  EXPECT_TRUE(router_.Run(kUnhandled));
  router_.SetHandler(CommandLevel::kView, kUnhandled,
                     {[&] { ran.push_back("view"); },
                      [] {
                        return CommandUpdate{false, std::nullopt};
                      }});
  EXPECT_FALSE(router_.Run(kUnhandled));
  EXPECT_EQ(ran, (std::vector<std::string>{"application", "frame"}));

  document_.HasTarget = 1;
  router_.SetHandler(CommandLevel::kView, ID_MOVE_MODE, {[&] { ran.push_back("view"); }, {}});
  EXPECT_TRUE(router_.Run(ID_MOVE_MODE));
  EXPECT_EQ(ran.back(), "view");
  EXPECT_EQ(document_.Mode, EditMode);
}

// A handler with a rule and no action gives the rule; the action comes from further on.
TEST_F(CommandRouting, ARuleAndAnActionMayComeFromDifferentLevels) {
  int runs = 0;
  router_.SetHandler(CommandLevel::kView, kUnhandled, {{}, [] {
                                                         return CommandUpdate{true, true};
                                                       }});
  router_.SetHandler(CommandLevel::kApplication, kUnhandled, {[&] { ++runs; }, {}});
  EXPECT_EQ(router_.Update(kUnhandled), (CommandUpdate{true, true}));
  EXPECT_TRUE(router_.Run(kUnhandled));
  EXPECT_EQ(runs, 1);
}

TEST_F(CommandRouting, SaveTakesTheDocumentsRuleAndTheShellsAction) {
  int saves = 0;
  router_.SetHandler(CommandLevel::kFrame, ID_FILE_SAVE, {[&] { ++saves; }, {}});
  EXPECT_FALSE(router_.Update(ID_FILE_SAVE).enabled);
  EXPECT_FALSE(router_.Run(ID_FILE_SAVE));
  document_.HasTarget = 1;
  EXPECT_TRUE(router_.Run(ID_FILE_SAVE));
  EXPECT_EQ(saves, 1);
}

// A shell handler set without a level serves the command at the level its row names: after a
// view handler, before one at the next level, and replaced by another set at that same level.
TEST_F(CommandRouting, AHandlerSetByIdStandsAtTheLevelOfItsRow) {
  struct Case {
    int id;
    CommandLevel level;
  };
  const Case cases[] = {
      {ID_FILE_SAVE_AS, CommandLevel::kDocument},
      {ID_VIEW_STATUS_BAR, CommandLevel::kFrame},
      {ID_APP_ABOUT, CommandLevel::kApplication},
  };
  document_.HasTarget = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    CommandRouter router{document_};
    std::vector<std::string> ran;
    const auto mark = [&ran](const char* who) {
      return CommandHandler{[&ran, who] { ran.push_back(who); }, {}};
    };
    router.SetHandler(c.id, mark("by id"));
    if (c.level != CommandLevel::kApplication) {
      router.SetHandler(static_cast<CommandLevel>(static_cast<int>(c.level) + 1), c.id,
                        mark("next level"));
    }
    EXPECT_TRUE(router.Run(c.id));
    router.SetHandler(c.level, c.id, mark("same level"));
    EXPECT_TRUE(router.Run(c.id));
    router.SetHandler(CommandLevel::kView, c.id, mark("view"));
    EXPECT_TRUE(router.Run(c.id));
    EXPECT_EQ(ran, (std::vector<std::string>{"by id", "same level", "view"}));
  }
}

}  // namespace
}  // namespace trellan::testing
