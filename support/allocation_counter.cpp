// Replaces the global operator new and delete of the program it is linked into with counting
// ones.
#include "support/allocation_counter.h"

#include <cstdlib>
#include <new>

namespace {

// Each block carries its size in a header of one maximal alignment, so delete can count it.
constexpr std::size_t kHeader = alignof(std::max_align_t);
std::size_t held = 0;
std::size_t peak = 0;
std::size_t limit = static_cast<std::size_t>(-1);

void* Allocate(std::size_t size) {
  if (size > limit || held > limit - size) throw std::bad_alloc();
  void* raw = std::malloc(size + kHeader);
  if (raw == nullptr) throw std::bad_alloc();
  *static_cast<std::size_t*>(raw) = size;
  held += size;
  if (held > peak) peak = held;
  return static_cast<char*>(raw) + kHeader;
}

void Release(void* p) {
  if (p == nullptr) return;
  void* raw = static_cast<char*>(p) - kHeader;
  held -= *static_cast<std::size_t*>(raw);
  std::free(raw);
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

namespace trellan::testing {

std::size_t HeldBytes() { return held; }
std::size_t PeakBytes() { return peak; }
void ResetPeak() { peak = held; }
void FailAbove(std::size_t bytes) { limit = bytes; }
void NoLimit() { limit = static_cast<std::size_t>(-1); }

}  // namespace trellan::testing
