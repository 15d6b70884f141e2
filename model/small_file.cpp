// The bounded, non-blocking reader and the atomic replacement of small files, on POSIX calls.
#include "model/small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>
#include <optional>
#include <random>

namespace trellan {

namespace {

// The kind of a failed call's errno.
FileProblem ProblemOf(int error_number) {
  switch (error_number) {
    case ENOENT:
      return FileProblem::kNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return FileProblem::kBadPath;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
    case EBUSY:
      return FileProblem::kAccessDenied;
    case EISDIR:
      return FileProblem::kNotRegular;
    case EFBIG:
      // Beyond the process's file-size limit, the same to the user as a full disk.
    case ENOSPC:
    case EDQUOT:
      return FileProblem::kDiskFull;
    case EIO:
      return FileProblem::kHardwareIo;
    default:
      return FileProblem::kOther;
  }
}

FileError ErrorOf(int error_number) {
  return {ProblemOf(error_number), std::strerror(error_number)};
}

// Closes the descriptor on every way out.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Fd() const { return fd_; }
  // Closes now and tells whether that failed, which on some file systems is the first news of
  // a failed write.
  int Close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The name a chain of links at `path` ends in (`path` itself when it is no link). A chain too
// long is left to the rename, which then fails as the system says.
std::string FinalName(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::string target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 4096) + 1, '\0');
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length < 0 || static_cast<std::size_t>(length) >= target.size()) return path;
    target.resize(static_cast<std::size_t>(length));
    path = target.front() == '/' ? target : FolderOf(path) + '/' + target;
  }
  return path;
}

// The temporary file of the save in flight, for the signal handler; null when there is none.
std::atomic<const char*> in_flight{nullptr};
// True while the temporary file is being made and may exist before `in_flight` names it.
std::atomic<bool> creating{false};

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

void RemoveTemporaryAndEnd(int signal_number) {
  // The saving thread holds these signals back while it makes the file, so a handler that runs
  // meanwhile runs in another thread, and the file is known in a moment.
  while (creating.load()) {
  }
  if (const char* temporary = in_flight.load()) ::unlink(temporary);
  // SA_RESETHAND has put back the default action, which ends the program once this returns.
  ::raise(signal_number);
}

// The signals' treatment while one save runs, put back as it was afterwards. Only a signal whose
// action is the default, ending the program, is caught: a program that handles one itself goes
// on, and so does its save.
class SaveSignals {
 public:
  SaveSignals() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &file_size_);
    struct sigaction remove {};
    remove.sa_handler = RemoveTemporaryAndEnd;
    remove.sa_flags = SA_RESETHAND;
    ::sigemptyset(&remove.sa_mask);
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
      struct sigaction current {};
      ::sigaction(kEndingSignals[i], nullptr, &current);
      caught_[i] = current.sa_handler == SIG_DFL && (current.sa_flags & SA_SIGINFO) == 0 &&
                   ::sigaction(kEndingSignals[i], &remove, nullptr) == 0;
    }
  }
  SaveSignals(const SaveSignals&) = delete;
  SaveSignals& operator=(const SaveSignals&) = delete;
  ~SaveSignals() {
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
      if (caught_[i]) ::sigaction(kEndingSignals[i], &default_action, nullptr);
    }
    in_flight.store(nullptr);
    ::sigaction(SIGXFSZ, &file_size_, nullptr);
  }

 private:
  struct sigaction file_size_ {};
  bool caught_[std::size(kEndingSignals)] = {};
};

// Removes the temporary file, which no signal then removes again.
void Discard(const std::string& temporary) {
  in_flight.store(nullptr);
  ::unlink(temporary.c_str());
}

