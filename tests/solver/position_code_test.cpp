// PositionCode and MoveEnumeration on the table of layouts: what the solvers lean on.
//
// Over the first positions a breadth-first walk of state::GetSuccessors meets from each start:
// decoding an encoded position gives it back, ascending keys are ascending LessThan order, the
// free cells are the cells no piece covers, and ForEachSuccessor lists exactly the successors
// of GetSuccessors, in their order, in both move forms; in cell order, with every piece's moves
// worked out for itself, the same successors with the same free cells and pieces moved, as many
// as the counts say; along the steps taken backwards, exactly the positions whose successors
// hold the position. Besides the table, layouts of block shapes up to four wide and three tall,
// and a board whose pieces may leave a column but not enter it.
#include "solver/position_code.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "solver/move_enumeration.h"
#include "support/layout_table.h"
#include "support/test_picture.h"

namespace trellan {
namespace {

using testing::Describe;

// Up to `limit` positions reachable from `start`, canonical, in breadth-first order.
std::vector<state> Reachable(const state& start, std::size_t limit) {
  struct Less {
    bool operator()(const state& a, const state& b) const { return a.LessThan(b); }
  };
  std::set<state, Less> seen{start};
  std::vector<state> order{start};
  std::vector<state> successors;
  for (std::size_t i = 0; i < order.size() && order.size() < limit; ++i) {
    order[i].GetSuccessors(successors);
    for (state s : successors) {
      s.SortBlocks();
      if (seen.insert(s).second) order.push_back(s);
    }
  }
  return order;
}

std::uint32_t CellsNotCovered(const state& position) {
  std::uint32_t cells = 0;
  for (int row = 1; row <= kMaxBoardHeight; ++row) {
    for (int column = 1; column <= kMaxBoardWidth; ++column) {
      const bool covered =
          position.PieceAt(static_cast<std::int8_t>(column), static_cast<std::int8_t>(row), true)
              .has_value();
      if (!covered) cells |= 1u << ((row - 1) * kMaxBoardWidth + (column - 1));
    }
  }
  return cells;
}

// The successors ForEachSuccessor<true> lists for `key` of `code`, sorted, each checked against
// its target place, free cells and piece moved (given when `knows_moved`), and the counts of the
// moves of every covered block.
template <typename Key>
std::vector<Key> InCellOrder(const MoveEnumeration<Key>& code, Key key, bool knows_moved) {
  const std::uint32_t free = code.FreeCells(key);
  std::vector<Key> found;
  code.template ForEachSuccessor<true>(key, free, [&](Key s, int target, std::uint32_t info) {
    EXPECT_EQ(target, code.TargetOf(s));
    EXPECT_EQ(FreeCellsOf(info), code.FreeCells(s));
    EXPECT_EQ(MovedOf(info), knows_moved ? code.MovedPiece(key, s) : kNothingKnown);
    found.push_back(s);
    return true;
  });
  const auto moves = code.Resolve(free);
  ForEachSetBit(code.Covered(key), [&](int bit) {
    int listed = 0;
    code.ForEachBlockMove(moves, bit, [&](int) { return ++listed; });
    EXPECT_EQ(code.BlockMoveCount(moves, bit), listed) << "key bit " << bit;
  });
  std::sort(found.begin(), found.end());
  return found;
}

// The positions one move away from `key` along the steps of `code`, sorted.
template <typename Key>
std::vector<Key> Neighbours(const MoveEnumeration<Key>& code, Key key) {
  std::vector<Key> found;
  code.ForEachSuccessor(key, code.FreeCells(key), [&](Key s, int, std::uint32_t) {
    found.push_back(s);
    return true;
  });
  std::sort(found.begin(), found.end());
  return found;
}

template <typename Key>
void CheckCode(const PlacementTable& table, const state& start) {
  const std::vector<Placement> targets_back = StepsBack(table.Targets());
  const std::vector<Placement> blocks_back = StepsBack(table.Blocks());
  for (const std::uint8_t continuous : {1, 0}) {
    SCOPED_TRACE(continuous ? "sliding" : "one cell");
    ContinuousMove = continuous;
    const MoveEnumeration<Key> code(table, continuous != 0);
    // Every piece's moves worked out for each position, as the quick solver has them.
    const MoveEnumeration<Key> unshared(table, continuous != 0, false);
    const MoveEnumeration<Key> back(table, targets_back, blocks_back, continuous != 0, false);
    // The piece moved tells what its next moves reach only for slides that can be taken back.
    const bool knows_moved = continuous != 0 && table.Reversible();
    std::vector<state> positions = Reachable(start, 3000);
    std::vector<state> successors;
    for (const state& p : positions) {
      const Key key = code.Encode(p);
      ASSERT_TRUE(code.Decode(key).Equals(p)) << Describe(p);
      const std::uint32_t free = code.FreeCells(key);
      ASSERT_EQ(free, CellsNotCovered(p)) << Describe(p);

      p.GetSuccessors(successors);
      std::size_t n = 0;
      code.ForEachSuccessor(key, free, [&](Key s, int target, std::uint32_t info) {
        EXPECT_LT(n, successors.size());
        if (n >= successors.size()) return false;
        state expected = successors[n++];
        expected.SortBlocks();
        EXPECT_EQ(s, code.Encode(expected)) << Describe(p) << "\n  successor " << n;
        EXPECT_EQ(target, table.TargetIndex(expected.target));
        EXPECT_EQ(FreeCellsOf(info), CellsNotCovered(expected));
        return true;
      });
      ASSERT_EQ(n, successors.size()) << Describe(p);

      std::vector<Key> expected;
      for (state e : successors) {
        e.SortBlocks();
        expected.push_back(code.Encode(e));
      }
      std::sort(expected.begin(), expected.end());
      ASSERT_EQ(InCellOrder(unshared, key, knows_moved), expected) << Describe(p);
      ASSERT_EQ(InCellOrder(code, key, knows_moved), expected) << Describe(p);
      for (const Key predecessor : Neighbours(back, key)) {
        const std::vector<Key> onward = Neighbours(code, predecessor);
        EXPECT_TRUE(std::binary_search(onward.begin(), onward.end(), key))
            << Describe(p) << "\n  from " << Describe(code.Decode(predecessor));
      }
      for (const Key s : expected) {
        const std::vector<Key> from = Neighbours(back, s);
        EXPECT_TRUE(std::binary_search(from.begin(), from.end(), key))
            << Describe(p) << "\n  to " << Describe(code.Decode(s));
      }
    }

    std::sort(positions.begin(), positions.end(),
              [&](const state& a, const state& b) { return code.Encode(a) < code.Encode(b); });
    for (std::size_t i = 0; i + 1 < positions.size(); ++i) {
      ASSERT_TRUE(positions[i].LessThan(positions[i + 1]))
          << Describe(positions[i]) << "\n  before " << Describe(positions[i + 1]);
    }
  }
}

class PositionCodeTest : public ::testing::TestWithParam<layouts::TableLayout> {
 protected:
  testing::BoardParametersGuard guard_;
};

TEST_P(PositionCodeTest, KeysRoundTripKeepLessThanOrderAndListTheGeneratorsSuccessors) {
  state start = GetParam().make();
  start.SortBlocks();
  const PlacementTable table(start);
  WithKeyType(table, [&](auto key) {
    CheckCode<decltype(key)>(table, start);
    return true;
  });
}

std::string NameOf(const ::testing::TestParamInfo<layouts::TableLayout>& info) {
  std::string name = info.param.name;
  std::erase(name, '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(Table, PositionCodeTest, ::testing::ValuesIn(layouts::LayoutTable()),
                         NameOf);

const layouts::TableLayout kShapes[] = {
    {"three_wide_and_square",
     [] {
       return layouts::TestPicture({
           "TT.b",
           "TT.b",
           "aaa.",
           "dd.e",
           "dd..",
       });
     }},
    {"four_wide_and_three_tall",
     [] {
       return layouts::TestPicture({
           "TT.b",
           "TT.b",
           "c..b",
           "c.e.",
           "aaaa",
       });
     }},
    {"leaving_column_four", layouts::LeavingColumnFour},
};
INSTANTIATE_TEST_SUITE_P(Shapes, PositionCodeTest, ::testing::ValuesIn(kShapes), NameOf);

}  // namespace
}  // namespace trellan
