// Whole decimal numbers as trellan-cli reads them, in options and in the files it keeps.
#pragma once

#include <charconv>
#include <cstdint>
#include <string_view>

namespace trellan::cli {

// Reads the whole of `text` as one decimal integer in [low, high]: digits with an optional
// leading '-', nothing before or after.
inline bool ReadDecimal(std::string_view text, std::int64_t low, std::int64_t high,
                        std::int64_t& value) {
  const char* end = text.data() + text.size();
  std::int64_t read = 0;
  const auto [at, error] = std::from_chars(text.data(), end, read);
  if (text.empty() || error != std::errc() || at != end || read < low || read > high) {
    return false;
  }
  value = read;
  return true;
}

}  // namespace trellan::cli
