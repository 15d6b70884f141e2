// trellan-cli on files that are no puzzle files at all: each is refused at once with its reason,
// and what the program holds never grows with what lies at the path.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <vector>

#include "model/puzzle_file.h"
#include "support/allocation_counter.h"
#include "support/file_size_limit.h"
#include "support/ordinary_user.h"
#include "support/test_picture.h"
#include "tests/cli/cli_fixture.h"

namespace trellan::cli {
namespace {

namespace fs = std::filesystem;
using FileErrors = CliTest;

// The test's own folder, empty and readable by everyone.
fs::path Folder() {
  // Everything in the folder is deleted, so this has to be called before a test writes its files
  // there, and a second call removes what the first case made.
  const fs::path folder = TestFolder();
  fs::remove_all(folder);
  fs::create_directories(folder);
  // The rights are set outright because the umask would narrow those of a new folder, and tests
  // that switch to another user must be able to create files here.
  fs::permissions(folder, fs::perms::all);
  return folder;
}

// `bytes` bytes: the classic layout, then zeros.
std::string LayoutPaddedTo(const fs::path& path, std::size_t bytes) {
  std::ifstream sample(TRELLAN_SAMPLES_DIR "/classic.tln", std::ios::binary);
  std::vector<std::uint8_t> content{std::istreambuf_iterator<char>(sample),
                                    std::istreambuf_iterator<char>()};
  // This also shortens. The classic layout has 45 bytes, 9 and then 4 for each of 9 blocks, so 89
  // adds 44 zeros, while 9 keeps just the header and the target and leaves a file that is easy to
  // tell from a newly written one.
  content.resize(bytes, 0);
  // The stream is a temporary, closed at the end of the statement, so the file is complete on disk
  // before its path is returned.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(content.data()),
             static_cast<std::streamsize>(content.size()));
  return path.string();
}

// One path no command may accept. What lies there is made only when its turn comes, in a folder
// just emptied.
struct HostileFile {
  const char* what;
  // Returns the path to pass to the command, which need not lie in the folder: the devices and the
  // /proc file exist already.
  std::function<std::string(const fs::path& folder)> make;
  // The text expected after the path when the command opens it as a single file.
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
       // Opening a pipe for reading normally waits for a writer, so a reader that opens it the
       // plain way would hang here instead of failing.
       EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
       return path;
     },
     "Not a regular file"},
    {"a device that never ends", [](const fs::path&) { return std::string("/dev/zero"); },
     "Not a regular file"},
    {"a layout one byte over the bound",
     [](const fs::path& folder) {
       // One byte beyond the largest accepted size; the test of a padded layout further down holds
       // the other side of this bound.
       return LayoutPaddedTo(folder / "big.tln", kPuzzleFileReadLimit + 1);
     },
     "File too large"},
    {"a sparse file of a gibibyte",
     [](const fs::path& folder) {
       const std::string path = LayoutPaddedTo(folder / "huge.tln", 9);
       // Growing the file by its size alone leaves a hole, so it reports 1,073,741,824 bytes and
       // hardly takes any disk space.
       fs::resize_file(path, std::uintmax_t{1} << 30);
       return path;
     },
     "File too large"},
    {"a file no one may read",
     [](const fs::path& folder) {
       const std::string path = LayoutPaddedTo(folder / "secret.tln", 89);
       // Root may read the file regardless of these rights, which is why this entry asks for an
       // ordinary user.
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
        // The rights are given up only for entries that need it. The block ends before the checks,
        // so the switch covers the command alone.
        std::optional<testing::AsOrdinaryUser> user;
        if (file.as_ordinary_user) user.emplace();
        // The skip leaves the whole test, not just this entry.
        if (user && !user->Holds()) GTEST_SKIP() << "cannot give up root's rights";
        run = Call({command, path});
      }
      // A folder stands for its layouts where a command takes several.
      const bool layouts = fs::is_directory(path) && std::string(command) != "moves";
      // For a folder the reason depends on the command: moves takes a single file and reports a
      // directory, while the others look inside and find no layouts.
      EXPECT_EQ(run.status, kExitUsage);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, "trellan-cli: " + path + ": " +
                             (layouts ? "no .tln files in this folder" : file.reason) + "\n");
    }
  }
}

