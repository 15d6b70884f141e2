// state: copying, comparing, ordering, the goal test and the cell lookup.
#include "model/state.h"

#include <utility>

namespace trellan {

void state::CopyFrom(const state& source) {
  target = source.target;
  for (int i = 0; i < BlockCount; ++i) blocks[i] = source.blocks[i];
}

bool state::IsGoal() const { return target.left == GoalColumn && target.bottom == GoalRow; }

void state::SortBlocks() {
  // Selection sort: after round i, slots 0..i hold the smallest blocks in order, so the last slot
  // needs no round and fewer than two blocks need none.
  for (int i = 0; i + 1 < BlockCount; ++i) {
    int smallest = i;
    for (int j = i + 1; j < BlockCount; ++j) {
      if (BlockLess(blocks[j], blocks[smallest])) smallest = j;
    }
    if (smallest != i) std::swap(blocks[i], blocks[smallest]);
  }
}

std::optional<int> state::PieceAt(std::int8_t column, std::int8_t row, bool with_target) const {
  if (with_target && target.ContainsCell(column, row)) return -1;
  for (int i = 0; i < BlockCount; ++i) {
    if (blocks[i].ContainsCell(column, row)) return i;
  }
  return std::nullopt;
}

// The same blocks held in different slots compare unequal, so both states must go through
// SortBlocks first where slot order should not matter.
bool state::Equals(const state& other) const {
  if (!(target == other.target)) return false;
  for (int i = 0; i < BlockCount; ++i) {
    if (!(blocks[i] == other.blocks[i])) return false;
  }
  return true;
}

bool state::LessThan(const state& other) const {
  if (!(target == other.target)) return BlockLess(target, other.target);
  for (int i = 0; i < BlockCount; ++i) {
    // The first differing slot decides, whatever later slots hold; when none differs the result is
    // false, so no state is less than itself.
    if (!(blocks[i] == other.blocks[i])) return BlockLess(blocks[i], other.blocks[i]);
  }
  return false;
}

}  // namespace trellan
