// Command-line parsing of trellan-cli, its help, and the run over its files.
#include "cli/cli.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <limits>
#include <optional>
#include <string_view>

#include "cli/atlas_command.h"
#include "cli/board_text.h"
#include "cli/commands.h"
#include "cli/decimal.h"
#include "cli/terminal_progress.h"
#include "model/layout_file.h"
#include "model/puzzle_file.h"

namespace trellan::cli {

namespace {

// The name serves the parser as well as the help: Parse compares the part before the first space
// with the argument, and takes a space in the name as the sign that a value follows.
struct Option {
  // As typed, with its value's name for the option that takes one: "--save-farthest OUT.tln".
  const char* name;
  const char* help;
};

// One row of the table behind both the help and the run. RunCli picks the way to run from the
// pointers: `run_whole` if it is set, else `run` on each file, else Make.
struct Command {
  const char* name;
  // The synopsis after the command's name.
  const char* arguments;
  // One line for the list of commands.
  const char* summary;
  // What `COMMAND --help` says beyond the synopsis and the options.
  const char* details;
  // Also the list of what Parse accepts: a flag missing here is refused for this command, even
  // though Parse knows how to store it for another.
  std::vector<Option> options;
  // The option that names an output, and where its value goes; none when null.
  const char* valued_option;
  // Set together with `valued_option`. Through it Parse, OutputIsAnInput and RunCli reach the
  // output's name without knowing which command they serve. The count of --top does not go this
  // way.
  std::string Invocation::*value;
  // Several files at once, or at most one.
  bool many_files;
  // Moves are made of a placed target and blocks; a layout without its target has none.
  bool needs_target;
  // Runs on each loaded file; null for make, which reads a picture instead, and for atlas,
  // which reads no file.
  int (*run)(const Invocation&, const LoadedPuzzle&, const FileReport&);
  // The header line of --table; null where the command has no table.
  const char* table_header;
  // For a command that reads no file and parses its own options: the whole run, given the
  // arguments after its name; null for the others.
  int (*run_whole)(const Command&, std::span<const std::string>, std::ostream&, std::ostream&,
                   const Terminal&) = nullptr;
};

// Declared ahead of the table that points to it; its body needs CommandHelp, which in turn needs
// Command.
int RunAtlas(const Command& command, std::span<const std::string> args, std::ostream& out,
             std::ostream& err, const Terminal& terminal);

constexpr const char* kFileHelp =
    "FILE is a .tln layout, a folder (its .tln files, in name order) or - (one layout read from "
    "standard input); a FILE whose name begins with - goes after --. OUT.tln is replaced only "
    "when it is a regular file; - or a name of standard output such as /dev/stdout writes there.";

constexpr const char* kExitHelp =
    "exit status: 0 success (solved), 1 no solution (for analyze: from the start; for survey: "
    "from any position), 2 bad usage, a refused file, a layout without target or an output not "
    "written, 130 stopped by Ctrl+C; with several files the worst of them, 2 over 1 over 0.";

// Options that several commands share, so that their wording is the same in each command's help.
const Option kJson{"--json", "one JSON object a line per file, instead of text"};
const Option kStep{"--step", "a move carries a block one cell, not a whole slide"};
const Option kTable{"--table", "one tab-separated row per file, under a header line"};

// Built at the first call and kept until the program ends, so references and iterators into it
// stay valid. A row that lists --table must have a `table_header`, because RunCli prints that
// header without testing it for null.
const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"show",
       "[--json] FILE...",
       "the board parameters and a picture of each layout",
       "Prints the board's width, height and goal, the number of blocks and whether the target is "
       "placed, then the board as a picture that make reads back.",
       {kJson},
       nullptr,
       nullptr,
       true,
       false,
       Show,
       nullptr},
      {"moves",
       "[--step] [--json] FILE",
       "the positions one move away, in generator order",
       "Prints every position one move away from the layout, as numbered boards.",
       {kStep, kJson},
       nullptr,
       nullptr,
       false,
       true,
       Moves,
       nullptr},
      {"solve",
       "[--quick|--optimal] [--step] [--moves] [--json|--table] FILE...",
       "a shortest solution (or a quick one), as boards or in words",
       "Runs the optimal solver (a shortest solution) or the quick best-first one and prints the "
       "solution as numbered boards (0 is the start), then \"solved in N moves, M positions "
       "examined\" or \"no solution, M positions examined\". Ctrl+C cancels a long solve.",
       {{"--optimal", "a shortest solution, breadth-first (the default)"},
        {"--quick", "found quickly, best-first; not always the shortest"},
        kStep,
        {"--moves", "the solution in words: block, cell, way, cells a move"},
        kJson,
        kTable},
       nullptr,
       nullptr,
       true,
       true,
       Solve,
       "file\tsolved\tmoves\texamined"},
      {"analyze",
       "[--step] [--json|--table] [--all-farthest] [--save-farthest OUT.tln] FILE...",
       "figures of every position reachable from the layout",
       "Explores every position reachable from the layout and prints positions, goal_positions, "
       "moves (a shortest solution, -1 for none), farthest (the most moves a position that can "
       "reach a goal needs to reach one, measured to the goal), farthest_positions, "
       "farthest_example (the least of them) and dead_positions (those that cannot reach a goal), "
       "then farthest_from_start (the most moves from the start to a reachable position), "
       "farthest_from_start_positions, shortest_solutions (how many different move sequences of "
       "the fewest moves lead from the start to a goal, in full) and distance_counts (how many "
       "positions need 0, 1, ... farthest moves to reach a goal; not in --table).\n"
       "\n"
       "examples:\n"
       "  $ trellan-cli analyze samples/example.tln\n"
       "  positions: 68904\n"
       "  goal_positions: 5412\n"
       "  moves: 3\n"
       "  farthest: 6\n"
       "  farthest_positions: 214\n"
       "  farthest_example: [[1,2,2,3],[2,2,1,1],[2,2,4,4],[3,3,2,3],[4,5,2,2]]\n"
       "  dead_positions: 0\n"
       "  farthest_from_start: 9\n"
       "  farthest_from_start_positions: 55\n"
       "  shortest_solutions: 2\n"
       "  distance_counts: 5412 12182 14788 13490 16308 6510 214\n"
       "  $ trellan-cli analyze --all-farthest samples/classic.tln | tail -n 9\n"
       "  all_farthest:\n"
       "  1.      2.\n"
       "  +----+  +----+\n"
       "  |VTT.|  |.TTV|\n"
       "  |VTTS|  |STTV|\n"
       "  |VHHV|  |VHHV|\n"
       "  |V.VV|  |VV.V|\n"
       "  |SSVS|  |SVSS|\n"
       "  +-  -+  +-  -+",
       {kStep,
        kJson,
        kTable,
        {"--all-farthest", "list every farthest position, least first"},
        {"--save-farthest OUT.tln", "write the farthest example as a layout, same board"}},
       "--save-farthest",
       &Invocation::save_farthest,
       true,
       true,
       Analyze,
       "file\tpositions\tgoal_positions\tmoves\tfarthest\tfarthest_positions\tdead_positions"
       "\tfarthest_from_start\tfarthest_from_start_positions\tshortest_solutions"},
      {"survey",
       "[--step] [--json|--table] [--top N] [--save-hardest DIR] FILE...",
       "every position of the layout's pieces: the hardest, the distances",
       "Takes the board (size, goal) and the pieces of the layout, not their places, and goes "
       "through every position of those pieces on that board. Prints positions, goal_positions "
       "(the target at the goal), solvable_positions (those that can reach a goal), components "
       "(classes of positions that moves join: on the board every move can be taken back, so "
       "two positions are in one class when either can reach the other), hardest (the most "
       "moves a solvable position needs to reach a goal, -1 when none can), hardest_positions, "
       "the N hardest positions as pictures with the moves each needs (most first, then the "
       "least in canonical order), and distance_counts: how many positions need exactly d moves, "
       "for each d from 0. Pieces that cannot stand on the board together, and pieces with no "
       "position that has the target at the goal (whose classes are counted all the same), are "
       "said so on standard error and give status 1. --save-hardest writes the listed positions "
       "as layouts on the same board, replacing files of those names; DIR is made when missing. "
       "Ctrl+C cancels.",
       {kStep,
        kJson,
        kTable,
        {"--top N", "list the N hardest positions (10 by default)"},
        {"--save-hardest DIR", "write them to DIR/hardest-001.tln ..."}},
       "--save-hardest",
       &Invocation::save_hardest,
       true,
       true,
       Survey,
       "file\tpositions\tgoal_positions\tsolvable_positions\tcomponents\thardest"
       "\thardest_positions"},
      {"make",
       "[-o OUT.tln] [PICTURE_FILE|-]",
       "a layout file from a text picture",
       "Reads a picture of a board as show prints it from the file PICTURE_FILE, or from standard "
       "input for - or none, and writes the layout to OUT.tln or to standard output. T marks the "
       "2x2 target, H cells pair into 2x1 blocks, V cells into 1x2 blocks, S is a 1x1 block, . an "
       "empty cell, any other letter one block of its own; the header line and the frame are "
       "optional.",
       {{"-o OUT.tln", "replaced whole or not at all; - is standard output"}},
       "-o",
       &Invocation::output,
       false,
       false,
       nullptr,
       nullptr},
      {"atlas",
       "[--step] [--json] [--jobs N] [--min-free K] [--out DIR]",
       "every set of pieces that fits the board, surveyed, one row a set",
       "Surveys every set of pieces made of the 2x2 target and any numbers of 2x1, 1x2 and 1x1 "
       "blocks that fits the 4x5 board with its goal at column 2, row 5 and leaves at least K "
       "cells free. One row a set, ordered by the number of 2x1 blocks, then 1x2, then 1x1: "
       "positions, goal_positions, solvable_positions, components, hardest, hardest_positions "
       "and hardest_example (the least of the positions that need the most moves, its rows "
       "joined by /), as survey gives them; then the number of sets and positions, the hardest "
       "set (the first of the rows with the most moves) with its example, and the time taken. "
       "A set with no position that has the target at the goal gets hardest -1, and its "
       "components are counted all the same. Every figure is the same for every number of jobs. "
       "Ctrl+C stops it with the rows "
       "finished; with --out DIR each finished row is kept in DIR, and the same command with the "
       "same DIR continues where it stopped.",
       {kStep,
        {"--json", "one JSON object a row, then one with the summary"},
        {"--jobs N", "threads at work at once (default: one a core)"},
        {"--min-free K", "the fewest cells a set leaves free, 0 to 16 (default 2)"},
        {"--out DIR", "keep each finished row in DIR, and continue from it"}},
       nullptr,
       nullptr,
       false,
       false,
       nullptr,
       nullptr,
       RunAtlas},
  };
  return commands;
}

