// OpenSet: the quick solver's open set, the nodes made but not yet expanded, in node order.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "solver/position_code.h"

namespace trellan {

// An open node with its key beside it, the move from its parent as PositionCode::StepBetween
// gives it (16 bits) and its free cells (20), all that its expansion reads. A 128-bit key is
// held in two 64-bit parts, so that an entry is aligned to 8 bytes, not 16. REQUIRES: node
// below 2^27.
template <typename Key>
class KeyedEntry {
 public:
  KeyedEntry() = default;
  KeyedEntry(Key key, std::uint32_t node, std::uint32_t step, std::uint32_t free_cells)
      : rest_(node | std::uint64_t{step} << kNodeBits |
              std::uint64_t{free_cells} << (kNodeBits + kStepBits)) {
    std::memcpy(parts_, &key, sizeof(Key));
  }
  Key key() const {
    Key key;
    std::memcpy(&key, parts_, sizeof(Key));
    return key;
  }
  std::uint32_t node() const { return static_cast<std::uint32_t>(rest_) & kNodeMask; }
  std::uint32_t step() const {
    return static_cast<std::uint32_t>(rest_ >> kNodeBits) & ((1u << kStepBits) - 1);
  }
  std::uint32_t free_cells() const {
    return static_cast<std::uint32_t>(rest_ >> (kNodeBits + kStepBits));
  }
  friend bool operator<(const KeyedEntry& a, const KeyedEntry& b) { return a.key() < b.key(); }

 private:
  static constexpr int kNodeBits = 27;
  static constexpr int kStepBits = PositionCode<Key>::kStepBits;
  static constexpr std::uint32_t kNodeMask = (1u << kNodeBits) - 1;

  std::uint64_t parts_[sizeof(Key) / 8];
  std::uint64_t rest_;
};

// Per score, a 4-ary max-heap of entries, `before(a, b)` when a's key is less than b's. Among
// equal scores the greatest position comes first, and ascending keys are ascending LessThan
// order, so the top of the heap of the highest score is the next node. Scores are small and
// never negative. An entry is a node index whose key `before` reads elsewhere, 4 bytes, or a
// KeyedEntry, 16, which spares a pop's comparisons the cache misses of reading keys node by
// node.
template <typename Entry, typename Before>
class OpenSet {
 public:
  explicit OpenSet(Before before = Before{}) : before_(before) {}

  bool Empty() const { return size_ == 0; }

  void Push(const Entry& entry, int score) {
    const auto s = static_cast<std::size_t>(score);
    if (s >= buckets_.size()) {
      // Exactly as many buckets as scores met: in a small search they are a part to count.
      buckets_.reserve(s + 1);
      buckets_.resize(s + 1);
    }
    Heap& heap = buckets_[s];
    heap.emplace_back();
    Climb(heap, heap.size() - 1, entry);
    top_ = std::max(top_, s);
    ++size_;
  }

  // REQUIRES: not empty.
  Entry Pop() {
    while (buckets_[top_].empty()) --top_;
    Heap& heap = buckets_[top_];
    const Entry first = heap.front();
    const Entry last = heap.back();
    heap.pop_back();
    --size_;
    const std::size_t n = heap.size();
    if (n < heap.capacity() / 4 && heap.capacity() > kKeptCapacity) Shrink(heap);
    if (n == 0) return first;
    // The hole left at the top goes down to a leaf along the greatest children, then the last
    // node climbs back from there: it seldom climbs far. The child is picked without a branch,
    // which the heap's data could not predict, and four children a node halve the levels that a
    // pop goes through.
    std::size_t hole = 0;
    std::size_t child = 1;
    for (; child + kArity <= n; child = kArity * hole + 1) {
      // Whichever child is the greatest, its children start loading while they are compared.
      if (kArity * (child + kArity - 1) + 1 < n) {
        for (std::size_t c = 0; c < kArity; ++c) {
          __builtin_prefetch(heap.data() + kArity * (child + c) + 1);
        }
      }
      // Keys are distinct, so the greater of the greater of each pair is the greatest.
      const std::size_t left = child + before_(heap[child], heap[child + 1]);
      const std::size_t right = child + 2 + before_(heap[child + 2], heap[child + 3]);
      hole = left + (right - left) * before_(heap[left], heap[right]);
      heap[(hole - 1) / kArity] = heap[hole];
    }
    if (child < n) {
      std::size_t greatest = child;
      for (std::size_t c = child + 1; c < n; ++c) {
        if (before_(heap[greatest], heap[c])) greatest = c;
      }
      heap[hole] = heap[greatest];
      hole = greatest;
    }
    Climb(heap, hole, last);
    return first;
  }

