// state: copying, comparing, ordering and the goal test.
#include "model/state.h"

#include <tuple>
#include <utility>

namespace trellan {

namespace {

// -1, 0 or 1 as a compares to b, field by field.
int CompareBlocks(const Block& a, const Block& b) {
  const auto ka = std::tie(a.top, a.bottom, a.left, a.right);
  const auto kb = std::tie(b.top, b.bottom, b.left, b.right);
  if (ka < kb) return -1;
  if (kb < ka) return 1;
  return 0;
}

}  // namespace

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
  if (const int c = CompareBlocks(target, other.target); c != 0) return c < 0;
  for (int i = 0; i < BlockCount; ++i) {
    if (const int c = CompareBlocks(blocks[i], other.blocks[i]); c != 0) return c < 0;
  }
  return false;
}

}  // namespace trellan
