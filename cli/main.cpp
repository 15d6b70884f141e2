// trellan-cli: show, list the moves of and solve .tln puzzle files from a terminal.
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return trellan::cli::RunCli(args, std::cout, std::cerr);
}
