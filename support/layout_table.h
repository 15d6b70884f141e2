// The table of layouts that the benchmarks measure and the solver contract tests run over.
#pragma once

#include <string>
#include <vector>

#include "model/board_parameters.h"
#include "model/state.h"
#include "support/layout_files.h"
#include "support/test_picture.h"

namespace trellan::layouts {

struct TableLayout {
  const char* name;
  // Sets the board parameters and returns the start. Leaves ContinuousMove alone.
  state (*make)();
};

// Makes the parameters of a file of samples/collection/ current and returns its layout.
inline state LoadPublished(const char* name) { return LoadFrom(TRELLAN_COLLECTION_DIR, name); }

// Board parameters back to the start-up values, with BlockCount from the picture.
inline state TestPicture(std::initializer_list<std::string> rows) {
  SetBoardParameters(BoardParameters{});
  return testing::BoardFromTestPicture(rows);
}

// The target and block d stand in column 4, which they can leave but not enter again: moves
// cannot always be undone, and a layered search meets positions of older layers than the two
// it checks.
inline state LeavingColumnFour() {
  state s = TestPicture({
      "aadd",
      ".bc.",
      "ihTT",
      "gfTT",
      "..e.",
  });
  BoardWidth = 3;
  GoalColumn = 4;
  return s;
}

// Published layouts come from puzzle collections: 17 and 18 need the most moves of those we
// have (138 and 135 sliding), 20 is published for one-cell moves (126).
inline const std::vector<TableLayout>& LayoutTable() {
  static const std::vector<TableLayout> table = {
      {"classic", [] { return LoadSample("classic.tln"); }},
      {"published17", [] { return LoadPublished("17.tln"); }},
      {"published18", [] { return LoadPublished("18.tln"); }},
      {"published20", [] { return LoadPublished("20.tln"); }},
      // The target, one 2x1, one 1x2 and six 1x1 blocks, and a goal column the target never
      // reaches: every one of the 964,656 positions is searched.
      {"largest_space",
       [] {
         state s = TestPicture({
             "TTab",
             "TTcd",
             "eef.",
             "g.f.",
             "h...",
         });
         GoalColumn = 4;
         return s;
       }},
      // As many positions again, with the goal at the usual exit and reachable.
      {"large_space_solvable",
       [] {
         return TestPicture({
             "abTT",
             "cdTT",
             "eef.",
             "g.f.",
             "h...",
         });
       }},
      // A 1x3, a 3x1 and a 2x2 that is not the target: 5,152 positions, no solution.
      {"three_long_and_square",
       [] {
         return TestPicture({
             "TTv.",
             "TTv.",
             "a.v.",
             "hhhb",
             "qq.c",
         });
       }},
      // A 1x3 and a 2x2 that is not the target, solved in 16 sliding moves.
      {"three_long_solvable",
       [] {
         return TestPicture({
             "TTv.",
             "TTv.",
             "a.v.",
             "bqq.",
             "cqqd",
         });
       }},
      // Three columns: steps off column 3 are refused, and not every move can be undone.
      {"three_columns",
       [] {
         state s = TestPicture({
             "TTa",
             "TTb",
             "c.d",
             "e.f",
             "gh.",
         });
         BoardWidth = 3;
         return s;
       }},
      // Shapes 1x1, 2x1, 1x2 and 1x3: 63 block places and 12 target places need 128-bit keys.
      {"wide_keys",
       [] {
         return TestPicture({
             "TTab",
             "TTcb",
             "d.c.",
             "dee.",
             "d.f.",
         });
       }},
  };
  return table;
}

}  // namespace trellan::layouts
