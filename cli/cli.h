// trellan-cli's commands, callable in-process so tests see exactly what a terminal would.
#pragma once

#include <ostream>
#include <span>
#include <string>

namespace trellan::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitUnsolved = 1;
inline constexpr int kExitUsage = 2;
// A solve cancelled with Ctrl+C, as a shell reports a program ended by SIGINT.
inline constexpr int kExitInterrupted = 130;

// What the program knows of the terminal it runs in.
struct Terminal {
  // Standard error is a terminal: solve draws its live progress line there.
  bool progress_line = false;
  // SIGINT cancels a running solve instead of ending the program.
  bool catch_interrupt = false;
};

// The options and the one FILE of a command line, after the command name.
struct Invocation {
  std::string file;
  bool json = false;
  bool step = false;
  bool quick = false;
};

// Runs one command line (without the program name): output on `out`, errors on `err`, as
// "trellan-cli: FILE: reason". Returns the exit status.
int RunCli(std::span<const std::string> args, std::ostream& out, std::ostream& err,
           const Terminal& terminal = {});

}  // namespace trellan::cli
