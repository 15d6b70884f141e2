// The atlas's sets of pieces: every mix of blocks that fits the board, found by its numbering.
#include "cli/atlas_sets.h"

#include "solver/position_rank.h"
#include "solver/survey.h"

namespace trellan::cli {

namespace {

constexpr int kCells = 4 * 5;
constexpr int kTargetCells = 4;

}  // namespace

std::string PiecesWords(const PieceCounts& counts) {
  return "2x1 " + std::to_string(counts.horizontal) + ", 1x2 " + std::to_string(counts.vertical) +
         ", 1x1 " + std::to_string(counts.single);
}

BoardParameters AtlasBoard() { return BoardParameters{4, 5, 2, 5, 0}; }

PieceSet PiecesOfCounts(const PieceCounts& counts) {
  PieceSet pieces;
  pieces.blocks.insert(pieces.blocks.end(), counts.horizontal, BlockSize{2, 1});
  pieces.blocks.insert(pieces.blocks.end(), counts.vertical, BlockSize{1, 2});
  pieces.blocks.insert(pieces.blocks.end(), counts.single, BlockSize{1, 1});
  return pieces;
}

std::vector<AtlasSet> AtlasSets(int min_free) {
  std::vector<AtlasSet> sets;
  const int room = kCells - kTargetCells - min_free;
  for (int horizontal = 0; 2 * horizontal <= room; ++horizontal) {
    for (int vertical = 0; 2 * (horizontal + vertical) <= room; ++vertical) {
      for (int single = 0; 2 * (horizontal + vertical) + single <= room; ++single) {
        const PieceCounts counts{horizontal, vertical, single};
        PieceSet pieces = PiecesOfCounts(counts);
        // A set with no placement has no numbering. The area alone does not tell: seven 1x2
        // blocks and the target cover 18 cells, yet a column beside the target holds only one.
        if (!PositionRank::Fits(pieces)) continue;
        const std::optional<PositionRank> rank = PositionRank::Make(pieces, kMaxSurveyPositions);
        if (!rank) continue;
        sets.push_back({counts, std::move(pieces), static_cast<std::int64_t>(rank->Size())});
      }
    }
  }
  return sets;
}

}  // namespace trellan::cli