TEST_F(FileErrors, UnderJsonARefusedFileIsAlsoAnObjectNamingItAmongTheOthers) {
  // Folder() comes first, since it would delete the file written on the next line.
  const std::string missing = (Folder() / "none.tln").string();
  const std::string no_target = WriteFile("no_target.tln", {4, 5, 2, 5, 0, 0, 0, 0, 0});
  const std::string good = Sample("example.tln");
  const CliRun run = Call({"solve", "--json", good, missing, no_target});
  EXPECT_EQ(run.status, kExitUsage);
  std::istringstream lines(run.out);
  std::string line;
  std::vector<std::string> objects;
  while (std::getline(lines, line)) objects.push_back(line);
  // This has to stop the test when the count is off, because the lines below index into the
  // vector.
  ASSERT_EQ(objects.size(), 3u) << run.out;
  // Searching backwards from position 0 can match only at the very start, so this is a test for a
  // prefix.
  EXPECT_EQ(objects[0].rfind("{\"file\":\"" + good + "\",\"solved\":true,", 0), 0u);
  EXPECT_EQ(objects[1], "{\"file\":\"" + missing + "\",\"error\":\"No such file or directory\"}");
  EXPECT_EQ(objects[2], "{\"file\":\"" + no_target + "\",\"error\":\"no target placed\"}");
  // Each refusal shows up twice, as an object in its place among the results and as a line on
  // standard error.
  EXPECT_EQ(run.err, "trellan-cli: " + missing + ": No such file or directory\n" +
                         "trellan-cli: " + no_target + ": no target placed\n");

  // A single refused file gives the same object as it does among others, with the "file" key.
  const CliRun alone = Call({"show", "--json", missing});
  EXPECT_EQ(alone.status, kExitUsage);
  EXPECT_EQ(alone.out, objects[1] + "\n");
}

TEST_F(FileErrors, UnderJsonARefusedFileOfAHostileNameIsOneValidObject) {
  const struct {
    const char* what;
    std::string name;
    std::string in_json;
  } names[] = {
      {"a byte that is no UTF-8", "bad\xff.tln", "bad\\udcff.tln"},
      {"a quote and a backslash", "q\"b\\.tln", "q\\\"b\\\\.tln"},
      {"a line break", "line\nbreak.tln", "line\\u000abreak.tln"},
      {"a leading dash", "-dash.tln", "-dash.tln"},
  };
  const fs::path folder = Folder();
  // Everything after the double dash is taken as a path.
  std::vector<std::string> args = {"show", "--json", "--"};
  std::string expected_out;
  std::string expected_err;
  for (const auto& name : names) {
    const std::string path = (folder / name.name).string();
    // Three bytes break off inside the header, so all four files fail for the same reason and only
    // their names differ.
    std::ofstream(path, std::ios::binary) << "\x04\x05\x02";
    args.push_back(path);
    expected_out += "{\"file\":\"" + folder.string() + "/" + name.in_json +
                    "\",\"error\":\"Unexpected file format.\"}\n";
    // Only the JSON is escaped; standard error repeats the name byte for byte, even with a line
    // break in it.
    expected_err += "trellan-cli: " + path + ": Unexpected file format.\n";
  }
  const CliRun run = Call(args);
  EXPECT_EQ(run.status, kExitUsage);
  EXPECT_EQ(run.out, expected_out);
  EXPECT_EQ(run.err, expected_err);
}

