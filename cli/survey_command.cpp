// trellan-cli survey: every position of a layout's pieces on its board, the hardest of them, and
// how many need each number of moves.
#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "cli/board_text.h"
#include "cli/commands.h"
#include "cli/terminal_progress.h"
#include "model/board_parameters.h"
#include "model/puzzle_file.h"
#include "model/small_file.h"
#include "solver/survey.h"

namespace trellan::cli {

namespace {

// Why a survey that ran has nothing to solve, for standard error; empty when something can.
std::string NothingSolvable(SurveyOutcome outcome) {
  if (outcome == SurveyOutcome::kDoesNotFit) return "the pieces do not fit on the board together";
  if (outcome == SurveyOutcome::kNoGoalPosition) {
    return "no position of these pieces has the target at the goal";
  }
  return "";
}

std::string JsonList(const std::vector<std::string>& items) {
  std::string list;
  for (const std::string& item : items) list += (list.empty() ? "" : ",") + item;
  return "[" + list + "]";
}

void PrintText(const SurveyResult& r, const FileReport& report) {
  if (report.summary) {
    report.out << report.file << ": " << Plural(r.positions, "position", "positions") << ", "
               << r.goal_positions << " at the goal, " << r.solvable_positions << " solvable, "
               << Plural(r.components, "component", "components") << ", hardest " << r.hardest
               << " (" << Plural(r.hardest_positions, "position", "positions") << ")\n";
    return;
  }
  report.out << "positions: " << r.positions << "\ngoal_positions: " << r.goal_positions
             << "\nsolvable_positions: " << r.solvable_positions << "\ncomponents: " << r.components
             << "\nhardest: " << r.hardest << "\nhardest_positions: " << r.hardest_positions
             << "\n";
  if (!r.top.empty()) {
    report.out << "top " << r.top.size() << ", each with the moves it needs:\n";
    std::vector<std::string> labels;
    std::vector<std::vector<std::string>> pictures;
    for (std::size_t i = 0; i < r.top.size(); ++i) {
      labels.push_back(std::to_string(i + 1) + ". " + std::to_string(r.top[i].moves));
      pictures.push_back(BoardPicture(r.top[i].position, true));
    }
    report.out << PictureRows(labels, pictures);
  }
  report.out << "distance_counts (moves: positions):\n";
  for (std::size_t d = 0; d < r.distance_counts.size(); ++d) {
    report.out << "  " << d << ": " << r.distance_counts[d] << "\n";
  }
}

void PrintJsonObject(const SurveyResult& r, const FileReport& report) {
  std::vector<std::string> top;
  for (const SurveyedPosition& p : r.top) {
    top.push_back("{\"moves\":" + std::to_string(p.moves) +
                  ",\"position\":" + PositionJson(p.position) + "}");
  }
  std::vector<std::string> counts;
  for (const std::int64_t count : r.distance_counts) counts.push_back(std::to_string(count));
  PrintJson(report, "\"positions\":" + std::to_string(r.positions) +
                        ",\"goal_positions\":" + std::to_string(r.goal_positions) +
                        ",\"solvable_positions\":" + std::to_string(r.solvable_positions) +
                        ",\"components\":" + std::to_string(r.components) +
                        ",\"hardest\":" + std::to_string(r.hardest) +
                        ",\"hardest_positions\":" + std::to_string(r.hardest_positions) +
                        ",\"top\":" + JsonList(top) + ",\"distance_counts\":" + JsonList(counts));
}

// hardest-001.tln ...: as many digits as the last number needs, three at least, so that the
// names sort in list order.
std::string HardestName(std::size_t number, std::size_t last) {
  const std::size_t digits = std::max<std::size_t>(3, std::to_string(last).size());
  std::string text = std::to_string(number);
  return "hardest-" + std::string(digits - text.size(), '0') + text + ".tln";
}

// Writes the listed positions into `folder`, made when it is missing (its parent must exist).
// Each file is replaced whole or not at all; a name that leads to the input is refused before
// anything is written. Returns kExitOk, or kExitUsage after the error on `err`.
int SaveHardest(const std::string& folder, const std::string& input, const SurveyResult& r,
                const FileReport& report) {
  std::error_code error;
  std::filesystem::create_directory(folder, error);
  if (error) {
    report.err << "trellan-cli: " << folder << ": cannot be made: " << error.message() << "\n";
    return kExitUsage;
  }
  if (!std::filesystem::is_directory(folder, error)) {
    report.err << "trellan-cli: " << folder << ": is not a folder\n";
    return kExitUsage;
  }
  std::vector<std::string> names;
  for (std::size_t i = 0; i < r.top.size(); ++i) {
    names.push_back((std::filesystem::path(folder) / HardestName(i + 1, r.top.size())).string());
    std::error_code unknown;
    if (input != "-" && std::filesystem::equivalent(names.back(), input, unknown)) {
      report.err << "trellan-cli: " << names.back() << ": is also the input; give another folder\n";
      return kExitUsage;
    }
  }
  for (std::size_t i = 0; i < r.top.size(); ++i) {
    // Names the program chose itself: a link found at one is replaced, never written through.
    if (const FileError failure =
            ReplaceFile(names[i], WritePuzzleFile(r.top[i].position, true), Links::kDoNotFollow)) {
      report.err << "trellan-cli: " << names[i] << ": " << failure.reason << "\n";
      return kExitUsage;
    }
  }
  return kExitOk;
}

}  // namespace

int Survey(const Invocation& call, const LoadedPuzzle& puzzle, const FileReport& report) {
  ContinuousMove = call.step ? 0 : 1;
  SurveyOptions options;
  options.top = call.top;
  options.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  SurveyResult r{};
  TerminalProgress progress(report.err, report.terminal.progress_line);
  const SurveyOutcome outcome = SurveyPieces(PiecesOf(puzzle.layout), options, r, progress);
  if (outcome == SurveyOutcome::kCancelled) return Interrupted(report);
  // Refused like a file that cannot be read: the error line, and under --json its object.
  if (outcome == SurveyOutcome::kTooLarge) {
    throw std::runtime_error("too many placements of these pieces to survey");
  }
  if (call.table) {
    PrintRow(report, {std::to_string(r.positions), std::to_string(r.goal_positions),
                      std::to_string(r.solvable_positions), std::to_string(r.components),
                      std::to_string(r.hardest), std::to_string(r.hardest_positions)});
  } else if (call.json) {
    PrintJsonObject(r, report);
  } else {
    PrintText(r, report);
  }
  const std::string nothing = NothingSolvable(outcome);
  if (!nothing.empty()) report.err << "trellan-cli: " << report.file << ": " << nothing << "\n";
  const int status = nothing.empty() ? kExitOk : kExitUnsolved;
  if (call.save_hardest.empty() || r.top.empty()) return status;
  const int saved = SaveHardest(call.save_hardest, call.files.front(), r, report);
  return saved != kExitOk ? saved : status;
}

}  // namespace trellan::cli
