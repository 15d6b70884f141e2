// SearchEntry: a position as the breadth-first searches hold it, and the piece moved last.
#pragma once

#include <cstdint>

#include "solver/placement_table.h"

namespace trellan {

// The piece that the move which first reached a position carried: the key bit of the place a
// block arrived at, or one of these two. Where every slide can be taken back, the places that
// piece reaches next are places it reached from the parent already, so a search may skip
// those successors or count them without looking them up.
inline constexpr std::uint32_t kTargetMoved = 254;
inline constexpr std::uint32_t kNothingKnown = 255;

// The word kept beside a key: its free cells in the low bits (every cell of the grid lies below
// kMovedShift), the piece moved last above them. One exclusive or of the free cells a block
// left with its new place's cells and that place's mark makes a successor's word.
inline constexpr int kMovedShift = 24;
static_assert(PlacementTable::kGrid < (1u << kMovedShift));
constexpr std::uint32_t EntryInfo(std::uint32_t free_cells, std::uint32_t moved) {
  return free_cells | moved << kMovedShift;
}
constexpr std::uint32_t FreeCellsOf(std::uint32_t info) { return info & PlacementTable::kGrid; }
constexpr std::uint32_t MovedOf(std::uint32_t info) { return info >> kMovedShift; }
// Or-ed into a word, makes its piece kNothingKnown.
inline constexpr std::uint32_t kForgetMoved = EntryInfo(0, kNothingKnown);

// A key with its word. Packed: a layer holds most of what a search stores, and padding would
// make an entry a third larger (a 64-bit key) or more (a 128-bit key). The key is held as
// Stored (see KeySet).
template <typename Key, typename Stored = Key>
struct [[gnu::packed]] SearchEntry {
  std::uint32_t FreeCells() const { return FreeCellsOf(info); }
  std::uint32_t Moved() const { return MovedOf(info); }

  Stored key;
  std::uint32_t info;
};

}  // namespace trellan
