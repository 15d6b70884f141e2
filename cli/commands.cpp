// show, moves, solve and analyze of trellan-cli, and what every report is made of: a whole report
// for one file, a line for many.
#include "cli/commands.h"

#include <vector>

#include "cli/board_text.h"
#include "cli/move_words.h"
#include "cli/output_file.h"
#include "cli/terminal_progress.h"
#include "model/board_parameters.h"
#include "model/puzzle_file.h"
#include "solver/optimal_solve.h"
#include "solver/quick_solve.h"
#include "solver/space_analysis.h"

namespace trellan::cli {

// Turns one loaded puzzle into the report of a command: the values are gathered first (board
// parameters, successors, a search result or a space analysis), then rendered as JSON, a table
// row, a summary line or full text, whichever of these the command offers and the call asks for.
// Solve and Analyze set the shared ContinuousMove before they search and pass the search a
// TerminalProgress; when interrupted they return before anything reaches `out`. Show and Moves run
// no search and always return kExitOk. Reports go to report.out and interruptions to report.err,
// so a program reading `out` sees results alone.
void PrintJson(const FileReport& report, const std::string& fields) {
  report.out << "{" << (report.summary ? "\"file\":" + JsonString(report.file) + "," : "") << fields
             << "}\n";
}

// The singular is used for exactly 1, so 0 takes the plural: "0 moves".
std::string Plural(long long count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

namespace {

// A file name as one field of a tab-separated row: a tab, line end or backslash in it would
// split or shift the row, so they are written as \t, \n, \r and \\.
std::string TableField(const std::string& text) {
  std::string field;
  for (const char c : text) {
    if (c == '\t') {
      field += "\\t";
    } else if (c == '\n') {
      field += "\\n";
    } else if (c == '\r') {
      field += "\\r";
    } else if (c == '\\') {
      // Doubling the backslash keeps the escapes unambiguous: a name holding a real tab gives \t,
      // while one holding a backslash followed by the letter t gives \\t.
      field += "\\\\";
    } else {
      field += c;
    }
  }
  return field;
}

}  // namespace

// Escapes the file name alone. The other fields are written as they come, so a caller must pass
// values free of tabs and line ends, as the numbers and true/false used here are, in the order of
// the table's header line.
void PrintRow(const FileReport& report, std::initializer_list<std::string> fields) {
  report.out << TableField(report.file);
  for (const std::string& field : fields) report.out << '\t' << field;
  report.out << '\n';
}

// Made to be returned directly: the caller hands on the result as its own exit status and prints
// no report for the file.
int Interrupted(const FileReport& report) {
  report.err << "trellan-cli: " << report.file << ": interrupted\n";
  return kExitInterrupted;
}

int Show(const Invocation& call, const LoadedPuzzle& puzzle, const FileReport& report) {
  // The board's size, goal and block count come from here and not from `puzzle`, so the current
  // parameters must already be those of this puzzle when Show is called.
  const BoardParameters p = CurrentBoardParameters();
  if (call.json) {
    PrintJson(report, "\"width\":" + std::to_string(p.width) +
                          ",\"height\":" + std::to_string(p.height) +
                          ",\"goal_column\":" + std::to_string(p.goal_column) +
                          ",\"goal_row\":" + std::to_string(p.goal_row) +
                          ",\"has_target\":" + (puzzle.has_target ? "true" : "false") +
                          ",\"position\":" + PositionJson(puzzle.layout));
    return kExitOk;
  }
  if (report.summary) report.out << report.file << ": ";
  // The braces turn the small integer fields into int; a std::int8_t sent to a stream is printed
  // as a character, so a width of 4 would come out as a control code.
  report.out << "width " << int{p.width} << ", height " << int{p.height} << ", goal column "
             << int{p.goal_column} << ", goal row " << int{p.goal_row} << ", "
             << Plural(p.block_count, "block", "blocks")
             << (puzzle.has_target ? ", target placed" : ", no target placed") << "\n";
  // With several files the report ends at its single line; the board is drawn only when one file
  // runs.
  if (report.summary) return kExitOk;
  for (const std::string& line : BoardPicture(puzzle.layout, puzzle.has_target)) {
    report.out << line << "\n";
  }
  return kExitOk;
}

// Lists the positions one move from the layout, counted in steps or in slides as --step decides. A
// layout with no move is still a success: the JSON list is empty and the text says "0 positions
// one move away".
int Moves(const Invocation& call, const LoadedPuzzle& puzzle, const FileReport& report) {
  std::vector<state> successors;
  if (call.step) {
    puzzle.layout.GetStepSuccessors(successors);
  } else {
    puzzle.layout.GetSlideSuccessors(successors);
  }
  if (call.json) {
    std::string list;
    for (std::size_t i = 0; i < successors.size(); ++i) {
      // The comma goes before each element but the first, so an empty list gives "[]" and no
      // trailing comma can appear. The other JSON lists here are built the same way.
      list += (i ? "," : "") + PositionJson(successors[i]);
    }
    PrintJson(report, "\"successors\":[" + list + "]");
    return kExitOk;
  }
  report.out << Plural(static_cast<long long>(successors.size()), "position", "positions")
             << " one move away\n";
  // The two vectors run in parallel: label i belongs to picture i, and PictureRows receives them
  // as a pair. Numbering starts at 1 here because the start position is not in the list.
  std::vector<std::string> labels;
  std::vector<std::vector<std::string>> pictures;
  for (std::size_t i = 0; i < successors.size(); ++i) {
    labels.push_back(std::to_string(i + 1) + ".");
    pictures.push_back(BoardPicture(successors[i], puzzle.has_target));
  }
  report.out << PictureRows(labels, pictures);
  return kExitOk;
}

int Solve(const Invocation& call, const LoadedPuzzle& puzzle, const FileReport& report) {
  // This variable outlives the call, so it is set both ways each time; otherwise a run with --step
  // would leave its setting to the next solve or analysis in the same process.
  ContinuousMove = call.step ? 0 : 1;
  state start = puzzle.layout;
  SolutionPath path;
  SolveStats stats;
  TerminalProgress progress(report.err, report.terminal.progress_line);
  const bool solved = call.quick ? QuickSolve(start, path, progress, &stats)
                                 : OptimalSolve(start, path, progress, &stats);
  // A solution wins over an interrupt: if the search was cancelled but still came back solved, the
  // result is reported as usual.
  if (progress.Cancelled() && !solved) return Interrupted(report);
  // The path includes the start position, so it holds one element more than there are moves: 5
  // positions are 4 moves, and a path of the start alone is 0. Without a solution the row and the
  // JSON carry -1.
  const int moves = solved ? path.Count() - 1 : -1;
  if (call.table) {
    PrintRow(report,
             {solved ? "true" : "false", std::to_string(moves), std::to_string(stats.count)});
    return solved ? kExitOk : kExitUnsolved;
  }
  if (call.json) {
    std::string list;
    for (int i = 0; i < path.Count(); ++i) list += (i ? "," : "") + PositionJson(path.Element(i));
    std::string move_list;
    if (call.moves) {
      // Starts at 1 because a move is described by the pair of positions around it: elements 0 and
      // 1 give the first move, and n positions give n - 1 moves.
      for (int i = 1; i < path.Count(); ++i) {
        move_list +=
            (i > 1 ? "," : "") + MoveJson(DescribeMove(path.Element(i - 1), path.Element(i)));
      }
      // The key is added only with --moves; the "path" boards are in the object either way.
      move_list = ",\"move_list\":[" + move_list + "]";
    }
    PrintJson(report, std::string("\"solved\":") + (solved ? "true" : "false") + ",\"moves\":" +
                          std::to_string(moves) + ",\"examined\":" + std::to_string(stats.count) +
                          ",\"path\":[" + list + "]" + move_list);
    return solved ? kExitOk : kExitUnsolved;
  }
  const std::string summary =
      (solved ? "solved in " + Plural(moves, "move", "moves") : std::string("no solution")) + ", " +
      std::to_string(stats.count) + " positions examined\n";
  // Tested before --moves and the boards, so that with several files each keeps to one line
  // whatever else was asked.
  if (report.summary) {
    report.out << report.file << ": " << summary;
  } else if (solved && call.moves) {
    // Only the start is drawn, labelled 0; each later line then names the move that leads to the
    // position of that number.
    report.out << PictureRows({"0."}, {BoardPicture(path.Element(0), true)});
    for (int i = 1; i < path.Count(); ++i) {
      report.out << i << ". " << MoveText(DescribeMove(path.Element(i - 1), path.Element(i)))
                 << "\n";
    }
    report.out << summary;
  } else if (solved) {
    std::vector<std::string> labels;
    std::vector<std::vector<std::string>> pictures;
    // Labels start at 0 so that a board's number equals the moves made to reach it, and the last
    // label matches the count in the summary.
    for (int i = 0; i < path.Count(); ++i) {
      labels.push_back(std::to_string(i) + ".");
      pictures.push_back(BoardPicture(path.Element(i), true));
    }
    report.out << PictureRows(labels, pictures) << summary;
  } else {
    report.out << summary;
  }
  return solved ? kExitOk : kExitUnsolved;
}

// Unlike Solve, the output branches do not return: table, JSON and text all run on to the end,
// where the exit status is chosen and --save-farthest is carried out.
int Analyze(const Invocation& call, const LoadedPuzzle& puzzle, const FileReport& report) {
  ContinuousMove = call.step ? 0 : 1;
  state start = puzzle.layout;
  SpaceAnalysis a;
  TerminalProgress progress(report.err, report.terminal.progress_line);
  // A false result is taken as an interrupt, and the partly filled analysis is dropped without
  // being printed.
  if (!AnalyzeSpace(start, a, progress,
                    call.all_farthest ? FarthestList::kEvery : FarthestList::kLeast)) {
    return Interrupted(report);
  }
  // A negative `farthest` means that no position reaches a goal. The example is then not a real
  // position, so it is printed as null and never saved.
  const bool reachable = a.farthest >= 0;
  const std::string example = reachable ? PositionJson(a.farthest_example) : "null";
  // Kept as text because the count has its own number type. It is therefore compared with "1"
  // further down instead of going through Plural, and it enters the JSON unquoted, as a number.
  const std::string shortest = a.shortest_solutions.ToString();
  if (call.table) {
    PrintRow(report, {std::to_string(a.positions), std::to_string(a.goal_positions),
                      std::to_string(a.moves), std::to_string(a.farthest),
                      std::to_string(a.farthest_positions), std::to_string(a.dead_positions),
                      std::to_string(a.farthest_from_start),
                      std::to_string(a.farthest_from_start_positions), shortest});
  } else if (call.json) {
    std::string counts;
    for (std::size_t d = 0; d < a.distance_counts.size(); ++d) {
      counts += (d ? "," : "") + std::to_string(a.distance_counts[d]);
    }
    std::string listed;
    if (call.all_farthest) {
      for (std::size_t i = 0; i < a.all_farthest.size(); ++i) {
        listed += (i ? "," : "") + PositionJson(a.all_farthest[i]);
      }
      listed = ",\"all_farthest\":[" + listed + "]";
    }
    PrintJson(report, "\"positions\":" + std::to_string(a.positions) +
                          ",\"goal_positions\":" + std::to_string(a.goal_positions) +
                          ",\"moves\":" + std::to_string(a.moves) +
                          ",\"farthest\":" + std::to_string(a.farthest) +
                          ",\"farthest_positions\":" + std::to_string(a.farthest_positions) +
                          ",\"farthest_example\":" + example +
                          ",\"dead_positions\":" + std::to_string(a.dead_positions) +
                          ",\"farthest_from_start\":" + std::to_string(a.farthest_from_start) +
                          ",\"farthest_from_start_positions\":" +
                          std::to_string(a.farthest_from_start_positions) +
                          ",\"shortest_solutions\":" + shortest + ",\"distance_counts\":[" +
                          counts + "]" + listed);
  } else {
    if (report.summary) {
      report.out << report.file << ": " << Plural(a.positions, "position", "positions") << ", "
                 << a.goal_positions << " at the goal, "
                 << (a.moves >= 0 ? "solved in " + Plural(a.moves, "move", "moves")
                                  : std::string("no solution"))
                 << ", farthest " << a.farthest << " ("
                 << Plural(a.farthest_positions, "position", "positions") << "), "
                 << a.dead_positions << " dead, " << shortest << " shortest "
                 << (shortest == "1" ? "solution" : "solutions") << ", farthest from the start "
                 << a.farthest_from_start << " ("
                 << Plural(a.farthest_from_start_positions, "position", "positions") << ")\n";
    } else {
      report.out << "positions: " << a.positions << "\ngoal_positions: " << a.goal_positions
                 << "\nmoves: " << a.moves << "\nfarthest: " << a.farthest
                 << "\nfarthest_positions: " << a.farthest_positions
                 << "\nfarthest_example: " << example << "\ndead_positions: " << a.dead_positions
                 << "\nfarthest_from_start: " << a.farthest_from_start
                 << "\nfarthest_from_start_positions: " << a.farthest_from_start_positions
                 << "\nshortest_solutions: " << shortest << "\ndistance_counts:";
      // The space comes before each count, so the line has no trailing blank and an empty list
      // leaves just the label.
      for (const std::int64_t count : a.distance_counts) report.out << " " << count;
      report.out << "\n";
    }
    if (call.all_farthest) {
      std::vector<std::string> labels;
      std::vector<std::vector<std::string>> pictures;
      for (std::size_t i = 0; i < a.all_farthest.size(); ++i) {
        labels.push_back(std::to_string(i + 1) + ".");
        pictures.push_back(BoardPicture(a.all_farthest[i], true));
      }
      report.out << "all_farthest:\n" << PictureRows(labels, pictures);
    }
  }
  // The status speaks of the start position alone, not of the whole space. With `moves` at -1 and
  // `farthest` at 40, the start cannot be solved though other positions can: the status is
  // kExitUnsolved, yet the farthest position can still be saved.
  const int status = a.moves >= 0 ? kExitOk : kExitUnsolved;
  if (call.save_farthest.empty()) return status;
  // Having nothing to save is reported on `err` but does not change the status, and the output
  // file is not touched.
  if (!reachable) {
    report.err << "trellan-cli: " << call.save_farthest
               << ": not written: no position reaches a goal\n";
    return status;
  }
  const std::vector<std::uint8_t> bytes = WritePuzzleFile(a.farthest_example, true);
  // A failed write replaces the status of the analysis, so a solvable puzzle whose file could not
  // be written ends with kExitUsage.
  if (WriteOutput(call.save_farthest, bytes, report.out, report.err) != kExitOk) return kExitUsage;
  return status;
}

}  // namespace trellan::cli
