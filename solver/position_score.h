// The quick solver's score: its weights, ScorePosition of a state, and the same score read off
// the cell masks of a search.
#pragma once

#include <cstdint>
#include <vector>

#include "model/state.h"
#include "solver/placement_table.h"

namespace trellan {

inline constexpr int ROW_WEIGHT = 4;
inline constexpr int SMALL_BLOCK_BONUS = 3;
inline constexpr int EDGE_BONUS[3] = {0, 1, 3};

// Larger is better: a low target with free cells around it. Relies on a 2x2 target that shares
// no cell with a block.
int ScorePosition(const state& position);

// ScorePosition with the part that depends on the target's place alone worked out once per
// place of a table.
class MaskedScore {
 public:
  explicit MaskedScore(const PlacementTable& table);

  // ScorePosition of a position with the target at `target`, blocks covering `block_cells` and
  // single-cell blocks covering `single_cells`. REQUIRES: a 2x2 target clear of every block.
  int Score(int target, std::uint32_t block_cells, std::uint32_t single_cells) const;

 private:
  struct TargetPlace {
    // The row part of the score.
    int base = 0;
    // Per direction in which Step succeeds, the two cells the stepped 2x2 target adds in front.
    int steps = 0;
    std::uint32_t front[4] = {0, 0, 0, 0};
  };
  std::vector<TargetPlace> places_;
};

}  // namespace trellan
