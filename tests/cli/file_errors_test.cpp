// trellan-cli on files that are no puzzle files at all: each is refused at once with its reason,
// and what the program holds never grows with what lies at the path.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include "model/puzzle_file.h"
#include "support/allocation_counter.h"
#include "tests/cli/cli_fixture.h"
#include "tests/support/ordinary_user.h"

namespace trellan::cli {
namespace {

namespace fs = std::filesystem;
using FileErrors = CliTest;

// The test's own folder, empty and readable by everyone.
fs::path Folder() {
  const fs::path folder = TestFolder();
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::permissions(folder, fs::perms::all);
  return folder;
}

// `bytes` bytes: the classic layout, then zeros.
std::string LayoutPaddedTo(const fs::path& path, std::size_t bytes) {
  std::ifstream sample(TRELLAN_SAMPLES_DIR "/classic.tln", std::ios::binary);
  std::vector<std::uint8_t> content{std::istreambuf_iterator<char>(sample),
                                    std::istreambuf_iterator<char>()};
  content.resize(bytes, 0);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(content.data()),
             static_cast<std::streamsize>(content.size()));
  return path.string();
}

struct HostileFile {
  const char* what;
  std::function<std::string(const fs::path& folder)> make;
  const char* reason;
  // Opened as an ordinary user, where root's rights would hide the fault.
  bool as_ordinary_user = false;
};

const HostileFile kHostileFiles[] = {
    {"a folder",
     [](const fs::path& folder) {
       fs::create_directory(folder / "dir.tln");
       return (folder / "dir.tln").string();
     },
     "Is a directory"},
    {"a named pipe no one writes to",
     [](const fs::path& folder) {
       const std::string path = (folder / "pipe.tln").string();
       EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
       return path;
     },
     "Not a regular file"},
    {"a device that never ends", [](const fs::path&) { return std::string("/dev/zero"); },
     "Not a regular file"},
    {"a layout one byte over the bound",
     [](const fs::path& folder) {
       return LayoutPaddedTo(folder / "big.tln", kPuzzleFileReadLimit + 1);
     },
     "File too large"},
    {"a sparse file of a gibibyte",
     [](const fs::path& folder) {
       const std::string path = LayoutPaddedTo(folder / "huge.tln", 9);
       fs::resize_file(path, std::uintmax_t{1} << 30);
       return path;
     },
     "File too large"},
    {"a file no one may read",
     [](const fs::path& folder) {
       const std::string path = LayoutPaddedTo(folder / "secret.tln", 89);
       fs::permissions(path, fs::perms::none);
       return path;
     },
     "Permission denied", true},
    {"no file at the path", [](const fs::path& folder) { return (folder / "none.tln").string(); },
     "No such file or directory"},
    {"a file whose read fails", [](const fs::path&) { return std::string("/proc/self/mem"); },
     "Input/output error"},
};

TEST_F(FileErrors, EveryCommandRefusesAHostileFileAtOnceWithItsReason) {
  for (const HostileFile& file : kHostileFiles) {
    SCOPED_TRACE(file.what);
    const std::string path = file.make(Folder());
    for (const char* command : {"show", "moves", "solve", "analyze"}) {
      SCOPED_TRACE(command);
      CliRun run{};
      {
        std::optional<testing::AsOrdinaryUser> user;
        if (file.as_ordinary_user) user.emplace();
        if (user && !user->Holds()) GTEST_SKIP() << "cannot give up root's rights";
        run = Call({command, path});
      }
      // A folder stands for its layouts where a command takes several.
      const bool layouts = fs::is_directory(path) && std::string(command) != "moves";
      EXPECT_EQ(run.status, kExitUsage);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, "trellan-cli: " + path + ": " +
                             (layouts ? "no .tln files in this folder" : file.reason) + "\n");
    }
  }
}

TEST_F(FileErrors, MakeRefusesAPictureThatIsNoRegularFileAtOnce) {
  const std::string pipe = (Folder() / "picture.txt").string();
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  for (const std::string& path : {pipe, std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    const CliRun run = Call({"make", path});
    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "trellan-cli: " + path + ": Not a regular file\n");
  }
}

TEST_F(FileErrors, ALayoutWithBytesAppendedUpToTheBoundStillLoads) {
  const std::string path = LayoutPaddedTo(Folder() / "padded.tln", kPuzzleFileReadLimit);
  const CliRun run = Call({"show", path});
  EXPECT_EQ(run.status, kExitOk);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, Call({"show", Sample("classic.tln")}).out);
}

// An allocation beyond a mebibyte more than now fails while it lives, so a reader that took
// in its whole input would fail here instead of eating the machine's memory.
class MemoryCap {
 public:
  MemoryCap() { testing::FailAbove(testing::HeldBytes() + (std::size_t{1} << 20)); }
  ~MemoryCap() { testing::NoLimit(); }
};

TEST_F(FileErrors, MemoryHeldWhileReadingDoesNotGrowWithTheInput) {
  const fs::path folder = Folder();
  for (const std::string& path : {std::string("/dev/zero"), std::string("/dev/urandom"),
                                  LayoutPaddedTo(folder / "big.tln", std::size_t{1} << 24)}) {
    SCOPED_TRACE(path);
    const std::size_t before = testing::HeldBytes();
    testing::ResetPeak();
    CliRun run{};
    {
      const MemoryCap cap;
      run = Call({"show", path});
    }
    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_LT(testing::PeakBytes() - before, 4 * kPuzzleFileReadLimit);
  }
}

}  // namespace
}  // namespace trellan::cli
