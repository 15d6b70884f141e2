// trellan-cli: show, list the moves of, solve and analyse .tln puzzle files from a terminal, and
// make them from text pictures.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const trellan::cli::Terminal terminal{isatty(STDERR_FILENO) == 1, true};
  return trellan::cli::RunCli(args, std::cin, std::cout, std::cerr, terminal);
}
