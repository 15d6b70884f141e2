// PackedKey96: a 128-bit position key below 2^96, held in 12 bytes.
#pragma once

#include <cstdint>

namespace trellan {

// Layouts that need more than 64 key bits seldom need more than 96, and a search's layers and
// key set are mostly keys: stored in 12 bytes, a layer entry takes 16 bytes instead of 20 and a
// key set slot 12 instead of 16. Unaligned, which costs nothing on the processors we build for.
struct [[gnu::packed]] PackedKey96 {
  // Keys below 2^(kBits - 1): all kBits ones stay free as a marker (see KeySet).
  static constexpr int kBits = 96;

  PackedKey96() = default;
  // Implicit both ways: it stands in for the key wherever one is stored. Keeps the low 96 bits.
  constexpr PackedKey96(unsigned __int128 key)
      : low(static_cast<std::uint64_t>(key)), high(static_cast<std::uint32_t>(key >> 64)) {}
  constexpr operator unsigned __int128() const {
    return static_cast<unsigned __int128>(high) << 64 | low;
  }

  std::uint64_t low;
  std::uint32_t high;
};

}  // namespace trellan
