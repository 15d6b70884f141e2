// Parses test pictures (one character per block) into positions, for tests.
#include "support/test_picture.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace trellan::testing {

// Turns drawn layouts into positions and positions back into text for failure messages. The parser
// grows one rectangle per character while it scans the rows, then hands out slots in the map's
// character order, with 'T' going to the target instead. It leaves BlockCount at the number of
// slots filled, and Describe reads that global, so a position should be described while its own
// count is current.
state BoardFromTestPicture(std::initializer_list<std::string> rows) {
  std::map<char, Block> found;
  int row = 0;
  for (const std::string& line : rows) {
    ++row;
    for (int column = 1; column <= static_cast<int>(line.size()); ++column) {
      const char c = line[column - 1];
      if (c == '.') continue;
      const auto r = static_cast<std::int8_t>(row);
      const auto col = static_cast<std::int8_t>(column);
      // The first cell makes a 1x1 rectangle and later ones stretch it: 'a' in column 4 of rows 1
      // and 2 ends as {1, 2, 4, 4}.
      auto [it, inserted] = found.try_emplace(c, Block{r, r, col, col});
      Block& b = it->second;
      b.top = std::min(b.top, r);
      b.bottom = std::max(b.bottom, r);
      b.left = std::min(b.left, col);
      b.right = std::max(b.right, col);
    }
  }
  state position;
  int slot = 0;
  for (const auto& [c, block] : found) {
    if (c == 'T') {
      position.target = block;
    } else {
      if (slot == kMaxBlocks) throw std::invalid_argument("more than 20 blocks in a picture");
      position.blocks[slot++] = block;
    }
  }
  BlockCount = static_cast<std::int8_t>(slot);
  return position;
}

std::string Describe(const state& position) {
  auto rect = [](const Block& b) {
    return "(" + std::to_string(b.top) + "," + std::to_string(b.bottom) + "," +
           std::to_string(b.left) + "," + std::to_string(b.right) + ")";
  };
  std::string out = "target " + rect(position.target) + " blocks";
  for (int i = 0; i < BlockCount; ++i) out += " " + rect(position.blocks[i]);
  return out;
}

}  // namespace trellan::testing

namespace trellan {
// Must be in the namespace of its argument's type, where GoogleTest finds it by argument-dependent
// lookup.
void PrintTo(const state& position, std::ostream* os) { *os << testing::Describe(position); }
// The edges are std::int8_t, which a stream would write as characters, hence the int conversions.
void PrintTo(const Block& b, std::ostream* os) {
  *os << "(" << int{b.top} << "," << int{b.bottom} << "," << int{b.left} << "," << int{b.right}
      << ")";
}
}  // namespace trellan
