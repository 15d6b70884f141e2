// OpenSet: the quick solver's next node is the one of the highest score, among equal scores the
// one of the greatest key, however pushes and pops interleave, and whether the set holds node
// indices or keys, or turned from one to the other halfway.
#include "solver/open_set.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace trellan {
namespace {

template <typename Key>
struct ByKeyOfNode {
  const std::vector<Key>* keys;
  bool operator()(std::uint32_t a, std::uint32_t b) const { return (*keys)[a] < (*keys)[b]; }
};

// Pushes a node or pops one at random and checks every pop against an ordered set: its key, its
// node and, once keyed, its step and free cells. Keys differ in few bits besides `spread`, so equal
// scores are common and order hangs on every part of the key. The set holds node indices for the
// first `indexed_steps` steps, then keys.
template <typename Key>
void CheckPopsFollowScoreThenKey(int key_bits, Key spread, int indexed_steps) {
  SCOPED_TRACE(testing::Message() << key_bits << " bits, indexed for " << indexed_steps);
  std::mt19937 random(key_bits);
  std::vector<Key> keys;  // by node
  std::set<Key> distinct;
  OpenSet<std::uint32_t, ByKeyOfNode<Key>> indexed(ByKeyOfNode<Key>{&keys});
  OpenSet<KeyedEntry<Key>, std::less<KeyedEntry<Key>>> keyed;
  std::set<std::pair<int, Key>> expected;
  bool turned = false;
  auto step_of = [](std::uint32_t node) { return (node * 7 + 1) & 0xFFFF; };
  auto free_of = [](std::uint32_t node) { return (node * 13) & 0xFFFFF; };
  auto pop = [&] {
    const auto next = std::prev(expected.end());
    std::uint32_t node;
    if (!turned) {
      node = indexed.Pop();
    } else {
      const KeyedEntry<Key> entry = keyed.Pop();
      node = entry.node();
      EXPECT_EQ(entry.step(), step_of(node));
      EXPECT_EQ(entry.free_cells(), free_of(node));
    }
    EXPECT_TRUE(keys[node] == next->second);
    expected.erase(next);
  };
  for (int step = 0; step < 20000; ++step) {
    if (step == indexed_steps) {
      keyed.TakeAll(indexed, [&](std::uint32_t node) {
        return KeyedEntry<Key>(keys[node], node, step_of(node), free_of(node));
      });
      EXPECT_TRUE(indexed.Empty());
      turned = true;
    }
    if (expected.empty() || random() % 5 < 3) {
      const Key key = (random() % 2 == 0 ? spread : Key{0}) | Key{random()} << 8 | Key(step & 0xFF);
      if (!distinct.insert(key).second) continue;
      const auto node = static_cast<std::uint32_t>(keys.size());
      keys.push_back(key);
      const int score = static_cast<int>(random() % 12);
      if (!turned) {
        indexed.Push(node, score);
      } else {
        keyed.Push(KeyedEntry<Key>(key, node, step_of(node), free_of(node)), score);
      }
      expected.insert({score, key});
    } else {
      ASSERT_FALSE(turned ? keyed.Empty() : indexed.Empty());
      pop();
    }
  }
  while (!expected.empty()) pop();
  EXPECT_TRUE(keyed.Empty() && indexed.Empty());
}

TEST(OpenSet, PopsTheHighestScoreFirstAndAmongEqualScoresTheGreatestKey) {
  for (const int indexed_steps : {0, 9000, 20000}) {
    CheckPopsFollowScoreThenKey<std::uint64_t>(63, std::uint64_t{1} << 62, indexed_steps);
    CheckPopsFollowScoreThenKey<unsigned __int128>(100, static_cast<unsigned __int128>(1) << 99,
                                                   indexed_steps);
  }
}

}  // namespace
}  // namespace trellan
