// The bounded, non-blocking reader and the atomic replacement of small files, on POSIX calls.
#include "model/small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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

// A new, empty file next to `final_name` that no one else has opened; -1 with errno set when
// none can be made.
int CreateTemporary(const std::string& final_name, std::string& temporary) {
  const std::string folder = FolderOf(final_name);
  const std::string base = final_name.substr(final_name.rfind('/') + 1);
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = folder + "/." + base + '.' + std::to_string(random() % 1000000000);
    // 0666 so that the umask decides a new file's permissions, as for any file the user makes.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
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
  std::string temporary;
  Descriptor fd(CreateTemporary(final_name, temporary));
  if (fd.Fd() < 0) {
    const int error_number = errno;
    FileError error = ErrorOf(error_number);
    // A missing folder: the name cannot be reached.
    if (error_number == ENOENT) error.problem = FileProblem::kBadPath;
    return error;
  }
  FileError error;
  // Not through a link: one that is replaced is not ours, and FinalName has followed the rest.
  struct stat existing {};
  if (::lstat(final_name.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
      ::fchmod(fd.Fd(), existing.st_mode & 07777) != 0) {
    error = ErrorOf(errno);
  }
  if (!error) error = WriteAll(fd.Fd(), bytes);
  if (!error && ::fsync(fd.Fd()) != 0) error = ErrorOf(errno);
  if (fd.Close() != 0 && !error) error = ErrorOf(errno);
  if (!error && ::rename(temporary.c_str(), final_name.c_str()) != 0) error = ErrorOf(errno);
  if (error) ::unlink(temporary.c_str());
  return error;
}

}  // namespace trellan
