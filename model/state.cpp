// state: copying, comparing, ordering and the goal test.
#include "model/state.h"

#include <utility>

namespace trellan {

void state::CopyFrom(const state& source) {
  target = source.target;
  for (int i = 0; i < BlockCount; ++i) blocks[i] = source.blocks[i];
}

bool state::IsGoal() const { return target.left == GoalColumn && target.bottom == GoalRow; }

void state::SortBlocks() {
  for (int i = 0; i + 1 < BlockCount; ++i) {
    int smallest = i;
    for (int j = i + 1; j < BlockCount; ++j) {
      if (BlockLess(blocks[j], blocks[smallest])) smallest = j;
    }
    if (smallest != i) std::swap(blocks[i], blocks[smallest]);
  }
}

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
    if (!(blocks[i] == other.blocks[i])) return BlockLess(blocks[i], other.blocks[i]);
  }
  return false;
}

}  // namespace trellan
