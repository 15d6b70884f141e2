// PositionRank and KeyRank over the whole space of a few piece sets, on boards of several sizes.
//
// An independent enumeration (every place of every piece, same-shaped pieces in increasing
// places, no two sharing a cell) gives the positions; the numbering must have exactly as many
// ranks, rank each of them into its range and give it back. Over every rank, the keys of a
// PositionCode of the same pieces rank the same, and the 1x1 moves ranked through a joint
// placement rank as the key itself does.
#include "solver/position_rank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "solver/move_enumeration.h"
#include "solver/placement_table.h"
#include "support/test_picture.h"

namespace trellan {
namespace {

using testing::Describe;

struct PieceCase {
  const char* name;
  std::int8_t width;
  std::int8_t height;
  std::vector<BlockSize> blocks;
};

constexpr BlockSize kSingle{1, 1};
constexpr BlockSize kWide{2, 1};
constexpr BlockSize kTall{1, 2};

const PieceCase kCases[] = {
    {"lone target on 2x2", 2, 2, {}},
    {"target and a 1x1 on 2x3", 2, 3, {kSingle}},
    {"one of each kind on 3x4", 3, 4, {kWide, kTall, kSingle, kSingle}},
    {"two tall, one wide, three 1x1 on 4x5",
     4,
     5,
     {kTall, kWide, kTall, kSingle, kSingle, kSingle}},
    {"a 1x3, a second square, two 1x1 on 4x4", 4, 4, {{1, 3}, {2, 2}, kSingle, kSingle}},
    {"five 1x1 on 3x5", 3, 5, {kSingle, kSingle, kSingle, kSingle, kSingle}},
    {"three wide and no 1x1 on 4x5", 4, 5, {kWide, kWide, kWide}},
    // A slide carries it clear of its own cells: six taken, six left.
    {"a 2x3 and three 1x1 on 4x5", 4, 5, {{2, 3}, kSingle, kSingle, kSingle}},
    // Five shapes: keys of 128 bits.
    {"1x1, 2x1, 1x2 and 1x3 on 4x5", 4, 5, {{1, 3}, kWide, kTall, kSingle}},
};

class Numbering : public ::testing::TestWithParam<PieceCase> {
 protected:
  void SetUp() override {
    const PieceCase& c = GetParam();
    SetBoardParameters({c.width, c.height, 1, c.height, static_cast<std::int8_t>(c.blocks.size())});
    pieces_.blocks = c.blocks;
    // Same shapes next to each other, as the enumeration expects.
    std::sort(pieces_.blocks.begin(), pieces_.blocks.end(), [](BlockSize a, BlockSize b) {
      return a.height != b.height ? a.height < b.height : a.width < b.width;
    });
  }

  // Every position of the pieces, canonical, by placing them one by one.
  std::vector<state> EveryPosition() const {
    std::vector<state> found;
    state s;
    for (std::int8_t top = 1; top < BoardHeight; ++top) {
      for (std::int8_t left = 1; left < BoardWidth; ++left) {
        s.target = {top, static_cast<std::int8_t>(top + 1), left,
                    static_cast<std::int8_t>(left + 1)};
        Place(0, s, found);
      }
    }
    return found;
  }

  PieceSet pieces_;

