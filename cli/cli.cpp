// Command-line parsing and the show, moves and solve commands of trellan-cli.
#include "cli/cli.h"

#include <functional>
#include <optional>
#include <vector>

#include "cli/board_text.h"
#include "cli/load_file.h"
#include "cli/terminal_progress.h"
#include "model/board_parameters.h"
#include "solver/optimal_solve.h"
#include "solver/quick_solve.h"

namespace trellan::cli {

namespace {

constexpr const char* kUsage =
    "usage: trellan-cli show [--json] FILE\n"
    "       trellan-cli moves [--step] [--json] FILE\n"
    "       trellan-cli solve [--quick|--optimal] [--step] [--json] FILE\n";

struct Command {
  const char* name;
  std::vector<std::string> options;
  // Moves are made of a placed target and blocks; a layout without its target has none.
  bool needs_target;
  std::function<int(const Invocation&, const LoadedPuzzle&, std::ostream&, std::ostream&,
                    const Terminal&)>
      run;
};

int Show(const Invocation& call, const LoadedPuzzle& puzzle, std::ostream& out, std::ostream&,
         const Terminal&) {
  const BoardParameters p = CurrentBoardParameters();
  if (call.json) {
    out << "{\"width\":" << int{p.width} << ",\"height\":" << int{p.height}
        << ",\"goal_column\":" << int{p.goal_column} << ",\"goal_row\":" << int{p.goal_row}
        << ",\"has_target\":" << (puzzle.has_target ? "true" : "false")
        << ",\"position\":" << PositionJson(puzzle.layout) << "}\n";
    return kExitOk;
  }
  out << "width " << int{p.width} << ", height " << int{p.height} << ", goal column "
      << int{p.goal_column} << ", goal row " << int{p.goal_row} << ", " << int{p.block_count}
      << (p.block_count == 1 ? " block" : " blocks")
      << (puzzle.has_target ? ", target placed" : ", no target placed") << "\n";
  for (const std::string& line : BoardPicture(puzzle.layout, puzzle.has_target))
    out << line << "\n";
  return kExitOk;
}

int Moves(const Invocation& call, const LoadedPuzzle& puzzle, std::ostream& out, std::ostream&,
          const Terminal&) {
  std::vector<state> successors;
  if (call.step) {
    puzzle.layout.GetStepSuccessors(successors);
  } else {
    puzzle.layout.GetSlideSuccessors(successors);
  }
  if (call.json) {
    out << "{\"successors\":[";
    for (std::size_t i = 0; i < successors.size(); ++i) {
      out << (i ? "," : "") << PositionJson(successors[i]);
    }
    out << "]}\n";
    return kExitOk;
  }
  out << successors.size() << (successors.size() == 1 ? " position" : " positions")
      << " one move away\n";
  std::vector<std::string> labels;
  std::vector<std::vector<std::string>> pictures;
  for (std::size_t i = 0; i < successors.size(); ++i) {
    labels.push_back(std::to_string(i + 1) + ".");
    pictures.push_back(BoardPicture(successors[i], puzzle.has_target));
  }
  out << PictureRows(labels, pictures);
  return kExitOk;
}

// The solution as numbered boards (0 the start), then one summary line.
void PrintSolution(const SolutionPath& path, bool solved, const SolveStats& stats,
                   std::ostream& out) {
  if (!solved) {
    out << "no solution, " << stats.count << " positions examined\n";
    return;
  }
  std::vector<std::string> labels;
  std::vector<std::vector<std::string>> pictures;
  for (int i = 0; i < path.Count(); ++i) {
    labels.push_back(std::to_string(i) + ".");
    pictures.push_back(BoardPicture(path.Element(i), true));
  }
  const int moves = path.Count() - 1;
  out << PictureRows(labels, pictures) << "solved in " << moves
      << (moves == 1 ? " move, " : " moves, ") << stats.count << " positions examined\n";
}

int Solve(const Invocation& call, const LoadedPuzzle& puzzle, std::ostream& out, std::ostream& err,
          const Terminal& terminal) {
  ContinuousMove = call.step ? 0 : 1;
  state start = puzzle.layout;
  SolutionPath path;
  SolveStats stats;
  TerminalProgress progress(err, terminal.progress_line);
  bool solved = false;
  {
    std::optional<InterruptGuard> interrupt;
    if (terminal.catch_interrupt) interrupt.emplace();
    solved = call.quick ? QuickSolve(start, path, progress, &stats)
                        : OptimalSolve(start, path, progress, &stats);
  }
  if (progress.Cancelled() && !solved) {
    err << "trellan-cli: " << call.file << ": interrupted\n";
    return kExitInterrupted;
  }
  if (call.json) {
    out << "{\"solved\":" << (solved ? "true" : "false")
        << ",\"moves\":" << (solved ? path.Count() - 1 : -1) << ",\"examined\":" << stats.count
        << ",\"path\":[";
    for (int i = 0; i < path.Count(); ++i) out << (i ? "," : "") << PositionJson(path.Element(i));
    out << "]}\n";
  } else {
    PrintSolution(path, solved, stats, out);
  }
  return solved ? kExitOk : kExitUnsolved;
}

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"show", {"--json"}, false, Show},
      {"moves", {"--step", "--json"}, true, Moves},
      {"solve", {"--quick", "--optimal", "--step", "--json"}, true, Solve},
  };
  return commands;
}

int Usage(std::ostream& err, const std::string& problem) {
  err << "trellan-cli: " << problem << "\n" << kUsage;
  return kExitUsage;
}

}  // namespace

int RunCli(std::span<const std::string> args, std::ostream& out, std::ostream& err,
           const Terminal& terminal) {
  if (args.empty()) return Usage(err, "no command given");
  const Command* command = nullptr;
  for (const Command& c : Commands()) {
    if (args[0] == c.name) command = &c;
  }
  if (command == nullptr) return Usage(err, "unknown command '" + args[0] + "'");

  Invocation call;
  bool have_file = false;
  for (const std::string& arg : args.subspan(1)) {
    const bool is_option = arg.size() > 1 && arg[0] == '-';
    if (!is_option) {
      if (have_file) return Usage(err, "more than one FILE given");
      call.file = arg;
      have_file = true;
      continue;
    }
    bool known = false;
    for (const std::string& option : command->options) known = known || option == arg;
    if (!known) return Usage(err, "unknown option '" + arg + "' for " + command->name);
    if (arg == "--json") call.json = true;
    if (arg == "--step") call.step = true;
    if (arg == "--quick") call.quick = true;
    if (arg == "--optimal") call.quick = false;
  }
  if (!have_file) return Usage(err, "no FILE given");

  LoadedPuzzle puzzle;
  std::string error;
  if (!LoadPuzzle(call.file, puzzle, error)) {
    err << "trellan-cli: " << call.file << ": " << error << "\n";
    return kExitUsage;
  }
  if (command->needs_target && !puzzle.has_target) {
    err << "trellan-cli: " << call.file << ": no target placed\n";
    return kExitUsage;
  }
  return command->run(call, puzzle, out, err, terminal);
}

}  // namespace trellan::cli
