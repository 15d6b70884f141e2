// OpenSet: the quick solver's next node is the one of the highest score, among equal scores the
// one of the greatest key, however pushes and pops interleave.
#include "solver/open_set.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <utility>

namespace trellan {
namespace {

// Pushes a node or pops one at random and checks every pop against an ordered set. Keys differ
// in few bits besides `spread`, so equal scores are common and order hangs on every part of the
// key.
template <typename Key>
void CheckPopsFollowScoreThenKey(int key_bits, Key spread) {
  SCOPED_TRACE(key_bits);
  std::mt19937 random(key_bits);
  OpenSet<Key> open;
  // Keys pushed are distinct, as the nodes of a search are.
  std::set<Key> keys;
  std::set<std::pair<int, Key>> expected;
  for (int step = 0; step < 20000; ++step) {
    if (expected.empty() || random() % 5 < 3) {
      const Key key = (random() % 2 == 0 ? spread : Key{0}) | Key{random()} << 8 | Key(step & 0xFF);
      if (!keys.insert(key).second) continue;
      const int score = static_cast<int>(random() % 12);
      open.Push(key, static_cast<std::uint32_t>(step), 0, score);
      expected.insert({score, key});
    } else {
      ASSERT_FALSE(open.Empty());
      const auto next = std::prev(expected.end());
      ASSERT_TRUE(open.Pop().key() == next->second) << step;
      expected.erase(next);
    }
  }
  while (!expected.empty()) {
    const auto next = std::prev(expected.end());
    ASSERT_TRUE(open.Pop().key() == next->second);
    expected.erase(next);
  }
  EXPECT_TRUE(open.Empty());
}

TEST(OpenSet, PopsTheHighestScoreFirstAndAmongEqualScoresTheGreatestKey) {
  CheckPopsFollowScoreThenKey<std::uint64_t>(63, std::uint64_t{1} << 62);
  CheckPopsFollowScoreThenKey<unsigned __int128>(100, static_cast<unsigned __int128>(1) << 99);
}

}  // namespace
}  // namespace trellan
