// Storage of the process-wide board parameters, with their starting values.
#include "model/board_parameters.h"

namespace trellan {

namespace {
// Holds the globals that move generation and puzzle files share, started from the defaults of
// BoardParameters so that the values stand in one place. The getter and setter carry the five
// board values together; ContinuousMove stays outside both.
constexpr BoardParameters kStart;
}  // namespace

std::int8_t BoardWidth = kStart.width;
std::int8_t BoardHeight = kStart.height;
std::int8_t GoalColumn = kStart.goal_column;
std::int8_t GoalRow = kStart.goal_row;
std::int8_t BlockCount = kStart.block_count;
std::uint8_t ContinuousMove = 1;

BoardParameters CurrentBoardParameters() {
  // Filled by position, so the order must match the fields of BoardParameters.
  return {BoardWidth, BoardHeight, GoalColumn, GoalRow, BlockCount};
}

void SetBoardParameters(const BoardParameters& parameters) {
  BoardWidth = parameters.width;
  BoardHeight = parameters.height;
  GoalColumn = parameters.goal_column;
  GoalRow = parameters.goal_row;
  BlockCount = parameters.block_count;
}

}  // namespace trellan