  // Empties `from` into this set, which is empty, each entry made into this set's kind by
  // `make`. Both orders must be the same order of the same keys: each heap keeps its shape.
  template <typename FromEntry, typename FromBefore, typename Make>
  void TakeAll(OpenSet<FromEntry, FromBefore>& from, Make make) {
    buckets_.resize(from.buckets_.size());
    for (std::size_t s = 0; s < buckets_.size(); ++s) {
      auto& heap = from.buckets_[s];
      buckets_[s].reserve(heap.size());
      for (const FromEntry& entry : heap) buckets_[s].push_back(make(entry));
      heap = {};
    }
    top_ = from.top_;
    size_ = from.size_;
    from.size_ = 0;
  }

 private:
  template <typename, typename>
  friend class OpenSet;

  static constexpr std::size_t kArity = 4;

  // Gives each heap's entries from sizeof(T) bytes before a cache line, the root there alone:
  // the four children of a node, 64 bytes of 16-byte entries, then share one line, and a pop
  // down a large heap misses the cache once a level, not twice. Blocks come from the global
  // operator new, the start kept just before the block given.
  template <typename T>
  struct LineAllocator {
    using value_type = T;
    static constexpr std::size_t kLine = 64;
    static constexpr std::size_t kRootAt = (kLine - sizeof(T) % kLine) % kLine;
    LineAllocator() = default;
    template <typename U>
    explicit LineAllocator(const LineAllocator<U>&) {}
    T* allocate(std::size_t n) {
      auto* raw = static_cast<std::byte*>(::operator new(n * sizeof(T) + kLine + sizeof(void*)));
      const auto after = reinterpret_cast<std::uintptr_t>(raw + sizeof(void*));
      std::byte* const block = raw + sizeof(void*) + (kRootAt - after % kLine + kLine) % kLine;
      std::memcpy(block - sizeof(void*), &raw, sizeof(void*));
      return reinterpret_cast<T*>(block);
    }
    void deallocate(T* block, std::size_t) noexcept {
      void* raw;
      std::memcpy(&raw, reinterpret_cast<std::byte*>(block) - sizeof(void*), sizeof(void*));
      ::operator delete(raw);
    }
    friend bool operator==(const LineAllocator&, const LineAllocator&) { return true; }
  };
  // Entries of 4 bytes seldom straddle a line anyway, and small heaps are not worth 72 bytes.
  using Heap = std::vector<
      Entry, std::conditional_t<sizeof(Entry) >= 16, LineAllocator<Entry>, std::allocator<Entry>>>;

  // Buckets fill and drain in turn: the capacity each once needed would add up to several times
  // the most the set ever holds, so a bucket down to a quarter of its capacity is moved into
  // half as much. The order of its heap is kept.
  static constexpr std::size_t kKeptCapacity = 64;
  [[gnu::noinline]] static void Shrink(Heap& heap) {
    Heap smaller;
    smaller.reserve(2 * heap.size());
    smaller.assign(heap.begin(), heap.end());
    heap.swap(smaller);
  }

  // Puts `entry` at `hole` or above it, moving down the entries before it.
  void Climb(Heap& heap, std::size_t hole, const Entry& entry) const {
    while (hole > 0) {
      const std::size_t parent = (hole - 1) / kArity;
      if (!before_(heap[parent], entry)) break;
      heap[hole] = heap[parent];
      hole = parent;
    }
    heap[hole] = entry;
  }

  Before before_;
  std::vector<Heap> buckets_;
  std::size_t top_ = 0;
  std::size_t size_ = 0;
};

}  // namespace trellan