// A new, empty file in `folder` that no one else has opened, named so that it fits whatever the
// length of the name it will replace; -1 with errno set when none can be made.
int CreateTemporary(const std::string& folder, std::string& temporary) {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  static constexpr std::size_t kRandomLength = 10;
  temporary = folder + "/.trellan-" + std::string(kRandomLength, '0');
  std::random_device seed;
  std::mt19937_64 random(seed());
  sigset_t ending;
  ::sigemptyset(&ending);
  for (const int signal_number : kEndingSignals) ::sigaddset(&ending, signal_number);
  for (int attempt = 0; attempt < 100; ++attempt) {
    for (std::size_t i = temporary.size() - kRandomLength; i < temporary.size(); ++i) {
      temporary[i] = kDigits[random() % (sizeof kDigits - 1)];
    }
    // From the file's making until the handler knows its name, an ending signal waits.
    sigset_t previous;
    ::pthread_sigmask(SIG_BLOCK, &ending, &previous);
    creating.store(true);
    // 0666 so that the umask decides a new file's permissions, as for any file the user makes.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    const int error_number = errno;
    if (fd >= 0) in_flight.store(temporary.c_str());
    creating.store(false);
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (fd >= 0 || error_number != EEXIST) {
      errno = error_number;
      return fd;
    }
  }
  return -1;
}

FileError WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return ErrorOf(errno);
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return {};
}

FileError WriteAllAt(int fd, std::span<const std::uint8_t> bytes, off_t offset) {
  while (!bytes.empty()) {
    const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), offset);
    if (written < 0) {
      if (errno == EINTR) continue;
      return ErrorOf(errno);
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
    offset += written;
  }
  return {};
}

// Writes `bytes` over the open regular file of `old_size` bytes. The part beyond the old length
// goes first and is taken back when it does not fit, so that on the usual failures (no space,
// over quota or the file-size limit) not a byte of the old file has changed.
FileError WriteInPlace(int fd, off_t old_size, std::span<const std::uint8_t> bytes) {
  const std::size_t kept = std::min(bytes.size(), static_cast<std::size_t>(old_size));
  if (bytes.size() > kept) {
    if (FileError error = WriteAllAt(fd, bytes.subspan(kept), old_size)) {
      [[maybe_unused]] const int ignored = ::ftruncate(fd, old_size);
      return error;
    }
  }
  if (FileError error = WriteAllAt(fd, bytes.first(kept), 0)) return error;
  if (bytes.size() < static_cast<std::size_t>(old_size) &&
      ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) {
    return ErrorOf(errno);
  }
  if (::fsync(fd) != 0) return ErrorOf(errno);
  return {};
}

}  // namespace

SmallFile ReadSmallFile(const std::string& path, std::size_t limit, Links links) {
  SmallFile file;
  // Without O_NONBLOCK opening a named pipe waits for a writer; O_NOCTTY keeps a terminal from
  // becoming ours.
  int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  if (links == Links::kDoNotFollow) flags |= O_NOFOLLOW;
  Descriptor fd(::open(path.c_str(), flags));
  if (fd.Fd() < 0) {
    const int error_number = errno;
    file.error = ErrorOf(error_number);
    // O_NOFOLLOW's way of saying the name is a link.
    if (links == Links::kDoNotFollow && error_number == ELOOP) {
      file.error.problem = FileProblem::kNotRegular;
    }
    return file;
  }
  struct stat info {};
  if (::fstat(fd.Fd(), &info) != 0) {
    file.error = ErrorOf(errno);
    return file;
  }
  if (S_ISDIR(info.st_mode)) {
    file.error = ErrorOf(EISDIR);
    return file;
  }
  if (!S_ISREG(info.st_mode)) {
    file.error = {FileProblem::kNotRegular, "Not a regular file"};
    return file;
  }
  const FileError too_large{FileProblem::kTooLarge, std::strerror(EFBIG)};
  if (info.st_size > 0 && static_cast<std::uintmax_t>(info.st_size) > limit) {
    file.error = too_large;
    return file;
  }
  // The size is only a hint (the file may grow, and some report none): the bytes read decide.
  file.bytes.resize(limit + 1);
  std::size_t filled = 0;
  while (filled < file.bytes.size()) {
    const ssize_t got = ::read(fd.Fd(), file.bytes.data() + filled, file.bytes.size() - filled);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      file.error = ErrorOf(errno);
      file.bytes.clear();
      return file;
    }
    filled += static_cast<std::size_t>(got);
  }
  if (filled > limit) {
    file.error = too_large;
    file.bytes.clear();
    return file;
  }
  file.bytes.resize(filled);
  return file;
}

