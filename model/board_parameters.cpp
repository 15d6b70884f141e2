// Storage of the process-wide board parameters, with their starting values.
#include "model/board_parameters.h"

namespace trellan {

std::int8_t BoardWidth = 4;
std::int8_t BoardHeight = 5;
std::int8_t GoalColumn = 2;
std::int8_t GoalRow = 5;
std::int8_t BlockCount = 0;
std::uint8_t ContinuousMove = 1;

BoardParameters CurrentBoardParameters() {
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
