// KeySet: what the searches lean on: insert, find, erase inside probe runs, growth.
#include "solver/key_set.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "solver/packed_key.h"

namespace trellan {
namespace {

// `count` keys from `from` on whose probe runs start at slot `home` of `set`.
template <typename Key, typename Set>
std::vector<Key> KeysWithHome(const Set& set, std::size_t home, int count, Key from) {
  std::vector<Key> keys;
  for (Key k = from; static_cast<int>(keys.size()) < count; ++k) {
    if (set.HomeOf(k) == home) keys.push_back(k);
  }
  return keys;
}

// A key type and the form its slots hold.
template <typename K, typename Slot>
struct Held {
  using Key = K;
  using Set = KeySet<K, Slot>;
};

template <typename T>
class KeySetTest : public ::testing::Test {};
using KeyTypes =
    ::testing::Types<Held<std::uint64_t, std::uint64_t>, Held<unsigned __int128, unsigned __int128>,
                     Held<unsigned __int128, PackedKey96>>;
TYPED_TEST_SUITE(KeySetTest, KeyTypes);

// A key with bits in every part a slot holds.
template <typename Key>
constexpr Key kHighKey = sizeof(Key) > 8 ? Key{0x5A5A5A5Au} << 64 | 5 : Key{1} << 62;

TYPED_TEST(KeySetTest, InsertFindsDuplicatesAndContainsSeesOnlyWhatWasInserted) {
  using Key = typename TypeParam::Key;
  typename TypeParam::Set set;
  EXPECT_FALSE(set.Contains(5));
  set.Reserve(3);
  EXPECT_TRUE(set.Insert(5));
  EXPECT_TRUE(set.Insert(kHighKey<Key>));
  EXPECT_FALSE(set.Insert(5));
  EXPECT_EQ(set.Size(), 2u);
  EXPECT_TRUE(set.Contains(5));
  EXPECT_TRUE(set.Contains(kHighKey<Key>));
  EXPECT_FALSE(set.Contains(6));
  EXPECT_FALSE(set.Contains(0));
}

// The solvers insert through an inserter and hand the count back more than once per entry.
TYPED_TEST(KeySetTest, AnInserterAddsWhatInsertWouldAndEachAddedKeyIsCountedOnce) {
  using Key = typename TypeParam::Key;
  typename TypeParam::Set set;
  set.Reserve(4);
  ASSERT_TRUE(set.Insert(7));
  auto inserter = set.Inserting();
  EXPECT_TRUE(inserter.Insert(5));
  EXPECT_FALSE(inserter.Insert(7));
  EXPECT_FALSE(inserter.Insert(5));
  set.Take(inserter);
  EXPECT_TRUE(inserter.Insert(kHighKey<Key>));
  set.Take(inserter);
  set.Take(inserter);
  EXPECT_EQ(set.Size(), 3u);
  for (const Key k : {Key{5}, Key{7}, kHighKey<Key>}) {
    EXPECT_TRUE(set.Contains(k));
  }
  EXPECT_FALSE(set.Contains(6));
}

// Keys homed on the last slot run on into slots 0, 1, ...; keys homed on slot 0 queue behind
// them. Erasing anywhere in such a run must leave every other key findable.
TYPED_TEST(KeySetTest, EraseInsideAProbeRunThatWrapsTheEndKeepsTheRestFindable) {
  using Key = typename TypeParam::Key;
  for (int erased = 0; erased < 5; ++erased) {
    SCOPED_TRACE("erased key " + std::to_string(erased));
    typename TypeParam::Set set;
    set.Reserve(5);
    const std::size_t last = set.SlotCount() - 1;
    std::vector<Key> run = KeysWithHome(set, last, 3, Key{1});
    for (const Key k : KeysWithHome(set, 0, 2, Key{1})) run.push_back(k);
    for (const Key k : run) ASSERT_TRUE(set.Insert(k));
    set.Erase(run[static_cast<std::size_t>(erased)]);
    EXPECT_EQ(set.Size(), 4u);
    for (std::size_t i = 0; i < run.size(); ++i) {
      EXPECT_EQ(set.Contains(run[i]), static_cast<int>(i) != erased) << "key " << i;
    }
    // The gap left behind takes a new key, and the erased one can come back.
    EXPECT_TRUE(set.Insert(run[static_cast<std::size_t>(erased)]));
    for (const Key k : run) EXPECT_TRUE(set.Contains(k));
  }
}

TYPED_TEST(KeySetTest, GrowthKeepsEveryKeyAndErasedOnesStayGone) {
  using Key = typename TypeParam::Key;
  typename TypeParam::Set set;
  constexpr int kCount = 20000;
  auto key = [](int i) { return static_cast<Key>(i) * 0x9E3779B97F4A7C15ull >> 2; };
  for (int i = 0; i < kCount; ++i) {
    set.Reserve(1);
    ASSERT_TRUE(set.Insert(key(i)));
  }
  EXPECT_GE(set.SlotCount() / 8 * 5, static_cast<std::size_t>(kCount));
  for (int i = 0; i < kCount; i += 2) set.Erase(key(i));
  EXPECT_EQ(set.Size(), static_cast<std::size_t>(kCount / 2));
  for (int i = 0; i < kCount; ++i) ASSERT_EQ(set.Contains(key(i)), i % 2 == 1) << i;
}

}  // namespace
}  // namespace trellan