FileError ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes, Links links) {
  const std::string final_name = links == Links::kFollow ? FinalName(path) : path;
  // Outlives `signals`, whose handler may read it until they are put back.
  std::string temporary;
  const SaveSignals signals;
  struct stat existing {};
  bool replacing = false;
  // The file being replaced, opened for writing: the one test of the right to write it that
  // knows every rule (modes, ACLs, read-only mounts), and the way to write it in place.
  std::optional<Descriptor> old_file;
  if (::lstat(final_name.c_str(), &existing) != 0) {
    if (errno != ENOENT) return ErrorOf(errno);
  } else if (S_ISDIR(existing.st_mode)) {
    return ErrorOf(EISDIR);
  } else if (S_ISLNK(existing.st_mode)) {
    // A chain that FinalName could not follow to its end.
    if (links == Links::kFollow) return ErrorOf(ELOOP);
  } else if (!S_ISREG(existing.st_mode)) {
    return {FileProblem::kNotRegular, "Not a regular file"};
  } else {
    old_file.emplace(
        ::open(final_name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (old_file->Fd() < 0) return ErrorOf(errno);
    struct stat opened {};
    if (::fstat(old_file->Fd(), &opened) != 0) return ErrorOf(errno);
    // Something else was put at the name in the meantime.
    if (!S_ISREG(opened.st_mode) || opened.st_ino != existing.st_ino ||
        opened.st_dev != existing.st_dev) {
      return {FileProblem::kNotRegular, "Not a regular file"};
    }
    existing = opened;
    replacing = true;
  }

  Descriptor fd(CreateTemporary(FolderOf(final_name), temporary));
  if (fd.Fd() < 0) {
    const int error_number = errno;
    if (replacing && (error_number == EACCES || error_number == EPERM)) {
      return WriteInPlace(old_file->Fd(), existing.st_size, bytes);
    }
    FileError error = ErrorOf(error_number);
    // A missing folder: the name cannot be reached.
    if (error_number == ENOENT) error.problem = FileProblem::kBadPath;
    return error;
  }
  FileError error;
  if (replacing) {
    struct stat made {};
    if (::fstat(fd.Fd(), &made) != 0) {
      error = ErrorOf(errno);
    } else if ((made.st_uid != existing.st_uid || made.st_gid != existing.st_gid) &&
               ::fchown(fd.Fd(), existing.st_uid, existing.st_gid) != 0) {
      // Only root gives a file away, and only a member of the group gives a file to it: the
      // old file is kept and written instead, so that its owner is never locked out.
      if (errno == EPERM) {
        fd.Close();
        Discard(temporary);
        return WriteInPlace(old_file->Fd(), existing.st_size, bytes);
      }
      error = ErrorOf(errno);
    }
    // After the owner, as a change of owner clears the set-user and set-group bits.
    if (!error && ::fchmod(fd.Fd(), existing.st_mode & 07777) != 0) error = ErrorOf(errno);
  }
  if (!error) error = WriteAll(fd.Fd(), bytes);
  if (!error && ::fsync(fd.Fd()) != 0) error = ErrorOf(errno);
  if (fd.Close() != 0 && !error) error = ErrorOf(errno);
  if (!error && ::rename(temporary.c_str(), final_name.c_str()) != 0) error = ErrorOf(errno);
  if (error) {
    Discard(temporary);
  } else {
    in_flight.store(nullptr);
  }
  return error;
}

}  // namespace trellan
