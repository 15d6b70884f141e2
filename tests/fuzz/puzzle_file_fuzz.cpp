// libFuzzer target for reading a .tln file from disk: the bounded reader gives back exactly the
// file's bytes within its bound and refuses it beyond; the .tln reader never crashes, a refused
// file changes no board parameter, and an accepted file writes back its own bytes (less
// trailing bytes, with an invalid target record zeroed).
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "model/puzzle_file.h"
#include "model/small_file.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// Reads the file at `path` within `limit` and checks the outcome against `expected`, its bytes.
std::vector<std::uint8_t> ReadChecked(const std::string& path, std::size_t limit,
                                      std::span<const std::uint8_t> expected) {
  const trellan::SmallFile file = trellan::ReadSmallFile(path, limit);
  if (expected.size() > limit) {
    Require(file.error.problem == trellan::FileProblem::kTooLarge && file.bytes.empty());
  } else {
    Require(!file.error);
    Require(std::equal(file.bytes.begin(), file.bytes.end(), expected.begin(), expected.end()));
  }
  return file.bytes;
}

// The input as a file of its own: a file in memory, opened again by its name under /proc.
class MemoryFile {
 public:
  explicit MemoryFile(std::span<const std::uint8_t> bytes) : fd_(memfd_create("fuzz.tln", 0)) {
    Require(fd_ >= 0);
    Require(write(fd_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
  }
  ~MemoryFile() { close(fd_); }
  std::string Path() const { return "/proc/self/fd/" + std::to_string(fd_); }

 private:
  int fd_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace trellan;
  const BoardParameters sentinel{3, 4, 1, 2, 7};
  SetBoardParameters(sentinel);

  const std::span<const std::uint8_t> input(data, size);
  const MemoryFile memory(input);
  // A bound from the input itself, so that both sides of it and the bound exactly are tried.
  ReadChecked(memory.Path(), size > 0 ? data[0] : 0, input);
  const std::vector<std::uint8_t> bytes = ReadChecked(memory.Path(), kPuzzleFileReadLimit, input);
  if (size > kPuzzleFileReadLimit) return 0;

  const ReadResult read = ReadPuzzleFile(bytes);
  Require(CurrentBoardParameters() == sentinel);

  switch (read.outcome) {
    case ReadOutcome::kRefused:
      Require(read.error == kUnexpectedFileFormat);
      return 0;
    case ReadOutcome::kEmpty:
      Require(size == 0);
      return 0;
    case ReadOutcome::kLoadedWithTarget:
    case ReadOutcome::kLoadedWithoutTarget:
      break;
  }

  state layout;
  ApplyPuzzleFile(read.file, layout);
  const bool has_target = read.outcome == ReadOutcome::kLoadedWithTarget;
  const std::vector<std::uint8_t> written = WritePuzzleFile(layout, has_target);
  Require(written.size() <= size);
  std::vector<std::uint8_t> expected(data, data + written.size());
  if (!has_target) std::memset(expected.data() + 5, 0, 4);
  Require(written == expected);

  // What was accepted stays within the limits the move generators rely on; they need a target.
  if (!has_target) return 0;
  std::vector<state> successors;
  layout.GetStepSuccessors(successors);
  layout.GetSlideSuccessors(successors);
  return 0;
}
