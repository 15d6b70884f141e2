// trellan-cli's commands, callable in-process so tests see exactly what a terminal would.
#pragma once

#include <istream>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace trellan::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitUnsolved = 1;
inline constexpr int kExitUsage = 2;
// A run stopped with Ctrl+C, as a shell reports a program ended by SIGINT.
inline constexpr int kExitInterrupted = 130;

// What the program knows of the terminal it runs in.
struct Terminal {
  // Standard error is a terminal: solve and analyze draw their live progress line there.
  bool progress_line = false;
  // SIGINT stops the run at the next progress report or file instead of ending the program.
  bool catch_interrupt = false;
};

// The options and the FILEs of a command line, after the command name.
struct Invocation {
  std::vector<std::string> files;
  bool json = false;
  // --table: one tab-separated row per file, under a header line the run prints first.
  bool table = false;
  // COMMAND --help: the command's own help, and nothing run.
  bool help = false;
  bool step = false;
  bool quick = false;
  // solve --moves: the solution as moves in words, not boards.
  bool moves = false;
  // analyze --all-farthest: every farthest position, not only the least.
  bool all_farthest = false;
  // analyze --save-farthest OUT.tln; make -o OUT.tln. Empty when not given.
  std::string save_farthest;
  std::string output;
  // survey --top N: how many of the hardest positions are listed.
  int top = 10;
  // survey --save-hardest DIR: the folder the listed positions are written to; empty when not
  // given.
  std::string save_hardest;
};

// Runs one command line (without the program name): make reads a picture given as "-" from
// `in`; output on `out`, errors on `err`, as "trellan-cli: FILE: reason". Returns the exit
// status: with several files the worst of theirs, 2 over 1 over 0.
int RunCli(std::span<const std::string> args, std::istream& in, std::ostream& out,
           std::ostream& err, const Terminal& terminal = {});

}  // namespace trellan::cli
