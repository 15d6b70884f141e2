// The atomic writer of small files: which names it replaces, what the new file keeps of the old
// one, and what a failure, a file-size limit or a signal during a save leave behind.
#include "model/small_file.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/file_size_limit.h"
#include "support/ordinary_user.h"

namespace trellan {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Saves small files with ReplaceFile in a folder made for each test, then looks at the content,
// the inode and the folder's list of names. The inode tells a file written in place from a new one
// renamed over it, and the list shows any temporary file left behind. Tests that need other users
// start as root and act as a user only inside an inner scope around the save, so that the setup
// and most checks keep root's rights. The signal test saves in a child process, which the signal
// can end without ending the test program.
const Bytes kOld = {4, 5, 2, 5, 0, 1, 2, 2, 3};
// Four bytes longer than kOld, so that a size limit can be set which the old content fits and the
// new does not.
const Bytes kNew = {4, 5, 2, 5, 1, 1, 2, 2, 3, 5, 5, 1, 1};

// A file that cannot be opened gives no bytes, so comparing with kOld or kNew also checks that the
// caller may read it.
Bytes ReadAll(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Truncates and rewrites an existing file under the same inode. The stream is a temporary, closed
// at the end of the statement, so the bytes have been handed to the system on return.
void WriteAll(const fs::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Uses lstat, so a symbolic link is described itself and not what it points to. A failed call
// fails the test but still returns, with the fields zero.
struct stat LinkStatus(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info;
}

// The names in `folder`, hidden ones included, sorted.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // The directory iterator gives names in no set order, and the tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

class SmallFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo& test = *::testing::UnitTest::GetInstance()->current_test_info();
    // The process number keeps two runs at the same time out of each other's folder.
    std::string name = std::string("trellan_") + test.test_suite_name() + "." + test.name() + "." +
                       std::to_string(::getpid());
    // Parameterized suites and tests have slashes in their names, which would otherwise make
    // nested folders.
    std::replace(name.begin(), name.end(), '/', '_');
    folder_ = fs::path(::testing::TempDir()) / name;
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // Other users of a test must be able to reach what it makes.
    fs::permissions(folder_, fs::perms::all);
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path folder_;
};

TEST_F(SmallFileTest, ANameOfTheLongestLegalLengthIsMadeAndReplaced) {
  // 251 letters and the four of ".tln" make 255 bytes, the usual limit for one name. A temporary
  // name formed by adding to this one would be too long to create.
  const fs::path path = folder_ / (std::string(255 - 4, 'n') + ".tln");
  // The first call makes the file and the second replaces it, so both paths meet the long name.
  ASSERT_FALSE(ReplaceFile(path, kOld, Links::kFollow));
  ASSERT_FALSE(ReplaceFile(path, kNew, Links::kFollow));
  EXPECT_EQ(ReadAll(path), kNew);
  EXPECT_EQ(Names(folder_), std::vector<std::string>({path.filename().string()}));
}

// One kind of thing that a save must refuse. The name becomes part of the test's name, so it must
// be unique and hold only letters, digits or underscores.
struct NotRegular {
  const char* name;
  const char* what;
  // Makes the thing at `path`; false when it cannot be made here.
  std::function<bool(const fs::path& path)> make;
  // The exact text expected in the error; a folder has a different one from the other kinds.
  const char* reason;
};

class NotRegularTargets : public SmallFileTest, public ::testing::WithParamInterface<NotRegular> {};

TEST_P(NotRegularTargets, AreRefusedAndLeftAsTheyWereDirectlyAndThroughALink) {
  const NotRegular& target = GetParam();
  const fs::path node = folder_ / "node";
  if (!target.make(node)) GTEST_SKIP() << "cannot make " << target.what << " here";
  const fs::path link = folder_ / "link.tln";
  fs::create_symlink(node, link);
  const struct stat before = LinkStatus(node);

  for (const auto& [name, links] :
       {std::pair{node, Links::kFollow}, {node, Links::kDoNotFollow}, {link, Links::kFollow}}) {
    SCOPED_TRACE(name.filename().string() + (links == Links::kFollow ? " followed" : " as it is"));
    const FileError error = ReplaceFile(name, kNew, links);
    EXPECT_EQ(error.problem, FileProblem::kNotRegular);
    EXPECT_EQ(error.reason, target.reason);
  }
  const struct stat after = LinkStatus(node);
  // An unchanged inode shows that nothing was renamed over the node; the mode also holds its type,
  // and st_rdev the device numbers.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_rdev, before.st_rdev);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Names(folder_), std::vector<std::string>({"link.tln", "node"}));
}

INSTANTIATE_TEST_SUITE_P(
    Writer, NotRegularTargets,
    ::testing::Values(
        NotRegular{"Device", "a character device (the null device's numbers)",
                   [](const fs::path& path) {
                     // Making a device node needs privilege, so for an ordinary user this is false
                     // and the test is skipped.
                     return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
                   },
                   "Not a regular file"},
        NotRegular{"Pipe", "a named pipe",
                   [](const fs::path& path) { return ::mkfifo(path.c_str(), 0666) == 0; },
                   "Not a regular file"},
        NotRegular{"Socket", "a socket",
                   [](const fs::path& path) {
                     const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                     sockaddr_un address{};
                     address.sun_family = AF_UNIX;
                     if (path.string().size() >= sizeof address.sun_path) return false;
                     // The path is shorter than sun_path and the address starts zeroed, so a
                     // terminating zero follows the copy.
                     std::copy_n(path.c_str(), path.string().size(), address.sun_path);
                     // Binding creates the socket's name in the file system, and that name stays
                     // after the descriptor is closed.
                     const bool bound =
                         ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
                     ::close(fd);
                     return bound;
                   },
                   "Not a regular file"},
        NotRegular{"Folder", "a folder",
                   [](const fs::path& path) { return fs::create_directory(path); },
                   "Is a directory"}),
    [](const ::testing::TestParamInfo<NotRegular>& info) { return info.param.name; });

// Two users, A and B, who share the group G; B's own group is B's number. Numbers no account
// on a test machine uses, made up by the test.
constexpr uid_t kUserA = 61001;
constexpr uid_t kUserB = 61002;
constexpr gid_t kGroupG = 61000;

struct Ownership {
  const char* name;
  const char* what;
  // The saver: -1 for root.
  int saver;
  // The folder's owner, group and mode, then the file's.
  uid_t folder_owner;
  gid_t folder_group;
  mode_t folder_mode;
  uid_t file_owner;
  gid_t file_group;
  mode_t file_mode;
  // The same file written in place, or a new one renamed over it.
  bool in_place;
};

class OwnershipKept : public SmallFileTest, public ::testing::WithParamInterface<Ownership> {};

// Root sets up the owners and modes, the row's saver does the save, and root then compares the
// result with the row.
TEST_P(OwnershipKept, TheSavedFileKeepsItsOwnerGroupAndModeAndItsOwnerCanReadIt) {
  const Ownership& row = GetParam();
  SCOPED_TRACE(row.what);
  if (::geteuid() != 0) GTEST_SKIP() << "making two users and a shared group needs root";
  const fs::path shared = folder_ / "shared";
  fs::create_directory(shared);
  const fs::path path = shared / "game.tln";
  WriteAll(path, kOld);
  ASSERT_EQ(::chown(path.c_str(), row.file_owner, row.file_group), 0);
  ASSERT_EQ(::chmod(path.c_str(), row.file_mode), 0);
  ASSERT_EQ(::chown(shared.c_str(), row.folder_owner, row.folder_group), 0);
  ASSERT_EQ(::chmod(shared.c_str(), row.folder_mode), 0);
  const ino_t old_inode = LinkStatus(path).st_ino;

  FileError error;
  {
    std::optional<testing::AsUser> user;
    if (row.saver >= 0) {
      // The saver's own group has the user's number; G is added as a further group, which is what
      // lets B write A's 0660 file.
      user.emplace(static_cast<uid_t>(row.saver), static_cast<gid_t>(row.saver),
                   std::vector<gid_t>{kGroupG});
      if (!user->Switched()) GTEST_SKIP() << "cannot act as user " << row.saver;
    }
    error = ReplaceFile(path, kNew, Links::kFollow);
  }
  ASSERT_FALSE(error) << error.reason;
  EXPECT_EQ(ReadAll(path), kNew);
  const struct stat after = LinkStatus(path);
  EXPECT_EQ(after.st_uid, row.file_owner);
  EXPECT_EQ(after.st_gid, row.file_group);
  // The mask drops the file type and keeps the permission, set-id and sticky bits.
  EXPECT_EQ(after.st_mode & 07777, row.file_mode);
  // A replacement exists beside the old file until the rename, so the two cannot share an inode
  // number.
  EXPECT_EQ(after.st_ino == old_inode, row.in_place);
  EXPECT_EQ(Names(shared), std::vector<std::string>({"game.tln"}));

  // Root can read a file whatever its mode, so this last read is done as the owner.
  testing::AsUser owner(row.file_owner, row.file_owner);
  ASSERT_TRUE(owner.Holds());
  EXPECT_EQ(ReadAll(path), kNew);
}

// An ordinary user cannot give a file away. A new file made by B would belong to B, so keeping A
// as owner means writing in place, even where B may create files in the folder. A may give its own
// new file to group G, being a member, and root may set any owner, so those two rows expect a
// replacement.
INSTANTIATE_TEST_SUITE_P(
    Writer, OwnershipKept,
    ::testing::Values(
        Ownership{"OthersFileInSharedFolder",
                  "B saves A's group file in their shared folder: written in place",
                  static_cast<int>(kUserB), kUserA, kGroupG, 0770, kUserA, kGroupG, 0660, true},
        Ownership{"OthersFileInOwnersFolder",
                  "B saves A's group file in a folder only A may write: written in place",
                  static_cast<int>(kUserB), kUserA, kGroupG, 0755, kUserA, kGroupG, 0660, true},
        Ownership{"OwnFileOfOwnGroup",
                  "A saves A's own file of the group A is in: replaced, group kept",
                  static_cast<int>(kUserA), kUserA, kUserA, 0755, kUserA, kGroupG, 0640, false},
        Ownership{"RootSavesUsersFile", "root saves A's private file: replaced, owner kept", -1,
                  kUserA, kUserA, 0755, kUserA, kUserA, 0640, false}),
    [](const ::testing::TestParamInfo<Ownership>& info) { return info.param.name; });

// Renaming over a file needs write permission on the folder only, which A has here. The refusal
// must therefore come from the file's own permissions.
TEST_F(SmallFileTest, AFileTheSaverMayNotWriteIsRefusedThoughTheFolderIsTheirs) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a user of the test's own needs root";
  const fs::path path = folder_ / "game.tln";
  WriteAll(path, kOld);
  ASSERT_EQ(::chown(folder_.c_str(), kUserA, kUserA), 0);
  // In the first case A owns the file but its mode lets nobody write; in the second it is B's, and
  // A, as neither owner nor group member, may only read it.
  for (const auto& [owner, mode] : {std::pair{kUserA, mode_t{0444}}, {kUserB, mode_t{0644}}}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(::chown(path.c_str(), owner, owner), 0);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    const ino_t inode = LinkStatus(path).st_ino;
    FileError error;
    {
      testing::AsUser user(kUserA, kUserA);
      ASSERT_TRUE(user.Switched());
      error = ReplaceFile(path, kNew, Links::kFollow);
    }
    EXPECT_EQ(error.problem, FileProblem::kAccessDenied);
    EXPECT_EQ(error.reason, "Permission denied");
    EXPECT_EQ(ReadAll(path), kOld);
    EXPECT_EQ(LinkStatus(path).st_ino, inode);
    EXPECT_EQ(LinkStatus(path).st_mode & 07777, mode);
    EXPECT_EQ(Names(folder_), std::vector<std::string>({"game.tln"}));
  }
}

TEST_F(SmallFileTest, AFileSizeLimitIsAFullDiskForBothWaysOfWriting) {
  const fs::path path = folder_ / "game.tln";
  WriteAll(path, kOld);
  const bool as_root = ::geteuid() == 0;
  if (as_root) {
    // A file of someone else's, which is written in place.
    ASSERT_EQ(::chown(path.c_str(), kUserA, kGroupG), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0660), 0);
  }
  // The replaced round runs first, so without root it is still checked before the second round is
  // skipped.
  for (const bool in_place : {false, true}) {
    if (in_place && !as_root) GTEST_SKIP() << "writing in place needs a second user";
    SCOPED_TRACE(in_place ? "in place" : "replaced");
    FileError error;
    {
      std::optional<testing::AsUser> user;
      if (in_place) user.emplace(kUserB, kUserB, std::vector<gid_t>{kGroupG});
      // The limit is 9 + 1 = 10 bytes: the old 9 fit and the new 13 do not. A write in place can
      // thus fail partway, and the old bytes must still be there afterwards.
      const testing::FileSizeLimit limit(kOld.size() + 1);
      error = ReplaceFile(path, kNew, Links::kFollow);
    }
    EXPECT_EQ(error.problem, FileProblem::kDiskFull);
    // This is the system's text for a file over the size limit, although the problem is classed as
    // a full disk.
    EXPECT_EQ(error.reason, "File too large");
    EXPECT_EQ(ReadAll(path), kOld);
    EXPECT_EQ(Names(folder_), std::vector<std::string>({"game.tln"}));
  }
}

