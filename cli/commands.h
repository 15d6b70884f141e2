// The commands of trellan-cli: show, moves, solve and analyze on one loaded file, and make.
#pragma once

#include <istream>
#include <ostream>
#include <string>

#include "cli/cli.h"
#include "cli/load_file.h"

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

// Each returns the exit status for its file; kExitInterrupted when Ctrl+C stopped it.
int Show(const Invocation& call, const LoadedPuzzle& puzzle, const FileReport& report);
int Moves(const Invocation& call, const LoadedPuzzle& puzzle, const FileReport& report);
int Solve(const Invocation& call, const LoadedPuzzle& puzzle, const FileReport& report);
int Analyze(const Invocation& call, const LoadedPuzzle& puzzle, const FileReport& report);

// Reads the picture named by call.files (none or "-": `in`) and writes its layout file to
// call.output, or to `out` when none is given. Writes nothing on any error.
int Make(const Invocation& call, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace trellan::cli
