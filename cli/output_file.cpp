// Writing a made layout: through to standard output, or replacing a file.
#include "cli/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include "cli/cli.h"
#include "model/small_file.h"

namespace trellan::cli {

namespace {

// Whether `name` leads to the very file, pipe or terminal that standard output is: replacing it
// would put a file where the output goes (a device node, for /dev/stdout on a terminal).
bool NamesStandardOutput(const std::string& name) {
  struct stat named {};
  struct stat output {};
  return ::stat(name.c_str(), &named) == 0 && ::fstat(STDOUT_FILENO, &output) == 0 &&
         named.st_dev == output.st_dev && named.st_ino == output.st_ino;
}

}  // namespace

int WriteOutput(const std::string& name, std::span<const std::uint8_t> bytes, std::ostream& out,
                std::ostream& err) {
  if (name == "-" || NamesStandardOutput(name)) {
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (out.flush()) return kExitOk;
    err << "trellan-cli: " << (name == "-" ? std::string("standard output") : name)
        << ": cannot be written\n";
    return kExitUsage;
  }
  if (const FileError failure = ReplaceFile(name, bytes, Links::kFollow)) {
    err << "trellan-cli: " << name << ": " << failure.reason << "\n";
    return kExitUsage;
  }
  return kExitOk;
}

}  // namespace trellan::cli
