// The plain space analysis: the whole graph of moves in memory, every figure read off it.
// Tests check AnalyzeSpace against it; nothing ships it.
#pragma once

#include "model/state.h"
#include "solver/space_analysis.h"

namespace trellan::reference {

// The figures of AnalyzeSpace for `start`, put into canonical order first, with the moves that
// ContinuousMove selects: distances from the start forward along the moves, distances to a goal
// along the reversed moves.
SpaceAnalysis AnalyzeSpace(state start);

}  // namespace trellan::reference
