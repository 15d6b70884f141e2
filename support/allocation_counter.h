// Counts the bytes a program holds through operator new: memory figures and leak checks.
#pragma once

#include <cstddef>

namespace trellan::testing {

// Bytes currently held through operator new (requested sizes, no allocator overhead).
std::size_t HeldBytes();
// The most held since the last ResetPeak.
std::size_t PeakBytes();
// Starts a new peak from what is held now.
void ResetPeak();
// From now on an allocation that would make the held bytes exceed `bytes` throws
// std::bad_alloc, as a machine out of memory would.
void FailAbove(std::size_t bytes);
// Lifts the limit of FailAbove.
void NoLimit();

}  // namespace trellan::testing
