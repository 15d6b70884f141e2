// ScorePosition, and the same score from cell masks for the quick solver's search.
#include "solver/position_score.h"

namespace trellan {

int ScorePosition(const state& position) {
  const Block& t = position.target;
  int score = ROW_WEIGHT * t.bottom;
  if (t.bottom == BoardHeight) score -= ROW_WEIGHT;
  for (int d = kUp; d <= kLeft; ++d) {
    Block moved;
    if (!t.Step(d, moved)) continue;
    int covered = 0;
    for (int i = 0; i < BlockCount; ++i) {
      const Block& b = position.blocks[i];
      const int k = moved.Overlap(b);
      if (k > 0) {
        covered += k;
        if (b.Width() * b.Height() == 1) score += SMALL_BLOCK_BONUS;
      }
    }
    score += EDGE_BONUS[(t.bottom - t.top) + 1 - covered];
  }
  return score;
}

MaskedScore::MaskedScore(const PlacementTable& table) {
  const std::vector<Placement>& targets = table.Targets();
  for (const Placement& t : targets) {
    TargetPlace place;
    const int bottom = t.rectangle.bottom;
    place.base = ROW_WEIGHT * bottom - (bottom == BoardHeight ? ROW_WEIGHT : 0);
    for (int d = kUp; d <= kLeft; ++d) {
      if (t.next[d] >= 0) {
        place.front[place.steps++] = targets[static_cast<std::size_t>(t.next[d])].cells & ~t.cells;
      }
    }
    places_.push_back(place);
  }
}

namespace {

// The number of cells of a set of at most two, without a loop or popcount, which the baseline
// processor lacks.
int CountOfTwo(std::uint32_t cells) {
  return static_cast<int>(cells != 0) + static_cast<int>((cells & (cells - 1)) != 0);
}

}  // namespace

int MaskedScore::Score(int target, std::uint32_t block_cells, std::uint32_t single_cells) const {
  const TargetPlace& place = places_[static_cast<std::size_t>(target)];
  int score = place.base;
  for (int k = 0; k < place.steps; ++k) {
    // A target clear of every block: the blocks the stepped target would overlap cover
    // exactly the cells it adds in front.
    score += SMALL_BLOCK_BONUS * CountOfTwo(single_cells & place.front[k]) +
             EDGE_BONUS[2 - CountOfTwo(block_cells & place.front[k])];
  }
  return score;
}

}  // namespace trellan
