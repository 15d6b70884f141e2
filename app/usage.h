// The answers of `trellan --help` and `trellan --version`, given before any window is needed.
#pragma once

#include <optional>
#include <ostream>

namespace trellan {

// When the arguments (argv without the program name) ask for the usage (--help, -h) or the
// version (--version), writes it to `out` and returns the exit status; otherwise nothing.
std::optional<int> AnswerUsageRequest(int argc, const char* const* argv, std::ostream& out);

}  // namespace trellan
