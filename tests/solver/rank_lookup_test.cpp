// RankLookup and the node store's numbered lookup: a key's rank is the shared numbering's rank
// of its position, and a store that turns numbered answers as one that keeps hashing.
#include "solver/rank_lookup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "solver/move_enumeration.h"
#include "solver/node_store.h"
#include "solver/placement_table.h"
#include "solver/position_code.h"
#include "support/layout_table.h"
#include "support/test_picture.h"

namespace trellan {
namespace {

using testing::BoardFromTestPicture;

struct PiecesCase {
  const char* name;
  std::initializer_list<std::string> picture;
  int board_width;
};

// Every shape the numbering tells apart, blocks of the same shape side by side, a board
// narrower than the grid, and a layout whose keys need 128 bits.
const PiecesCase kPieces[] = {
    {"one block of each shape and 1x1 blocks", {"TTab", "TTc.", "eef.", "g.f.", "...."}, 4},
    {"blocks of one shape side by side", {"TTa.", "TTb.", "ccdd", "ef..", "ef.."}, 4},
    {"three columns", {"TTa", "TTb", "c.d", "e..", "..."}, 3},
    {"a 2x2 beside the target and a 1x3", {"TTv.", "TTv.", "a.v.", "qq..", "qq.c"}, 4},
    {"128-bit keys", {"TTab", "TTcb", "d.c.", "d...", "d..."}, 4},
};

// Calls visit(key, rank) for every position of the numbering of `start`'s pieces, in an order
// that mixes joint placements, so that placements met earlier are met again.
template <typename Key, typename Visit>
void ForEveryRank(const PositionCode<Key>& code, const PositionRank& numbering, Visit&& visit) {
  std::vector<std::uint64_t> ranks(numbering.Size());
  std::iota(ranks.begin(), ranks.end(), std::uint64_t{0});
  std::shuffle(ranks.begin(), ranks.end(), std::mt19937_64(ranks.size()));
  for (const std::uint64_t rank : ranks) {
    state position;
    numbering.Unrank(rank, position);
    visit(code.Encode(position), rank);
  }
}

template <typename Key>
void CheckRanks(const state& start) {
  const PlacementTable table(start);
  const PositionCode<Key> code(table);
  const std::optional<PositionRank> numbering = PositionRank::Make(PiecesOf(start), 1u << 22);
  ASSERT_TRUE(numbering.has_value());
  std::optional<RankLookup<Key>> lookup = RankLookup<Key>::Make(code, start, numbering->Size());
  ASSERT_TRUE(lookup.has_value());
  ASSERT_EQ(lookup->Size(), numbering->Size());
  ForEveryRank(code, *numbering, [&](Key key, std::uint64_t rank) {
    ASSERT_EQ(lookup->Rank(key), rank);
    ASSERT_FALSE(lookup->Contains(key));
    ASSERT_TRUE(lookup->Insert(key));
    ASSERT_FALSE(lookup->Insert(key));
  });
}

// Ranked from a key near it: every successor in both move forms (most of them one 1x1 move
// away, some many cells and other 1x1 blocks apart), and the position ranked before, which
// most often has another joint placement and sometimes the same one with other 1x1 cells.
template <typename Key>
void CheckRanksNear(const state& start) {
  const PlacementTable table(start);
  const MoveEnumeration<Key> sliding(table, true, false);
  const MoveEnumeration<Key> one_cell(table, false, false);
  const std::optional<PositionRank> numbering = PositionRank::Make(PiecesOf(start), 1u << 22);
  ASSERT_TRUE(numbering.has_value());
  std::optional<RankLookup<Key>> lookup = RankLookup<Key>::Make(sliding, start, numbering->Size());
  ASSERT_TRUE(lookup.has_value());
  Key before = sliding.Encode(start);
  int n = 0;
  ForEveryRank(sliding, *numbering, [&](Key key, std::uint64_t rank) {
    ASSERT_EQ(lookup->RankNear(before, key), rank);
    before = key;
    // Every position's successors would take too long on the largest sets.
    if (++n % 7 != 0) return;
    for (const MoveEnumeration<Key>* walk : {&sliding, &one_cell}) {
      walk->ForEachSuccessor(key, walk->FreeCells(key), [&](Key successor, int, std::uint32_t) {
        EXPECT_EQ(lookup->RankNear(key, successor), numbering->Rank(walk->Decode(successor)));
        return !::testing::Test::HasFailure();
      });
      ASSERT_FALSE(::testing::Test::HasFailure());
    }
  });
}

TEST(RankLookup, RanksEveryKeyAsTheNumberingRanksItsPositionAlsoFromAKeyNearIt) {
  for (const PiecesCase& c : kPieces) {
    SCOPED_TRACE(c.name);
    testing::BoardParametersGuard guard;
    const state start = BoardFromTestPicture(c.picture);
    BoardWidth = static_cast<std::int8_t>(c.board_width);
    WithKeyType(PlacementTable(start), [&](auto key) {
      CheckRanks<decltype(key)>(start);
      CheckRanksNear<decltype(key)>(start);
    });
  }
}

TEST(RankLookup, RefusesPiecesOffTheBoardAndMorePositionsThanAsked) {
  testing::BoardParametersGuard guard;
  const state start = BoardFromTestPicture({"TTa.", "TTb.", "cc..", "d...", "...."});
  const PlacementTable table(start);
  const PositionCode<std::uint64_t> code(table);
  const std::uint64_t size = PositionRank::Make(PiecesOf(start), 1u << 22)->Size();
  EXPECT_TRUE(RankLookup<std::uint64_t>::Make(code, start, size).has_value());
  EXPECT_FALSE(RankLookup<std::uint64_t>::Make(code, start, size - 1).has_value());
  // Three columns with a block in the fourth: moves may take it onto the board, never back.
  const state off_board = layouts::LeavingColumnFour();
  const PlacementTable off_table(off_board);
  const PositionCode<std::uint64_t> off_code(off_table);
  EXPECT_FALSE(RankLookup<std::uint64_t>::Make(off_code, off_board, 1u << 22).has_value());
}

// The keys of every position of the largest space, in a mixed order, each added twice.
std::vector<std::uint64_t> KeysOfLargestSpace(const PositionCode<std::uint64_t>& code,
                                              const state& start) {
  std::vector<std::uint64_t> keys;
  ForEveryRank(code, *PositionRank::Make(PiecesOf(start), 1u << 22),
               [&](std::uint64_t key, std::uint64_t) { keys.push_back(key); });
  const std::size_t half = keys.size() / 2;
  for (std::size_t i = 0; i < half; ++i) keys.push_back(keys[(i * 7919) % half]);
  return keys;
}

TEST(NodeStore, TurnedNumberedAnswersAsTheHashLookup) {
  testing::BoardParametersGuard guard;
  const state start = layouts::LayoutTable()[4].make();
  ASSERT_STREQ(layouts::LayoutTable()[4].name, "largest_space");
  const PlacementTable table(start);
  const PositionCode<std::uint64_t> code(table);
  const int bits = PositionCode<std::uint64_t>::KeyBits(table);
  NodeStore<std::uint64_t> hashed(bits, &code, &start, NumberedLookup::kNever);
  NodeStore<std::uint64_t> at_once(bits, &code, &start, NumberedLookup::kAtOnce);
  NodeStore<std::uint64_t> where_pays(bits, &code, &start, NumberedLookup::kWherePays);
  const std::vector<std::uint64_t> keys = KeysOfLargestSpace(code, start);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const auto parent = static_cast<std::uint32_t>(i / 3);
    // The parent's key, as a search passes it; the first key is its own parent.
    const std::uint64_t parent_key = i == 0 ? keys[0] : hashed.KeyOf(parent);
    const std::uint32_t node = hashed.Add(keys[i], hashed.Locate(keys[i], parent_key), parent);
    ASSERT_EQ(at_once.Add(keys[i], at_once.Locate(keys[i], parent_key), parent), node) << i;
    ASSERT_EQ(where_pays.Add(keys[i], where_pays.Locate(keys[i], parent_key), parent), node) << i;
  }
  EXPECT_FALSE(hashed.Numbered());
  EXPECT_TRUE(at_once.Numbered());
  EXPECT_TRUE(where_pays.Numbered());
  // Stored before a count near the end, as after one expansion: among the nodes below it, not
  // merely stored.
  const std::size_t size = hashed.Size();
  for (const std::size_t count : {size - 40, size - 1, size}) {
    for (std::size_t node = size - 50; node < size; ++node) {
      const std::uint64_t key = hashed.KeyOf(static_cast<std::uint32_t>(node));
      ASSERT_EQ(hashed.StoredBefore(key, count), node < count);
      ASSERT_EQ(at_once.StoredBefore(key, count), node < count) << count << " " << node;
      ASSERT_EQ(where_pays.StoredBefore(key, count), node < count) << count << " " << node;
    }
  }
  for (std::uint32_t node = 0; node < hashed.Size(); node += 101) {
    ASSERT_EQ(where_pays.KeyOf(node), hashed.KeyOf(node));
    ASSERT_EQ(where_pays.ParentOf(node), hashed.ParentOf(node));
  }
}

}  // namespace
}  // namespace trellan
