// The plain space analysis: the whole graph of moves in memory, every figure read off it.
// Tests check AnalyzeSpace against it; nothing ships it.
#pragma once

#include <cstdint>
#include <optional>

#include "model/state.h"
#include "solver/space_analysis.h"

namespace trellan::reference {

// The figures of AnalyzeSpace for `start`, put into canonical order first, with the moves that
// ContinuousMove selects: distances from the start forward along the moves, distances to a goal
// along the reversed moves, every farthest position listed (as FarthestList::kEvery), and the
// shortest solutions summed over the layers from the start.
SpaceAnalysis AnalyzeSpace(state start);

// The shortest solutions of `start` counted one by one: every sequence of positions from the
// start to a goal of the fewest moves, walked back from each goal through positions one move
// nearer the start. Nullopt when there are more than `most`.
std::optional<std::uint64_t> CountShortestSolutionsOneByOne(state start, std::uint64_t most);

}  // namespace trellan::reference