class EndingSignal : public SmallFileTest, public ::testing::WithParamInterface<int> {};

TEST_P(EndingSignal, DuringASaveRemovesTheTemporaryFileAndEndsTheProgram) {
  const int signal_number = GetParam();
  const fs::path path = folder_ / "game.tln";
  WriteAll(path, kOld);
  // The watch is set before the fork, so the child's first creation cannot be missed, and after
  // game.tln was written, so that file's own creation is not reported.
  const int watch = ::inotify_init1(IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, folder_.c_str(), IN_CREATE), 0);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child must leave through _exit and never return into the test framework, or it would run
  // the remaining tests a second time.
  if (child == 0) {
    // So many bytes that the save is still writing when the signal comes.
    const Bytes big(std::size_t{64} << 20, 7);
    ReplaceFile(path, big, Links::kFollow);
    ::_exit(0);
  }
  // The temporary file's creation is the save under way.
  alignas(inotify_event) char event[sizeof(inotify_event) + 256];
  // Blocks until a name is created in the folder. The 256 extra bytes hold the longest name, 255,
  // and its terminating zero.
  ASSERT_GT(::read(watch, event, sizeof event), 0);
  ::kill(child, signal_number);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::close(watch);
  // A child that finished its save would have exited with 0, and the checks below would then say
  // nothing about an interrupted one.
  ASSERT_TRUE(WIFSIGNALED(status)) << "the save ended before the signal came";
  // The child must die of the signal itself, not exit with a code after cleaning up, so that its
  // parent can see what ended it.
  EXPECT_EQ(WTERMSIG(status), signal_number);
  EXPECT_EQ(ReadAll(path), kOld);
  EXPECT_EQ(Names(folder_), std::vector<std::string>({"game.tln"}));
}

INSTANTIATE_TEST_SUITE_P(Writer, EndingSignal, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                           // Gives the name without its prefix, such as INT for SIGINT, which is
                           // valid as part of a test name.
                           return std::string(sigabbrev_np(info.param));
                         });

}  // namespace
}  // namespace trellan
