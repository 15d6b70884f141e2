// KeyHash: the one hash of position keys, for every table of keys the searches keep.
#pragma once

#include <cstdint>

namespace trellan {

// Fibonacci hashing: the top bits of the product are as good as any other choice among a power
// of two, so a table takes its slot from them; a 128-bit key folds its high half in first.
template <typename Key>
std::uint64_t KeyHash(Key key) {
  std::uint64_t h = static_cast<std::uint64_t>(key);
  if constexpr (sizeof(Key) > 8) {
    h ^= static_cast<std::uint64_t>(key >> 64) * 0xC2B2AE3D27D4EB4Full;
  }
  return h * 0x9E3779B97F4A7C15ull;
}

}  // namespace trellan
