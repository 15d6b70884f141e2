// The process-wide board parameters and move option that every state is read against.
#pragma once

#include <cstdint>

namespace trellan {

// Last column a block may move right into; the editor and the view always show 4 columns.
extern std::int8_t BoardWidth;
// Last row a block may move down into; the editor and the view always show 5 rows.
extern std::int8_t BoardHeight;
// The goal test: the target's left column equals GoalColumn and its bottom row GoalRow.
extern std::int8_t GoalColumn;
extern std::int8_t GoalRow;
// Number of slots of state::blocks in use, the same for every state in the process.
extern std::int8_t BlockCount;
// Nonzero: one move slides one block through any number of empty cells; zero: one cell.
// On at every start, never saved.
extern std::uint8_t ContinuousMove;

inline constexpr int kMaxBoardWidth = 4;
inline constexpr int kMaxBoardHeight = 5;
inline constexpr int kMaxBlocks = 20;

// The five parameters as one value, in their file order; a default one holds their values at
// every start.
struct BoardParameters {
  std::int8_t width = 4;
  std::int8_t height = 5;
  std::int8_t goal_column = 2;
  std::int8_t goal_row = 5;
  std::int8_t block_count = 0;
  friend bool operator==(const BoardParameters&, const BoardParameters&) = default;
};

BoardParameters CurrentBoardParameters();
void SetBoardParameters(const BoardParameters& parameters);

}  // namespace trellan