// `text` in lines of at most 79 characters, broken at spaces and at each line feed it holds,
// each ending in a line feed.
std::string Wrap(std::string_view text) {
  // Each part between line feeds is wrapped by itself, and an empty part gives an empty line:
  // "a\n\nb" comes out as "a", a blank line and "b". This keeps the example blocks in the details
  // as they were typed.
  if (const std::size_t end = text.find('\n'); end != std::string_view::npos) {
    return Wrap(text.substr(0, end)) + Wrap(text.substr(end + 1));
  }
  constexpr std::size_t kWidth = 79;
  std::string out;
  while (text.size() > kWidth) {
    // The search starts at index 79, one past the last character that fits, so a line of exactly
    // 79 characters followed by a space is not broken early.
    std::size_t cut = text.rfind(' ', kWidth);
    // The first word is longer than a line: it is left whole and the break comes at the first
    // space after it. Without a space at all, the rest goes out as one long line.
    if (cut == std::string_view::npos) cut = text.find(' ');
    if (cut == std::string_view::npos) break;
    out.append(text.substr(0, cut)) += '\n';
    // Drops the space at the break too, so the next line does not begin with it.
    text.remove_prefix(cut + 1);
  }
  return out.append(text) += '\n';
}

std::string Synopsis(const Command& command) {
  return std::string("trellan-cli ") + command.name + " " + command.arguments + "\n";
}

