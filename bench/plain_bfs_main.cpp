// plain_bfs FILE [--step]: the plain std::set breadth-first solver as a whole program, so that
// trellan-cli solve can be timed against it process for process.
#include <cstdio>
#include <string>

#include "model/layout_file.h"
#include "support/reference_solvers.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: plain_bfs FILE [--step]\n", stderr);
    return 2;
  }
  trellan::LoadedPuzzle puzzle;
  std::string error;
  if (!trellan::LoadPuzzle(argv[1], puzzle, error) || !puzzle.has_target) {
    std::fprintf(stderr, "plain_bfs: %s: not a layout with its target\n", argv[1]);
    return 2;
  }
  trellan::state& start = puzzle.layout;
  trellan::ContinuousMove = argc > 2 && std::string(argv[2]) == "--step" ? 0 : 1;
  trellan::SolutionPath path;
  trellan::SilentProgress progress;
  trellan::SolveStats stats;
  const bool solved = trellan::reference::OptimalSolve(start, path, progress, &stats);
  std::printf("%d moves, %d positions examined\n", solved ? path.Count() - 1 : -1, stats.count);
  return solved ? 0 : 1;
}
