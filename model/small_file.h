// Small files on disk: read one whole within a bound, never blocking, and replace one whole
// atomically. Every file either program reads or writes of its own goes through here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace trellan {

// Why a file could not be read or written, in the kinds the programs tell apart.
enum class FileProblem {
  kNone,
  kNotFound,
  // A folder on the way is missing or is no folder, or the name is too long.
  kBadPath,
  kAccessDenied,
  // A folder, named pipe, device or socket, or (when links are not followed) a symbolic link.
  kNotRegular,
  // More bytes than the reader was allowed.
  kTooLarge,
  // No space left, over quota, or over the process's file-size limit.
  kDiskFull,
  kHardwareIo,
  kOther,
};

struct FileError {
  FileProblem problem = FileProblem::kNone;
  // For people, in the system's words where it gave some: "Is a directory".
  std::string reason;

  explicit operator bool() const { return problem != FileProblem::kNone; }
};

enum class Links {
  // A symbolic link at the name stands for the file it points to.
  kFollow,
  // A symbolic link at the name is not ours: it is not read, and it is replaced, not written.
  kDoNotFollow,
};

struct SmallFile {
  std::vector<std::uint8_t> bytes;
  // Its problem is kNone when `bytes` hold the whole file.
  FileError error;
};

// Reads the whole of the regular file at `path` when it holds at most `limit` bytes. The file
// is opened without blocking and checked before any byte is read, so a named pipe or a device
// is refused at once; a file with more than `limit` bytes is refused after reading at most
// `limit` + 1 of them, so memory never depends on what lies at the path.
SmallFile ReadSmallFile(const std::string& path, std::size_t limit, Links links = Links::kFollow);

// Makes `bytes` the whole content of the regular file at `path`, or of a new file there. With
// Links::kFollow a link at `path` is followed to the file it finally names (the link stays);
// with Links::kDoNotFollow a link at `path` is itself replaced by the file.
//
// Refused, and left as they are: a folder, named pipe, device or socket at the name (kNotRegular,
// "Is a directory" or "Not a regular file"), and a file the caller may not write (kAccessDenied).
//
// The bytes go to a new file of a short name of its own in the same folder, so any legal name
// can be saved; it is synced and renamed over the name, so the old file stays whole until the
// new one is complete. The new file takes the old one's owner, group and permission bits; a new
// one gets 0666 less the umask. Where the saver may not give it the old owner or group (a file
// of someone else's that the saver may write), or may not make a file in the folder, the old
// file is written in place instead, keeping its owner, group and mode: its bytes beyond the old
// length are written first and taken back if they do not fit, so a full disk or a file-size
// limit leaves it as it was.
//
// While it runs, SIGXFSZ is ignored (a file-size limit fails the write like a full disk), and
// SIGINT, SIGTERM or SIGHUP, where they would end the program, remove the temporary file first.
// On failure nothing at the name has changed and no temporary file is left.
// REQUIRES: one call at a time in the process.
FileError ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes, Links links);

}  // namespace trellan
