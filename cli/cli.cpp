// Command-line parsing of trellan-cli, and the run over its files.
#include "cli/cli.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>

#include "cli/commands.h"
#include "cli/terminal_progress.h"
#include "model/layout_file.h"

namespace trellan::cli {

namespace {

constexpr const char* kUsage =
    "usage: trellan-cli show [--json] FILE...\n"
    "       trellan-cli moves [--step] [--json] FILE\n"
    "       trellan-cli solve [--quick|--optimal] [--step] [--moves] [--json] FILE...\n"
    "       trellan-cli analyze [--step] [--json] [--save-farthest OUT.tln] FILE...\n"
    "       trellan-cli make [-o OUT.tln] [PICTURE|-]\n"
    "       trellan-cli --help | --version\n";

struct Command {
  const char* name;
  std::vector<std::string> options;
  // The one option that takes a value, and where it goes; none when null.
  const char* valued_option;
  std::string Invocation::*value;
  // Several files at once, or at most one.
  bool many_files;
  // Moves are made of a placed target and blocks; a layout without its target has none.
  bool needs_target;
  // Runs on each loaded file; null for make, which reads a picture instead.
  int (*run)(const Invocation&, const LoadedPuzzle&, const FileReport&);
};

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"show", {"--json"}, nullptr, nullptr, true, false, Show},
      {"moves", {"--step", "--json"}, nullptr, nullptr, false, true, Moves},
      {"solve",
       {"--quick", "--optimal", "--step", "--moves", "--json"},
       nullptr,
       nullptr,
       true,
       true,
       Solve},
      {"analyze",
       {"--step", "--json"},
       "--save-farthest",
       &Invocation::save_farthest,
       true,
       true,
       Analyze},
      {"make", {}, "-o", &Invocation::output, false, false, nullptr},
  };
  return commands;
}

int Usage(std::ostream& err, const std::string& problem) {
  err << "trellan-cli: " << problem << "\n" << kUsage;
  return kExitUsage;
}

// Fills `call` from the arguments after the command name; false after printing the usage.
bool Parse(const Command& command, std::span<const std::string> args, Invocation& call,
           std::ostream& err) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool is_option = arg.size() > 1 && arg[0] == '-';
    if (!is_option) {
      call.files.push_back(arg);
      continue;
    }
    if (command.valued_option != nullptr && arg == command.valued_option) {
      if (i + 1 == args.size()) {
        Usage(err, arg + " needs a file name");
        return false;
      }
      call.*command.value = args[++i];
      continue;
    }
    if (std::find(command.options.begin(), command.options.end(), arg) == command.options.end()) {
      Usage(err, "unknown option '" + arg + "' for " + command.name);
      return false;
    }
    if (arg == "--json") call.json = true;
    if (arg == "--step") call.step = true;
    if (arg == "--quick") call.quick = true;
    if (arg == "--moves") call.moves = true;
    if (arg == "--optimal") call.quick = false;
  }
  if (!command.many_files && call.files.size() > 1) {
    Usage(err, "more than one FILE given");
    return false;
  }
  if (!call.save_farthest.empty() && call.files.size() > 1) {
    Usage(err, "--save-farthest takes one FILE");
    return false;
  }
  return true;
}

// Whether the command's output file is one of its input files (by a link or another name too):
// writing it would lose the input.
bool OutputIsAnInput(const Command& command, const Invocation& call) {
  if (command.value == nullptr) return false;
  const std::string& output = call.*command.value;
  return std::any_of(call.files.begin(), call.files.end(), [&](const std::string& file) {
    std::error_code unknown;
    return !output.empty() && output != "-" && file != "-" &&
           std::filesystem::equivalent(output, file, unknown);
  });
}

// One file: loaded, checked, its command run.
int RunFile(const Command& command, const Invocation& call, const std::string& file,
            std::ostream& out, std::ostream& err, const Terminal& terminal) {
  LoadedPuzzle puzzle;
  std::string error;
  if (!LoadPuzzle(file, puzzle, error)) {
    err << "trellan-cli: " << file << ": " << error << "\n";
    return kExitUsage;
  }
  if (command.needs_target && !puzzle.has_target) {
    err << "trellan-cli: " << file << ": no target placed\n";
    return kExitUsage;
  }
  return command.run(call, puzzle, {file, out, err, terminal, call.files.size() > 1});
}

}  // namespace

int RunCli(std::span<const std::string> args, std::istream& in, std::ostream& out,
           std::ostream& err, const Terminal& terminal) {
  if (args.empty()) return Usage(err, "no command given");
  if (args[0] == "--help" || args[0] == "-h") {
    out << kUsage;
    return kExitOk;
  }
  if (args[0] == "--version") {
    out << "trellan-cli " TRELLAN_VERSION "\n";
    return kExitOk;
  }
  const auto& commands = Commands();
  const auto command = std::find_if(commands.begin(), commands.end(),
                                    [&](const Command& c) { return args[0] == c.name; });
  if (command == commands.end()) return Usage(err, "unknown command '" + args[0] + "'");

  Invocation call;
  if (!Parse(*command, args.subspan(1), call, err)) return kExitUsage;
  if (OutputIsAnInput(*command, call)) {
    err << "trellan-cli: " << call.*command->value
        << ": is also the input; give another output file\n";
    return kExitUsage;
  }
  if (command->run == nullptr) return Make(call, in, out, err);
  if (call.files.empty()) return Usage(err, "no FILE given");

  std::optional<InterruptGuard> interrupt;
  if (terminal.catch_interrupt) interrupt.emplace();
  int worst = kExitOk;
  for (const std::string& file : call.files) {
    // A Ctrl+C between two files, or during one that does not poll, ends the run here.
    if (terminal.catch_interrupt && TakeInterrupt()) {
      err << "trellan-cli: " << file << ": interrupted\n";
      return kExitInterrupted;
    }
    int status = kExitUsage;
    try {
      status = RunFile(*command, call, file, out, err, terminal);
    } catch (const std::exception& e) {
      // A file that cannot be read, or a search that runs out of memory, fails alone.
      err << "trellan-cli: " << file << ": " << e.what() << "\n";
    }
    if (status == kExitInterrupted) return status;
    worst = std::max(worst, status);
  }
  return worst;
}

}  // namespace trellan::cli