// The first synopsis follows "usage: " and the others seven blanks, the same width, so that the
// command lines stand under each other.
std::string Usage() {
  std::string usage;
  for (const Command& command : Commands())
    usage += (usage.empty() ? "usage: " : "       ") + Synopsis(command);
  return usage + "       trellan-cli COMMAND --help\n       trellan-cli --help | --version\n";
}

std::string Help() {
  std::string help = Usage() + "\ncommands:\n";
  for (const Command& command : Commands()) {
    std::string name = command.name;
    // Fits the longest name, analyze, with two blanks after it. A name of nine letters would touch
    // its summary, and a longer one would be cut.
    name.resize(9, ' ');
    help += "  " + name + command.summary + "\n";
  }
  return help + "\n" + Wrap(kFileHelp) + "\n" + Wrap(kExitHelp);
}

std::string CommandHelp(const Command& command) {
  std::string help = "usage: " + Synopsis(command) + "\n" + Wrap(command.details);
  if (!command.options.empty()) help += "\noptions:\n";
  for (const Option& option : command.options) {
    std::string name = option.name;
    // The help starts in the same column for names of up to 23 characters, the length of
    // "--save-farthest OUT.tln"; a longer one still gets two blanks. Taking the larger width also
    // keeps resize from cutting a name.
    name.resize(std::max<std::size_t>(name.size() + 2, 25), ' ');
    help += "  " + name + option.help + "\n";
  }
  // make and atlas have no `run` and take no FILE in this sense, so the paragraph is left out for
  // them.
  if (command.run != nullptr) help += "\n" + Wrap(kFileHelp);
  return help + "\n" + Wrap(kExitHelp);
}

