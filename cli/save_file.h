// Writing a file whole or not at all, for the layouts trellan-cli makes.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace trellan::cli {

// Writes `bytes` to a temporary file beside `path`, then renames it over `path`, so that a
// failure leaves whatever was at `path` as it was. On failure returns false with the reason in
// `error`.
bool SaveFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error);

}  // namespace trellan::cli
