// The sets of pieces that an atlas surveys: the 2x2 target with any numbers of 2x1, 1x2 and 1x1
// blocks that fit the standard board, in the atlas's row order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/board_parameters.h"
#include "solver/position_rank.h"

namespace trellan::cli {

// How many blocks of each shape a set holds besides the target.
struct PieceCounts {
  int horizontal = 0;  // 2x1
  int vertical = 0;    // 1x2
  int single = 0;      // 1x1
  friend bool operator==(const PieceCounts&, const PieceCounts&) = default;
};

struct AtlasSet {
  PieceCounts counts;
  PieceSet pieces;
  // Every position of the set on the board, the size of its numbering.
  std::int64_t positions = 0;
};

// "2x1 1, 1x2 0, 1x1 6".
std::string PiecesWords(const PieceCounts& counts);

// The board every atlas is drawn on: 4 x 5, the goal at column 2, row 5.
BoardParameters AtlasBoard();

// The blocks of `counts`, in the order the survey takes them: 2x1, then 1x2, then 1x1.
PieceSet PiecesOfCounts(const PieceCounts& counts);

// Every set that leaves at least `min_free` cells free and has at least one position on the
// current board, ordered by the number of 2x1 blocks, then 1x2, then 1x1, each ascending.
// REQUIRES: 0 <= min_free; the current board parameters are those of AtlasBoard().
std::vector<AtlasSet> AtlasSets(int min_free);

}  // namespace trellan::cli