// Returns the exit status, so that a caller can print and leave in one statement. Parse uses it
// for the message alone and answers false.
int UsageError(std::ostream& err, const std::string& problem) {
  err << "trellan-cli: " << problem << "\n" << Usage();
  return kExitUsage;
}

// `text` as a count of 0 or more, in decimal digits alone.
bool ParseCount(const std::string& text, int& count) {
  std::int64_t read = 0;
  // A minus sign is refused before the number is read, so "-0" is not a count either. `count`
  // keeps its old value whenever the answer is false.
  if (text.empty() || text[0] == '-' ||
      !ReadDecimal(text, 0, std::numeric_limits<int>::max(), read)) {
    return false;
  }
  count = static_cast<int>(read);
  return true;
}

// Fills `call` from the arguments after the command name; false after printing what is wrong.
bool Parse(const Command& command, std::span<const std::string> args, Invocation& call,
           std::ostream& err) {
  // Only the first -- is a marker. After it each argument is a file, a second -- included.
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--" && !options_ended) {
      options_ended = true;
      continue;
    }
    // A lone - is one character long and so counts as a file, the name for standard input.
    const bool is_option = !options_ended && arg.size() > 1 && arg[0] == '-';
    if (!is_option) {
      call.files.push_back(arg);
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      // Only noted here: the remaining arguments are still checked, and RunCli prints the help
      // once Parse has succeeded. "solve --help --bogus" is therefore a usage error.
      call.help = true;
      continue;
    }
    // The whole argument must equal the name, so neither a shortened option nor the form --top=5
    // is recognized. For a name without a space, find gives npos and substr takes all of it.
    const auto option =
        std::find_if(command.options.begin(), command.options.end(), [&](const Option& option) {
          const std::string_view name = option.name;
          return name.substr(0, name.find(' ')) == arg;
        });
    if (option == command.options.end()) {
      UsageError(err, "unknown option '" + arg + "' for " + command.name);
      return false;
    }
    if (std::string_view(option->name).find(' ') != std::string_view::npos) {
      // --top is the one option here whose value is a number; it goes to `call.top`, which
      // ParseCount fills within the condition below. The value of any other goes through
      // `command.value`.
      const bool count = arg == "--top";
      if (i + 1 == args.size() || (count && !ParseCount(args[i + 1], call.top))) {
        UsageError(err, arg + (count                     ? " needs a whole number, 0 or more"
                               : arg == "--save-hardest" ? " needs a folder name"
                                                         : " needs a file name"));
        return false;
      }
      // Steps over the value so that the loop does not take it for a file. The value is not
      // examined for a leading dash, which is what lets "-o -" name standard output.
      ++i;
      // An option given twice keeps its last value.
      if (!count) call.*command.value = args[i];
      continue;
    }
    // From here on `arg` is known to be among the command's options, so a flag of another command
    // cannot be set by these lines.
    if (arg == "--json") call.json = true;
    if (arg == "--table") call.table = true;
    if (arg == "--step") call.step = true;
    if (arg == "--quick") call.quick = true;
    // Of --quick and --optimal the later one decides: "--optimal --quick" searches quickly,
    // "--quick --optimal" does not.
    if (arg == "--optimal") call.quick = false;
    if (arg == "--moves") call.moves = true;
    if (arg == "--all-farthest") call.all_farthest = true;
  }
  // Checked after the loop, so the order in which the two were typed does not matter.
  if (call.json && call.table) {
    UsageError(err, "--json and --table exclude each other");
    return false;
  }
  if (call.all_farthest && call.table) {
    UsageError(err, "--all-farthest does not fit in --table");
    return false;
  }
  // The first read would use up the stream and leave nothing for a second. A - that follows -- is
  // counted too, since it also stands for standard input.
  if (std::count(call.files.begin(), call.files.end(), "-") > 1) {
    UsageError(err, "standard input (-) given more than once");
    return false;
  }
  return true;
}

