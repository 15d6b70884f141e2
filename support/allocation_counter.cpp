// Replaces the global operator new and delete of the program it is linked into with counting
// ones.
#include "support/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Each block carries its size in a header of one maximal alignment, so delete can count it.
constexpr std::size_t kHeader = alignof(std::max_align_t);
// Searches allocate on several threads at once, so the counts are atomic; the limit is set
// only between runs.
std::atomic<std::size_t> held = 0;
std::atomic<std::size_t> peak = 0;
std::size_t limit = static_cast<std::size_t>(-1);

void* TryAllocate(std::size_t size) noexcept {
  const std::size_t before = held.load(std::memory_order_relaxed);
  if (size > limit || before > limit - size) return nullptr;
  void* raw = std::malloc(size + kHeader);
  if (raw == nullptr) return nullptr;
  *static_cast<std::size_t*>(raw) = size;
  const std::size_t now = held.fetch_add(size, std::memory_order_relaxed) + size;
  std::size_t seen = peak.load(std::memory_order_relaxed);
  while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
  }
  return static_cast<char*>(raw) + kHeader;
}

void* Allocate(std::size_t size) {
  void* p = TryAllocate(size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void Release(void* p) noexcept {
  if (p == nullptr) return;
  void* raw = static_cast<char*>(p) - kHeader;
  held.fetch_sub(*static_cast<std::size_t*>(raw), std::memory_order_relaxed);
  std::free(raw);
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
// The nothrow forms too: left to the runtime, a block they make would be freed here without
// the header this file gives every block.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return TryAllocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return TryAllocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }

namespace trellan::testing {

std::size_t HeldBytes() { return held; }
std::size_t PeakBytes() { return peak; }
void ResetPeak() { peak = held.load(); }
void FailAbove(std::size_t bytes) { limit = bytes; }
void NoLimit() { limit = static_cast<std::size_t>(-1); }

}  // namespace trellan::testing
