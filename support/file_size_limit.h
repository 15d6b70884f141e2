// Lowers the process's file-size limit for a scope, which stops writes even for root.
#pragma once

#include <sys/resource.h>

namespace trellan::testing {

// SIGXFSZ keeps its action, by default ending the program: a writer that does not ignore it
// ends the test there instead of reporting the limit.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit lowered = saved_;
    lowered.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &saved_); }

 private:
  rlimit saved_{};
};

}  // namespace trellan::testing