// Whether the command's output file is one of its input files (by a link or another name too):
// writing it would lose the input.
bool OutputIsAnInput(const Command& command, const Invocation& call) {
  // Commands without an output option have no member to read: applying a null member pointer below
  // would be undefined.
  if (command.value == nullptr) return false;
  const std::string& output = call.*command.value;
  return std::any_of(call.files.begin(), call.files.end(), [&](const std::string& file) {
    std::error_code unknown;
    // equivalent compares the files themselves, not their spelling, so "a.tln" and "./a.tln"
    // match. When the comparison fails, as it does for an output not made yet, the error lands in
    // `unknown` and the answer is false.
    return !output.empty() && output != "-" && file != "-" &&
           std::filesystem::equivalent(output, file, unknown);
  });
}

// A file that fails: its line on `err` and, under --json, its object on `out`, so that a
// script reading one object per file can tell which one failed and why.
int Refuse(const Invocation& call, const std::string& file, const std::string& reason,
           std::ostream& out, std::ostream& err) {
  // The plain line is written under --json as well. The object goes to `out` in the file's turn,
  // so the objects there keep the order of the files.
  err << "trellan-cli: " << file << ": " << reason << "\n";
  if (call.json) {
    out << "{\"file\":" << JsonString(file) << ",\"error\":" << JsonString(reason) << "}\n";
  }
  return kExitUsage;
}