TEST_F(FileErrors, NamesThatBeginWithADashComeAfterTheEndOfOptions) {
  const fs::path folder = Folder();
  // The picture that show prints is also what make reads, so the layout made from it must show as
  // the same picture again.
  const std::string picture = Call({"show", Sample("classic.tln")}).out;
  std::ofstream(folder / "-picture.txt") << picture;
  std::filesystem::copy_file(Sample("classic.tln"), folder / "-classic.tln");
  const std::string working_folder = fs::current_path();
  // The names must reach the program with the dash as their first character, which a path through
  // the folder would hide. So the runs happen inside the folder.
  fs::current_path(folder);
  const CliRun made = Call({"make", "-o", "made.tln", "--", "-picture.txt"});
  // Only the first double dash ends the options. The second is taken as a file name, and no such
  // file exists, so the layout is shown but the status is that of a refusal.
  const CliRun shown = Call({"show", "--", "-classic.tln", "--"});
  const CliRun refused = Call({"show", "-classic.tln"});
  // The working folder belongs to the whole process. It is put back before any check, so a failed
  // one can't leave later tests in the wrong place.
  fs::current_path(working_folder);

  EXPECT_EQ(made.status, kExitOk) << made.err;
  EXPECT_EQ(Call({"show", (folder / "made.tln").string()}).out, picture);
  EXPECT_EQ(shown.status, kExitUsage);
  EXPECT_EQ(shown.out,
            "-classic.tln: width 4, height 5, goal column 2, goal row 5, 9 blocks, "
            "target placed\n");
  EXPECT_EQ(shown.err, "trellan-cli: --: No such file or directory\n");
  EXPECT_EQ(refused.status, kExitUsage);
  EXPECT_EQ(refused.err.substr(0, refused.err.find('\n')),
            "trellan-cli: unknown option '-classic.tln' for show");
}

// The pipe has no writer and the device has no end, so reading either one to its end would never
// finish.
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

// The ways a layout file is written: make reads a picture from standard input, analyze saves
// the farthest position of a small layout.
struct Writer {
  const char* what;
  // Writes a layout to the path given and returns what the command printed.
  std::function<CliRun(const std::string& output)> run;
  // What the command prints besides the file.
  bool reports;
};

class Writing : public CliTest {
 protected:
  static std::string ClassicPicture() { return Call({"show", Sample("classic.tln")}).out; }

