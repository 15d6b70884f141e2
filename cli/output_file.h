// Where trellan-cli writes a layout it makes or finds: a file, or its standard output.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string>

namespace trellan::cli {

// Writes `bytes` to the output named `name`: "-", and any name of the program's own standard
// output (/dev/stdout, /proc/self/fd/1, a pipe or a terminal as much as a file), take them on
// `out`, which stands for that output; any other name is replaced as a whole by the atomic
// writer, which refuses what is no regular file. Returns kExitOk, or kExitUsage after the error
// on `err` as "trellan-cli: NAME: reason".
int WriteOutput(const std::string& name, std::span<const std::uint8_t> bytes, std::ostream& out,
                std::ostream& err);

}  // namespace trellan::cli