 private:
  void Place(std::size_t i, state& s, std::vector<state>& found) const {
    if (i == pieces_.blocks.size()) {
      state sorted = s;
      sorted.SortBlocks();
      found.push_back(sorted);
      return;
    }
    const BlockSize size = pieces_.blocks[i];
    for (std::int8_t top = 1; top + size.height - 1 <= BoardHeight; ++top) {
      for (std::int8_t left = 1; left + size.width - 1 <= BoardWidth; ++left) {
        const Block b{top, static_cast<std::int8_t>(top + size.height - 1), left,
                      static_cast<std::int8_t>(left + size.width - 1)};
        // The same shape as an earlier piece: only later places, so each set is made once.
        if (i > 0 && pieces_.blocks[i - 1] == size && !BlockLess(s.blocks[i - 1], b)) continue;
        if (b.Overlap(s.target) != 0) continue;
        bool free = true;
        for (std::size_t j = 0; j < i; ++j) free = free && b.Overlap(s.blocks[j]) == 0;
        if (!free) continue;
        s.blocks[i] = b;
        Place(i + 1, s, found);
      }
    }
  }
};

TEST_P(Numbering, RanksEveryPositionOnceAndGivesItBack) {
  const std::optional<PositionRank> rank = PositionRank::Make(pieces_, 1u << 30);
  ASSERT_TRUE(rank.has_value());
  EXPECT_EQ(rank->BlockCount(), static_cast<int>(pieces_.blocks.size()));
  const std::vector<state> positions = EveryPosition();
  ASSERT_EQ(rank->Size(), positions.size());
  std::vector<bool> taken(rank->Size());
  for (const state& p : positions) {
    const std::uint64_t r = rank->Rank(p);
    ASSERT_LT(r, rank->Size()) << Describe(p);
    ASSERT_FALSE(taken[r]) << "rank " << r << " twice, " << Describe(p);
    taken[r] = true;
    state back;
    rank->Unrank(r, back);
    ASSERT_TRUE(back.Equals(p)) << Describe(p) << " came back as " << Describe(back);
  }
}

TEST_P(Numbering, CountsTheGoalPositionsWithTheirRanksTogether) {
  const std::optional<PositionRank> rank = PositionRank::Make(pieces_, 1u << 30);
  ASSERT_TRUE(rank.has_value());
  const auto [first, last] = rank->GoalRanks();
  std::uint64_t goals = 0;
  state p;
  for (std::uint64_t r = 0; r < rank->Size(); ++r) {
    rank->Unrank(r, p);
    goals += p.IsGoal() ? 1 : 0;
    ASSERT_EQ(p.IsGoal(), first <= r && r < last) << Describe(p);
  }
  EXPECT_EQ(rank->GoalPositions(), goals);
  EXPECT_GT(goals, 0u);
}

template <typename Key>
void CheckKeys(const PositionRank& rank) {
  state first;
  rank.Unrank(0, first);
  const PlacementTable table(first);
  for (const bool continuous : {true, false}) {
    SCOPED_TRACE(continuous ? "sliding" : "one cell");
    const MoveEnumeration<Key> code(table, continuous);
    const KeyRank<Key> keys(rank, code);
    typename KeyRank<Key>::Joint joint;
    const std::uint64_t per_joint = rank.Size() / rank.Joints();
    state p;
    for (std::uint64_t r = 0; r < rank.Size(); ++r) {
      rank.Unrank(r, p);
      const Key key = code.Encode(p);
      ASSERT_TRUE(keys.KeyOf(r) == key) << Describe(p);
      ASSERT_EQ(keys.Rank(key), r) << Describe(p);
      if (joint.index != r / per_joint) keys.Load(r / per_joint, joint);
      const std::uint32_t chosen = keys.ChosenOf(joint, r);
      std::uint32_t free_cells = 0;
      ASSERT_TRUE(keys.KeyOf(joint, chosen, free_cells) == key) << Describe(p);
      ASSERT_EQ(free_cells, code.FreeCells(key)) << Describe(p);
      code.ForEachSuccessor(key, free_cells, [&](Key s, int, std::uint32_t) {
        const std::uint64_t expected = rank.Rank(code.Decode(s));
        EXPECT_EQ(keys.Rank(s), expected) << Describe(code.Decode(s));
        if (((s ^ key) & ~code.SingleBits()) == 0) {
          EXPECT_EQ(keys.SingleMoveRank(joint, chosen, key, s), expected)
              << Describe(p) << " to " << Describe(code.Decode(s));
        } else {
          // Once worked out, once remembered.
          for (int twice = 0; twice < 2; ++twice) {
            EXPECT_EQ(keys.BigMoveRank(joint, chosen, key, s), expected)
                << Describe(p) << " to " << Describe(code.Decode(s));
          }
        }
        return true;
      });
    }
  }
}

TEST_P(Numbering, RanksTheKeysOfThePositionCodeAsThePositions) {
  const std::optional<PositionRank> rank = PositionRank::Make(pieces_, 1u << 30);
  ASSERT_TRUE(rank.has_value());
  state first;
  rank->Unrank(0, first);
  const PlacementTable table(first);
  if (PositionCode<std::uint64_t>::Fits(table)) {
    CheckKeys<std::uint64_t>(*rank);
  } else {
    CheckKeys<unsigned __int128>(*rank);
  }
}

INSTANTIATE_TEST_SUITE_P(PieceSets, Numbering, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PieceCase>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c != '\0'; ++c) {
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           }
                           return name;
                         });

TEST(PositionRank, PiecesOfAreTheBlockSizesInCanonicalOrder) {
  testing::BoardParametersGuard guard;
  const state s = testing::BoardFromTestPicture({
      "TTab",
      "TTcb",
      "dd..",
  });
  // a, c: 1x1; b: 1x2; d: 2x1. Canonical order: a (1,1,3,3), b (1,2,4,4), c (2,2,3,3), d.
  const PieceSet pieces = PiecesOf(s);
  const std::vector<BlockSize> expected{kSingle, kTall, kSingle, kWide};
  EXPECT_EQ(pieces.blocks, expected);
}

struct Refusal {
  const char* name;
  std::int8_t width;
  std::int8_t height;
  std::vector<BlockSize> blocks;
  std::uint64_t max_ranks;
  bool fits;
};

TEST(PositionRank, RefusesPiecesThatDoNotFitOrRanksBeyondTheLimit) {
  testing::BoardParametersGuard guard;
  const Refusal cases[] = {
      {"more cells than the board", 2, 3, {kSingle, kSingle, kSingle}, 1000, false},
      {"a block wider than the board", 3, 5, {{4, 1}}, 1000, false},
      {"a block size of zero", 4, 5, {{0, 1}}, 1000, false},
      // Beside the square, a 3x3 board leaves an L of five cells: one 2x1 fits, not two.
      {"cells enough but no placement", 3, 3, {kWide, kWide}, 1000, false},
      {"a board narrower than the target", 1, 5, {}, 1000, false},
      // 12 places of the target times C(16, 2) = 120 ways for the 1x1.
      {"one rank more than allowed", 4, 5, {kSingle, kSingle}, 12 * 120 - 1, true},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    SetBoardParameters({c.width, c.height, 1, c.height, static_cast<std::int8_t>(c.blocks.size())});
    const PieceSet pieces{c.blocks};
    EXPECT_FALSE(PositionRank::Make(pieces, c.max_ranks).has_value());
    EXPECT_EQ(PositionRank::Fits(pieces), c.fits);
    if (c.fits) {
      const std::optional<PositionRank> at_limit = PositionRank::Make(pieces, c.max_ranks + 1);
      ASSERT_TRUE(at_limit.has_value());
      EXPECT_EQ(at_limit->Size(), c.max_ranks + 1);
    }
  }
}

}  // namespace
}  // namespace trellan
