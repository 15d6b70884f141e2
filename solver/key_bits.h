// The bits of a position key: its highest set bit, and a walk over its set bits.
#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

namespace trellan {

// Index of the highest set bit of a nonzero key.
inline int HighestBit(std::uint64_t key) { return 63 - std::countl_zero(key); }
inline int HighestBit(unsigned __int128 key) {
  const auto high = static_cast<std::uint64_t>(key >> 64);
  return high != 0 ? 64 + HighestBit(high) : HighestBit(static_cast<std::uint64_t>(key));
}

// Index of the lowest set bit of a nonzero key.
inline int LowestBit(std::uint64_t key) { return std::countr_zero(key); }
inline int LowestBit(unsigned __int128 key) {
  const auto low = static_cast<std::uint64_t>(key);
  return low != 0 ? LowestBit(low) : 64 + LowestBit(static_cast<std::uint64_t>(key >> 64));
}

// Calls visit(bit) for every set bit of `bits`, lowest first: for walks whose result does not
// hang on the order, a few instructions a bit fewer than ForEachSetBit.
template <typename Key, typename Visit>
[[gnu::always_inline]] inline void ForEachSetBitLowestFirst(Key bits, Visit&& visit) {
  for (; bits != 0; bits &= bits - 1) visit(LowestBit(bits));
}

// Calls visit(bit) for every set bit of `bits`, highest first: for the covered places of a key
// that is slot order. A visit that returns bool stops the walk by returning false, and the walk
// then returns false. Inlined: the searches walk the blocks of every position with it.
template <typename Key, typename Visit>
[[gnu::always_inline]] inline bool ForEachSetBit(Key bits, Visit&& visit) {
  while (bits != 0) {
    const int bit = HighestBit(bits);
    bits ^= Key{1} << bit;
    if constexpr (std::is_void_v<decltype(visit(bit))>) {
      visit(bit);
    } else if (!visit(bit)) {
      return false;
    }
  }
  return true;
}

}  // namespace trellan
