// The commands of trellan-cli: show, moves, solve, analyze and survey on one loaded file, and make.
#pragma once

#include <initializer_list>
#include <istream>
#include <ostream>
#include <string>

#include "cli/cli.h"
#include "model/layout_file.h"

namespace trellan::cli {

// Where the report on one file goes.
struct FileReport {
  const std::string& file;
  std::ostream& out;
  std::ostream& err;
  const Terminal& terminal;
  // Several files run: the text is one line "FILE: summary", the JSON carries a "file" key.
  bool summary;
};

// What every command's report is made of.
// One JSON object: `fields` are its members without the braces, the "file" key put first when
// several files run.
void PrintJson(const FileReport& report, const std::string& fields);
// "1 move", "2 moves".
std::string Plural(long long count, const char* one, const char* many);
// One row of --table: the file, then `fields`.
void PrintRow(const FileReport& report, std::initializer_list<std::string> fields);
// Says that Ctrl+C stopped the run on this file; returns kExitInterrupted.
int Interrupted(const FileReport& report);

// Each returns the exit status for its file; kExitInterrupted when Ctrl+C stopped it.
int Show(const Invocation& call, const LoadedPuzzle& puzzle, const FileReport& report);
int Moves(const Invocation& call, const LoadedPuzzle& puzzle, const FileReport& report);
int Solve(const Invocation& call, const LoadedPuzzle& puzzle, const FileReport& report);
int Analyze(const Invocation& call, const LoadedPuzzle& puzzle, const FileReport& report);
// Every position of the layout's pieces on its board, whatever their places in the layout.
int Survey(const Invocation& call, const LoadedPuzzle& puzzle, const FileReport& report);

// Reads the picture named by call.files (none or "-": `in`) and writes its layout file to
// call.output, or to `out` when none is given. Writes nothing on any error.
int Make(const Invocation& call, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace trellan::cli
