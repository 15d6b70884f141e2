// One row of the atlas: the figures of one set of pieces, as text, as JSON, and as the file that
// keeps it between runs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/atlas_sets.h"
#include "model/block.h"
#include "solver/survey.h"

namespace trellan::cli {

struct AtlasRow {
  PieceCounts counts;
  std::int64_t positions = 0;
  std::int64_t goal_positions = 0;
  std::int64_t solvable_positions = 0;
  std::int64_t components = 0;
  // -1 when no position can reach a goal.
  int hardest = -1;
  std::int64_t hardest_positions = 0;
  // The least (in LessThan order) of the positions that need `hardest` moves: the target, then
  // the blocks in canonical order; empty when `hardest` is -1. Rectangles, not a state, so that
  // a row is read and copied whatever the current BlockCount.
  std::vector<Block> hardest_example;
  friend bool operator==(const AtlasRow&, const AtlasRow&) = default;
};

// The row of a finished survey of the set `counts`.
// REQUIRES: BlockCount is the number of blocks of `counts`.
AtlasRow RowOfSurvey(const PieceCounts& counts, const SurveyResult& survey);

// The example as a position. REQUIRES: BlockCount is the number of blocks of the row's set.
state ExamplePosition(const AtlasRow& row);

// The header line of the text table, and one row under it, each without a line end; the
// example as the five rows of its picture joined by '/'. These and RowJson read no board
// parameter, so rows are printed while surveys of other sets run.
std::string RowHeader();
std::string RowText(const AtlasRow& row);
// One JSON object: {"pieces":{"2x1":..,"1x2":..,"1x1":..},"positions":..,...,
// "hardest_example":[[top,bottom,left,right],...]} (null for no example).
std::string RowJson(const AtlasRow& row);

// The row as the text of its file in an atlas folder, and back. Parse refuses anything that
// RowFileText does not write, and a row whose example does not hold the blocks of its set.
std::string RowFileText(const AtlasRow& row);
std::optional<AtlasRow> ParseRowFile(const std::string& text);

}  // namespace trellan::cli
