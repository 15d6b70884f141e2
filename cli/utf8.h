// UTF-8 as trellan-cli meets it: in file names it prints and in pictures it reads.
#pragma once

#include <cstddef>
#include <string_view>

namespace trellan::cli {

// How many bytes the well-formed UTF-8 sequence at `at` takes; 0 when none starts there
// (a stray or cut-off byte, an overlong form, a surrogate, a code point above U+10FFFF).
// REQUIRES: at < text.size().
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at);

// The code point of the well-formed sequence of `length` bytes at `at`.
char32_t Utf8CodePoint(std::string_view text, std::size_t at, std::size_t length);

}  // namespace trellan::cli
