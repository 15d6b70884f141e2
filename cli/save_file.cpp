// Atomic file writes through a temporary file and rename(2).
#include "cli/save_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace trellan::cli {

// Fills a mkstemp file next to `path` and renames it into place only once every earlier step has
// succeeded. `failure` holds the first error, because the cleanup calls that follow may overwrite
// errno.
bool SaveFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error) {
  std::string temporary = path + ".XXXXXX";
  std::vector<char> name(temporary.begin(), temporary.end());
  // mkstemp needs a writable, terminated buffer, as it replaces the X's with the name it chose.
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    // Interrupted before any byte was written, so the same range is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  bool ok = written == bytes.size();
  int failure = ok ? 0 : (errno != 0 ? errno : EIO);
  // mkstemp makes the file private; a layout is an ordinary document.
  if (ok && fchmod(fd, 0644) != 0) {
    ok = false;
    failure = errno;
  }
  // The descriptor is closed on failure too, but an error here counts only if nothing failed
  // before.
  if (close(fd) != 0 && ok) {
    ok = false;
    failure = errno;
  }
  if (ok && std::rename(name.data(), path.c_str()) != 0) {
    ok = false;
    failure = errno;
  }
  if (!ok) {
    unlink(name.data());
    error = std::strerror(failure);
  }
  return ok;
}

}  // namespace trellan::cli
