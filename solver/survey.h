// SurveyPieces: every position of one set of pieces on the current board, how many moves each
// needs to reach a goal, and the classes of positions that moves link.
//
// Board size, goal and move form are the process-wide parameters (BoardWidth, BoardHeight,
// GoalColumn, GoalRow, ContinuousMove) at the call; they must not change while it runs, on any
// of its threads. Positions are those of PositionRank: canonical placements within the board,
// same-shaped blocks not told apart, counted once as the solvers count them. Within the board
// every move can be undone, by a move of the same piece back along the same cells (a slide
// crosses only cells free in both positions), so "can reach" is symmetric: `components` are the
// classes of positions that can reach each other, and a class holds a goal position exactly when
// all its positions are solvable.
#pragma once

#include <cstdint>
#include <vector>

#include "model/state.h"
#include "solver/position_rank.h"
#include "solver/solve_progress.h"

namespace trellan {

struct SurveyedPosition {
  // Canonical.
  state position;
  // The fewest moves to a goal position.
  int moves = 0;
};

struct SurveyOptions {
  // How many of the hardest positions to list; 0 or less lists none.
  int top = 10;
  // Threads working inside the one survey, 1..kMaxSurveyJobs (values beyond are taken as the
  // nearest), but no more than one per kPositionsPerJob positions: a thread holds tables of its
  // own, which would outweigh the positions it shares. Every figure and listed position is the
  // same for every value.
  int jobs = 1;
};

struct SurveyResult {
  // Every position of the pieces on the board.
  std::int64_t positions = 0;
  // Those with the target at the goal.
  std::int64_t goal_positions = 0;
  // Those from which a goal position can be reached.
  std::int64_t solvable_positions = 0;
  // Classes of positions linked by moves.
  std::int64_t components = 0;
  // The most moves a solvable position needs to reach a goal; -1 when none is solvable. How
  // many need exactly that.
  int hardest = -1;
  std::int64_t hardest_positions = 0;
  // Up to SurveyOptions::top solvable positions, the hardest first; among equal moves the least
  // in LessThan order first.
  std::vector<SurveyedPosition> top;
  // [d]: how many positions need exactly d moves to reach a goal, d = 0..hardest.
  std::vector<std::int64_t> distance_counts;
  // The most bytes the survey held at once: its tables, its marks per position and the lists.
  std::int64_t bytes = 0;
};

enum class SurveyOutcome {
  // Every figure filled.
  kDone,
  // PollCancel asked to stop; the figures are incomplete.
  kCancelled,
  // The pieces cannot stand on the board together; nothing filled.
  kDoesNotFit,
  // No position has the target at the goal: `positions` and `components` filled (every class
  // unsolvable), no distances.
  kNoGoalPosition,
  // More positions than kMaxSurveyPositions, tables beyond PositionRank::kMaxTableEntries, keys
  // beyond 127 bits, or a position more than kMaxSurveyMoves moves from a goal; nothing filled
  // but `positions` and `goal_positions` where they are known.
  kTooLarge,
};

inline constexpr std::uint64_t kMaxSurveyPositions = std::uint64_t{1} << 30;
inline constexpr int kMaxSurveyJobs = 64;
inline constexpr std::uint64_t kPositionsPerJob = 65536;
inline constexpr int kMaxSurveyMoves = 65533;

// Surveys `pieces` on the current board. Reports progress like the analysis, every
// PROGRESS_INTERVAL positions handled: the positions counted, and while distances are found the
// moves from a goal (ProgressFigures::to_goal). Opens and closes `progress` as a solve does, also
// when a failed allocation leaves by exception; reports are made on the calling thread only.
// REQUIRES: BlockCount == pieces.blocks.size(), so that the listed positions read as such;
// throws std::invalid_argument otherwise.
SurveyOutcome SurveyPieces(const PieceSet& pieces, const SurveyOptions& options,
                           SurveyResult& result, SolveProgress& progress);

}  // namespace trellan
