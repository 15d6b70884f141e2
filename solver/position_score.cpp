// ScorePosition, and the same score from cell masks for the quick solver's search.
#include "solver/position_score.h"

#include <bit>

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
      if (t.next[d] < 0) continue;
      std::uint32_t front = targets[static_cast<std::size_t>(t.next[d])].cells & ~t.cells;
      for (std::uint8_t& cell : place.front[place.steps]) {
        cell = static_cast<std::uint8_t>(std::countr_zero(front));
        front &= front - 1;
      }
      ++place.steps;
    }
    places_.push_back(place);
  }
}

int MaskedScore::Score(int target, std::uint32_t block_cells, std::uint32_t single_cells) const {
  const TargetPlace& place = places_[static_cast<std::size_t>(target)];
  int score = place.base;
  for (int k = 0; k < place.steps; ++k) {
    // A target clear of every block: the blocks the stepped target would overlap cover
    // exactly the cells it adds in front, each counted by its own bit: the score is made for
    // every new node, and without branches on the cells.
    const int first = place.front[k][0];
    const int second = place.front[k][1];
    const auto covered =
        static_cast<int>(((block_cells >> first) & 1) + ((block_cells >> second) & 1));
    const auto singles =
        static_cast<int>(((single_cells >> first) & 1) + ((single_cells >> second) & 1));
    score += SMALL_BLOCK_BONUS * singles + EDGE_BONUS[2 - covered];
  }
  return score;
}

}  // namespace trellan