  // This puts small.tln into the folder, so it must come after Folder() has emptied it, and tests
  // that count entries count this file too.
  static std::vector<Writer> Writers(const fs::path& folder) {
    const std::string small = (folder / "small.tln").string();
    const std::vector<std::uint8_t> bytes = WritePuzzleFile(
        testing::BoardFromTestPicture({"TT.a", "TT.a", "b...", "b.cc", "...."}), true);
    std::ofstream(small, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // The picture and the path are captured by value, since the writers are called after this
    // function has returned.
    const std::string picture = ClassicPicture();
    return {
        {"make -o",
         [picture](const std::string& output) {
           return Call({"make", "-o", output, "-"}, {}, picture);
         },
         false},
        {"analyze --save-farthest",
         [small](const std::string& output) {
           return Call({"analyze", "--save-farthest", output, small});
         },
         true},
    };
  }
};

// Looks at the path itself and does not follow a link, so a node replaced by a link would be
// noticed.
struct stat LinkStatus(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info;
}

struct NotRegular {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  // Makes it at `path`; false when it cannot be made here.
  std::function<bool(const std::string& path)> make;
  const char* reason;
};

class OutputNotRegular : public Writing, public ::testing::WithParamInterface<NotRegular> {};

TEST_P(OutputNotRegular, IsRefusedAndLeftAsItWasDirectlyAndThroughALink) {
  const fs::path folder = Folder();
  const std::string node = (folder / "node").string();
  // Making a device node needs rights an ordinary user lacks; only that variant is skipped.
  if (!GetParam().make(node)) GTEST_SKIP() << "cannot make a " << GetParam().name << " here";
  const std::string link = (folder / "link.tln").string();
  fs::create_symlink(node, link);
  const struct stat before = LinkStatus(node);
  for (const Writer& writer : Writers(folder)) {
    // Through the link the error names the link, the path the user gave, and not the node behind
    // it.
    for (const std::string& output : {node, link}) {
      SCOPED_TRACE(std::string(writer.what) + " " + output);
      const CliRun run = writer.run(output);
      EXPECT_EQ(run.status, kExitUsage);
      EXPECT_EQ(run.err, "trellan-cli: " + output + ": " + GetParam().reason + "\n");
      // analyze has a report to print whether or not the file can be saved, so an empty output is
      // asked of make alone.
      if (!writer.reports) {
        EXPECT_EQ(run.out, "");
      }
    }
  }
  const struct stat after = LinkStatus(node);
  // The same inode shows the node was not swapped for a new file, for instance by renaming one
  // over it. Mode, device number and size show it was not altered in place.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_rdev, before.st_rdev);
  EXPECT_EQ(after.st_size, before.st_size);
  EXPECT_TRUE(fs::is_symlink(link));
}

INSTANTIATE_TEST_SUITE_P(
    Output, OutputNotRegular,
    ::testing::Values(
        NotRegular{"NullDevice",
                   [](const std::string& path) {
                     // On Linux these numbers are those of /dev/null. The node is a separate one
                     // in the test's folder, so a program that replaced it would not touch the
                     // real device.
                     return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
                   },
                   "Not a regular file"},
        NotRegular{"NamedPipe",
                   [](const std::string& path) { return ::mkfifo(path.c_str(), 0666) == 0; },
                   "Not a regular file"},
        NotRegular{"Folder", [](const std::string& path) { return fs::create_directory(path); },
                   "Is a directory"}),
    [](const ::testing::TestParamInfo<NotRegular>& info) { return info.param.name; });

TEST_F(Writing, ADashOrTheProgramsOwnStandardOutputTakesTheBytes) {
  const std::string picture = ClassicPicture();
  const CliRun plain = Call({"make", "-"}, {}, picture);
  ASSERT_EQ(plain.status, kExitOk);
  // Four bytes for the board, one for the count and four for the target make 9; the classic
  // layout's 9 blocks add 4 each, 45 in all.
  ASSERT_EQ(plain.out.size(), 9u + 4 * 9);
  // On Linux the two paths lead to the process's own descriptor 1. They are no regular files, yet
  // must be accepted where other such outputs are refused.
  for (const char* output : {"-", "/dev/stdout", "/proc/self/fd/1"}) {
    SCOPED_TRACE(output);
    const CliRun run = Call({"make", "-o", output, "-"}, {}, picture);
    EXPECT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(run.out, plain.out);
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(Writing, AnOutputOfTheLongestLegalNameIsWrittenAndReadBack) {
  const fs::path folder = Folder();
  // 251 letters and the four of the extension make 255 bytes, the most a Linux file name may have.
  // A temporary file named by adding to the output's name would be too long here.
  const std::string output = (folder / (std::string(255 - 4, 'n') + ".tln")).string();
  for (const Writer& writer : Writers(folder)) {
    SCOPED_TRACE(writer.what);
    fs::remove(output);
    // The first run creates the file and the second replaces it, since both must work with a name
    // of this length.
    for (int time = 0; time < 2; ++time) {
      const CliRun run = writer.run(output);
      EXPECT_EQ(run.status, kExitOk) << run.err;
    }
    EXPECT_EQ(Call({"show", output}).status, kExitOk);
  }
  // Only small.tln and the output remain, so no temporary file was left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
}

TEST_F(Writing, AFileSizeLimitFailsTheWriteAndKeepsTheOldFile) {
  const fs::path folder = Folder();
  const std::string output = LayoutPaddedTo(folder / "old.tln", 9);
  for (const Writer& writer : Writers(folder)) {
    SCOPED_TRACE(writer.what);
    CliRun run{};
    {
      // Both results are larger than 20 bytes: make writes 45, and the small layout with its 3
      // blocks takes 9 + 12 = 21. The limit is set after small.tln has been written and ends with
      // the block.
      const testing::FileSizeLimit limit(20);
      run = writer.run(output);
    }
    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_EQ(run.err, "trellan-cli: " + output + ": File too large\n");
    // Still the 9 bytes of before: a failed write may neither empty the old file nor leave part of
    // the new one in it.
    EXPECT_EQ(fs::file_size(output), 9u);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
}

TEST_F(Writing, AnOutputTheUserMayNotWriteIsRefusedThoughTheFolderIsTheirs) {
  const fs::path folder = Folder();
  const std::string output = LayoutPaddedTo(folder / "read_only.tln", 9);
  // Replacing a file by renaming needs rights to the folder alone, and this folder grants them to
  // everyone. The refusal must therefore come from the file's own rights.
  fs::permissions(output, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  for (const Writer& writer : Writers(folder)) {
    SCOPED_TRACE(writer.what);
    CliRun run{};
    {
      testing::AsOrdinaryUser user;
      if (!user.Holds()) GTEST_SKIP() << "cannot give up root's rights";
      run = writer.run(output);
    }
    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_EQ(run.err, "trellan-cli: " + output + ": Permission denied\n");
    EXPECT_EQ(fs::file_size(output), 9u);
  }
}

TEST_F(Writing, SomeoneElsesFileKeepsItsOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a second user and a shared group needs root";
  // Numbers no account on a test machine uses: A owns the file, B shares A's group.
  constexpr uid_t kOwner = 61001;
  constexpr uid_t kSaver = 61002;
  constexpr gid_t kShared = 61000;
  const fs::path folder = Folder();
  const std::string output = LayoutPaddedTo(folder / "theirs.tln", 9);
  // The file belongs to a user other than the one who saves, and 0660 lets that one write only
  // through the shared group.
  ASSERT_EQ(::chown(output.c_str(), kOwner, kShared), 0);
  ASSERT_EQ(::chmod(output.c_str(), 0660), 0);
  for (const Writer& writer : Writers(folder)) {
    SCOPED_TRACE(writer.what);
    CliRun run{};
    {
      // The saver's main group is its own and the shared one is only supplementary. A file created
      // anew would thus belong to 61002 in both owner and group, which the checks below would
      // catch.
      testing::AsUser user(kSaver, kSaver, {kShared});
      ASSERT_TRUE(user.Switched());
      run = writer.run(output);
    }
    EXPECT_EQ(run.status, kExitOk) << run.err;
    const struct stat after = LinkStatus(output);
    EXPECT_EQ(after.st_uid, kOwner);
    EXPECT_EQ(after.st_gid, kShared);
    // The mask drops the file type and keeps the permission bits with the special ones.
    EXPECT_EQ(after.st_mode & 07777, 0660u);
    EXPECT_GT(after.st_size, 9);
  }
}

// Exactly the limit is still accepted, while one byte more is refused above. The zeros after the
// ninth block are ignored, so the picture equals that of the unpadded sample.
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
  // The cap counts from what is held when the object is made, so it should be created right before
  // the call it guards.
  MemoryCap() { testing::FailAbove(testing::HeldBytes() + (std::size_t{1} << 20)); }
  ~MemoryCap() { testing::NoLimit(); }
};

TEST_F(FileErrors, MemoryHeldWhileReadingDoesNotGrowWithTheInput) {
  const fs::path folder = Folder();
  for (const std::string& path : {std::string("/dev/zero"), std::string("/dev/urandom"),
                                  LayoutPaddedTo(folder / "big.tln", std::size_t{1} << 24)}) {
    SCOPED_TRACE(path);
    // Taken after the path list is built, so the 16 MiB used to write the big file count neither
    // as held nor, after the reset, as the peak.
    const std::size_t before = testing::HeldBytes();
    testing::ResetPeak();
    // Declared outside the block, so the result outlives the cap and the checks run without it.
    CliRun run{};
    {
      const MemoryCap cap;
      run = Call({"show", path});
    }
    EXPECT_EQ(run.status, kExitUsage);
    // The bound depends on the read limit and not on the input: a file of 16 MiB and two devices
    // without an end must all stay below four times that limit.
    EXPECT_LT(testing::PeakBytes() - before, 4 * kPuzzleFileReadLimit);
  }
}

}  // namespace
}  // namespace trellan::cli
