// KeySet: what the searches lean on: insert, find, erase inside probe runs, growth.
#include "solver/key_set.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace trellan {
namespace {

// `count` keys whose probe runs start at slot `home` of `set`, none of them in `avoid`.
template <typename Key>
std::vector<Key> KeysWithHome(const KeySet<Key>& set, std::size_t home, int count, Key from) {
  std::vector<Key> keys;
  for (Key k = from; static_cast<int>(keys.size()) < count; ++k) {
    if (set.HomeOf(k) == home) keys.push_back(k);
  }
  return keys;
}

template <typename Key>
class KeySetTest : public ::testing::Test {};
using KeyTypes = ::testing::Types<std::uint64_t, unsigned __int128>;
TYPED_TEST_SUITE(KeySetTest, KeyTypes);

TYPED_TEST(KeySetTest, InsertFindsDuplicatesAndContainsSeesOnlyWhatWasInserted) {
  KeySet<TypeParam> set;
  EXPECT_FALSE(set.Contains(5));
  set.Reserve(3);
  EXPECT_TRUE(set.Insert(5));
  EXPECT_TRUE(set.Insert(TypeParam{1} << 62));
  EXPECT_FALSE(set.Insert(5));
  EXPECT_EQ(set.Size(), 2u);
  EXPECT_TRUE(set.Contains(5));
  EXPECT_TRUE(set.Contains(TypeParam{1} << 62));
  EXPECT_FALSE(set.Contains(6));
  EXPECT_FALSE(set.Contains(0));
}

// The solvers insert through an inserter and hand the count back more than once per entry.
TYPED_TEST(KeySetTest, AnInserterAddsWhatInsertWouldAndEachAddedKeyIsCountedOnce) {
  KeySet<TypeParam> set;
  set.Reserve(4);
  ASSERT_TRUE(set.Insert(7));
  auto inserter = set.Inserting();
  EXPECT_TRUE(inserter.Insert(5));
  EXPECT_FALSE(inserter.Insert(7));
  EXPECT_FALSE(inserter.Insert(5));
  set.Take(inserter);
  EXPECT_TRUE(inserter.Insert(TypeParam{1} << 62));
  set.Take(inserter);
  set.Take(inserter);
  EXPECT_EQ(set.Size(), 3u);
  for (const TypeParam k : {TypeParam{5}, TypeParam{7}, TypeParam{1} << 62}) {
    EXPECT_TRUE(set.Contains(k));
  }
  EXPECT_FALSE(set.Contains(6));
}

// Keys homed on the last slot run on into slots 0, 1, ...; keys homed on slot 0 queue behind
// them. Erasing anywhere in such a run must leave every other key findable.
TYPED_TEST(KeySetTest, EraseInsideAProbeRunThatWrapsTheEndKeepsTheRestFindable) {
  for (int erased = 0; erased < 5; ++erased) {
    SCOPED_TRACE("erased key " + std::to_string(erased));
    KeySet<TypeParam> set;
    set.Reserve(5);
    const std::size_t last = set.SlotCount() - 1;
    std::vector<TypeParam> run = KeysWithHome(set, last, 3, TypeParam{1});
    for (const TypeParam k : KeysWithHome(set, 0, 2, TypeParam{1})) run.push_back(k);
    for (const TypeParam k : run) ASSERT_TRUE(set.Insert(k));
    set.Erase(run[static_cast<std::size_t>(erased)]);
    EXPECT_EQ(set.Size(), 4u);
    for (std::size_t i = 0; i < run.size(); ++i) {
      EXPECT_EQ(set.Contains(run[i]), static_cast<int>(i) != erased) << "key " << i;
    }
    // The gap left behind takes a new key, and the erased one can come back.
    EXPECT_TRUE(set.Insert(run[static_cast<std::size_t>(erased)]));
    for (const TypeParam k : run) EXPECT_TRUE(set.Contains(k));
  }
}

TYPED_TEST(KeySetTest, GrowthKeepsEveryKeyAndErasedOnesStayGone) {
  KeySet<TypeParam> set;
  constexpr int kCount = 20000;
  auto key = [](int i) { return static_cast<TypeParam>(i) * 0x9E3779B97F4A7C15ull >> 2; };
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