// Appends the files FILE stands for to `files`: a folder's .tln files in name order (one level
// deep), else FILE itself; returns whether FILE is a folder. An unreadable folder, or one without
// layouts, is refused and stands for none.
bool Expand(const Invocation& call, const std::string& file, std::vector<std::string>& files,
            std::ostream& out, std::ostream& err, int& worst) {
  std::error_code error;
  // A path that does not exist is not a folder either. It is passed on as a file, and the failure
  // is reported when RunFile tries to load it.
  if (file == "-" || !std::filesystem::is_directory(file, error)) {
    files.push_back(file);
    return false;
  }
  std::vector<std::string> layouts;
  // The forms that take `error` are used so that an unreadable folder ends the loop instead of
  // throwing: RunCli calls this outside its try block.
  for (std::filesystem::directory_iterator it(file, error), end; !error && it != end;
       it.increment(error)) {
    // Folders inside are passed over; any other file named so is a layout, or fails as one.
    std::error_code kind;
    // If the entry's type cannot be found out, is_directory answers false and the name stays on
    // the list, to fail later under its own name.
    if (it->path().extension() == ".tln" && !it->is_directory(kind)) {
      layouts.push_back(it->path().string());
    }
  }
  // An error partway refuses the whole folder: the layouts gathered so far are dropped, because a
  // run over some of them would look like a complete one.
  if (error || layouts.empty()) {
    // The failure is kept in `worst`, since the return value only tells that FILE is a folder. The
    // other files are still run.
    worst = std::max(
        worst,
        Refuse(call, file, error ? error.message() : "no .tln files in this folder", out, err));
    return true;
  }
  // A directory is iterated in no specified order; sorting makes the output the same from run to
  // run. Each folder is sorted by itself, so folders keep the order in which they were typed.
  std::sort(layouts.begin(), layouts.end());
  files.insert(files.end(), layouts.begin(), layouts.end());
  return true;
}

// One layout from standard input, through the same bound as a file's.
bool LoadStandardInput(std::istream& in, LoadedPuzzle& puzzle, std::string& error) {
  // One byte of room beyond the limit tells an input of exactly the limit, which is accepted, from
  // a longer one, without reading the longer one to its end.
  std::vector<std::uint8_t> bytes(kPuzzleFileReadLimit + 1);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A short input sets the stream's fail bit, which is normal here; gcount tells how many bytes
  // did arrive.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  if (bytes.size() > kPuzzleFileReadLimit) {
    error = "longer than any layout file";
    return false;
  }
  return LoadPuzzleBytes(bytes, puzzle, error);
}

// One file: loaded, checked, its command run.
int RunFile(const Command& command, const Invocation& call, const std::string& file,
            std::istream& in, const FileReport& report) {
  // A fresh puzzle for each file, so nothing loaded from one carries over to the next.
  LoadedPuzzle puzzle;
  std::string error;
  const bool loaded =
      file == "-" ? LoadStandardInput(in, puzzle, error) : LoadPuzzle(file, puzzle, error);
  // `report.file` is the name to show, "standard input" for -, while `file` is the name to open.
  if (!loaded) return Refuse(call, report.file, error, report.out, report.err);
  // Tested here once for all commands, before `run`, so that the functions that make moves can
  // count on a placed target.
  if (command.needs_target && !puzzle.has_target) {
    return Refuse(call, report.file, "no target placed", report.out, report.err);
  }
  return command.run(call, puzzle, report);
}

// atlas reads no FILE and takes options with values of its own.
int RunAtlas(const Command& command, std::span<const std::string> args, std::ostream& out,
             std::ostream& err, const Terminal& terminal) {
  // Looked for before the options are parsed, so help wins over mistakes elsewhere on the line:
  // "atlas --jobs --help" prints the help. With Parse the mistake wins.
  if (std::any_of(args.begin(), args.end(),
                  [](const std::string& arg) { return arg == "--help" || arg == "-h"; })) {
    out << CommandHelp(command);
    return kExitOk;
  }
  AtlasCall call;
  std::string problem;
  if (!ParseAtlasOptions(args, call, problem)) return UsageError(err, problem);
  return Atlas(call, out, err, terminal);
}

}  // namespace

