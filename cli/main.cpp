// trellan-cli: show, list the moves of and solve .tln puzzle files from a terminal.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const trellan::cli::Terminal terminal{isatty(STDERR_FILENO) == 1, true};
  return trellan::cli::RunCli(args, std::cout, std::cerr, terminal);
}
