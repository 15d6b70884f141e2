// NodeStore: what the quick solver leans on: each key stored once, keys and parents kept whole
// across growth, for every width of key.
#include "solver/node_store.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace trellan {
namespace {

// `count` distinct keys below bit `key_bits`, each with its top bit set so that every part of a
// wide key is used.
template <typename Key>
std::vector<Key> DistinctKeys(int key_bits, int count) {
  std::mt19937_64 random(key_bits);
  std::vector<Key> keys;
  for (int i = 0; i < count; ++i) {
    Key key = Key{random()};
    if constexpr (sizeof(Key) > 8) key = key << 64 | Key{random()};
    key &= (Key{1} << (key_bits - 1)) - 1;
    // The index in the low bits keeps the keys distinct.
    keys.push_back(Key{1} << (key_bits - 1) | (key & ~Key{0xFFFF}) | Key(i));
  }
  return keys;
}

template <typename Key>
void CheckStoreKeepsEveryKeyOnce(int key_bits) {
  SCOPED_TRACE(key_bits);
  // Enough to grow the lookup many times.
  const std::vector<Key> keys = DistinctKeys<Key>(key_bits, 5000);
  NodeStore<Key> store(key_bits);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::uint32_t parent = static_cast<std::uint32_t>(i / 3);
    ASSERT_EQ(store.Add(keys[i], store.Locate(keys[i], keys[i]), parent), i);
    ASSERT_EQ(store.Add(keys[i / 2], store.Locate(keys[i / 2], keys[i / 2]), 7),
              NodeStore<Key>::kNone);
  }
  EXPECT_EQ(store.Size(), keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const auto node = static_cast<std::uint32_t>(i);
    ASSERT_TRUE(store.KeyOf(node) == keys[i]) << i;
    ASSERT_EQ(store.ParentOf(node), i / 3);
    ASSERT_EQ(store.Add(keys[i], store.Locate(keys[i], keys[i]), 0), NodeStore<Key>::kNone);
  }
}

// 64-bit keys, and 128-bit keys held in 12 bytes (up to 96 bits) or in 16.
TEST(NodeStore, AddsEachKeyOnceAndKeepsKeysAndParentsWhole) {
  CheckStoreKeepsEveryKeyOnce<std::uint64_t>(63);
  CheckStoreKeepsEveryKeyOnce<unsigned __int128>(65);
  CheckStoreKeepsEveryKeyOnce<unsigned __int128>(96);
  CheckStoreKeepsEveryKeyOnce<unsigned __int128>(97);
  CheckStoreKeepsEveryKeyOnce<unsigned __int128>(127);
}

}  // namespace
}  // namespace trellan