// The steps go from cheap to costly: the command is looked up, its arguments parsed and checked
// against each other, the folders expanded, and only then is a file loaded. A usage error
// therefore comes before any work on a layout.
int RunCli(std::span<const std::string> args, std::istream& in, std::ostream& out,
           std::ostream& err, const Terminal& terminal) {
  if (args.empty()) return UsageError(err, "no command given");
  if (args[0] == "--help" || args[0] == "-h") {
    out << Help();
    return kExitOk;
  }
  if (args[0] == "--version") {
    out << "trellan-cli " TRELLAN_VERSION "\n";
    return kExitOk;
  }
  const auto& commands = Commands();
  const auto command = std::find_if(commands.begin(), commands.end(),
                                    [&](const Command& c) { return args[0] == c.name; });
  if (command == commands.end()) return UsageError(err, "unknown command '" + args[0] + "'");

  // Must come before Parse, which does not know how to store the values of atlas's options.
  if (command->run_whole != nullptr) {
    return command->run_whole(*command, args.subspan(1), out, err, terminal);
  }
  Invocation call;
  // Parse has already printed the reason.
  if (!Parse(*command, args.subspan(1), call, err)) return kExitUsage;
  if (call.help) {
    out << CommandHelp(*command);
    return kExitOk;
  }
  if (OutputIsAnInput(*command, call)) {
    // `value` is not null here: OutputIsAnInput answers false for a command without one.
    err << "trellan-cli: " << call.*command->value
        << ": is also the input; give another output file\n";
    return kExitUsage;
  }
  // Must come before the test for an empty file list, because make without a file reads standard
  // input.
  if (command->run == nullptr) {
    if (call.files.size() > 1) return UsageError(err, "more than one PICTURE_FILE given");
    return Make(call, in, out, err);
  }
  if (call.files.empty()) return UsageError(err, "no FILE given");

  if (!command->many_files && call.files.size() > 1) {
    return UsageError(err, "more than one FILE given");
  }
  // Collects the highest status of the run. Expand may raise it before a file is run, and when no
  // folder named holds a usable layout that is the status returned.
  int worst = kExitOk;
  std::vector<std::string> files;
  // A folder gives a line per file, however many it holds.
  bool named_a_folder = false;
  for (const std::string& file : call.files) {
    if (command->many_files) {
      // Expand stands to the left of || on purpose: the other way round, it would not be called
      // again once a folder had been seen, and the later files would be lost.
      named_a_folder = Expand(call, file, files, out, err, worst) || named_a_folder;
    } else {
      // Folders are not expanded for a command that takes one file; the name goes to the loader as
      // it is.
      files.push_back(file);
    }
  }
  // Each further file would write over the output of the one before. A folder is refused even when
  // it holds a single layout, so that the command does not start to fail when a second one is
  // added.
  if (command->value != nullptr && !(call.*command->value).empty() &&
      (files.size() > 1 || named_a_folder)) {
    return UsageError(err, std::string(command->valued_option) + " takes one FILE");
  }
  const bool summary = files.size() > 1 || named_a_folder;
  // Printed once, ahead of the rows of all files. It comes even when each file then fails, so a
  // reader of the table can rely on the first line.
  if (call.table) out << command->table_header << "\n";

  // Made once for the whole loop and held until the function returns, so that the time between two
  // files is covered as well. It is made only when the caller asks for it in `terminal`.
  std::optional<InterruptGuard> interrupt;
  if (terminal.catch_interrupt) interrupt.emplace();
  for (const std::string& file : files) {
    const std::string shown = file == "-" ? "standard input" : file;
    // A Ctrl+C between two files, or during one that does not poll, ends the run here.
    if (terminal.catch_interrupt && TakeInterrupt()) {
      err << "trellan-cli: " << shown << ": interrupted\n";
      return kExitInterrupted;
    }
    // The status that stands if RunFile throws, which is why the result of Refuse is not needed in
    // the handler.
    int status = kExitUsage;
    try {
      status = RunFile(*command, call, file, in, {shown, out, err, terminal, summary});
    } catch (const std::exception& e) {
      // A file that cannot be read, or a search that runs out of memory, fails alone.
      Refuse(call, shown, e.what(), out, err);
    }
    // Leaves at once with this status, even if an earlier file gave another; the files that remain
    // are not run.
    if (status == kExitInterrupted) return status;
    // Relies on the numbers rising with severity: files that end with 1, 0 and 2 give 2.
    worst = std::max(worst, status);
  }
  return worst;
}

}  // namespace trellan::cli
