// OpenSet: the quick solver's open set, the nodes made but not yet expanded, in node order.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "solver/node_store.h"

namespace trellan {

// Per score, a 4-ary max-heap of node indices ordered by their keys. Among equal scores the
// greatest position comes first, and ascending keys are ascending LessThan order, so the top of
// the heap of the highest score is the next node. Scores are small and never negative. Only
// 4-byte node indices are held, whatever the width of the keys: the keys are read from the node
// store.
template <typename Key>
class OpenSet {
 public:
  // `nodes` holds every node pushed and outlives the set.
  explicit OpenSet(const NodeStore<Key>& nodes) : nodes_(nodes) {}

  bool Empty() const { return size_ == 0; }

  void Push(std::uint32_t node, int score) {
    const auto s = static_cast<std::size_t>(score);
    if (s >= buckets_.size()) {
      // Exactly as many buckets as scores met: in a small search they are a part to count.
      buckets_.reserve(s + 1);
      buckets_.resize(s + 1);
    }
    std::vector<std::uint32_t>& heap = buckets_[s];
    heap.push_back(node);
    Climb(heap, heap.size() - 1, node);
    top_ = std::max(top_, s);
    ++size_;
  }

  // REQUIRES: not empty.
  std::uint32_t Pop() {
    while (buckets_[top_].empty()) --top_;
    std::vector<std::uint32_t>& heap = buckets_[top_];
    const std::uint32_t first = heap.front();
    const std::uint32_t last = heap.back();
    heap.pop_back();
    --size_;
    const std::size_t n = heap.size();
    if (n < heap.capacity() / 4 && heap.capacity() > kKeptCapacity) Shrink(heap);
    if (n == 0) return first;
    // The hole left at the top goes down to a leaf along the greatest children, then the last
    // node climbs back from there: it seldom climbs far. The child is picked without a branch,
    // which the heap's data could not predict, and four children a node halve the levels, each
    // a key read from the node store, that a pop goes through.
    std::size_t hole = 0;
    std::size_t child = 1;
    for (; child + kArity <= n; child = kArity * hole + 1) {
      // Keys are distinct, so the greater of the greater of each pair is the greatest.
      const std::size_t left = child + Before(heap[child], heap[child + 1]);
      const std::size_t right = child + 2 + Before(heap[child + 2], heap[child + 3]);
      hole = left + (right - left) * Before(heap[left], heap[right]);
      heap[(hole - 1) / kArity] = heap[hole];
    }
    if (child < n) {
      std::size_t greatest = child;
      for (std::size_t c = child + 1; c < n; ++c) {
        if (Before(heap[greatest], heap[c])) greatest = c;
      }
      heap[hole] = heap[greatest];
      hole = greatest;
    }
    Climb(heap, hole, last);
    return first;
  }

 private:
  static constexpr std::size_t kArity = 4;

  bool Before(std::uint32_t a, std::uint32_t b) const { return nodes_.KeyOf(a) < nodes_.KeyOf(b); }

  // Buckets fill and drain in turn: the capacity each once needed would add up to several times
  // the most the set ever holds, so a bucket down to a quarter of its capacity is moved into
  // half as much. The order of its heap is kept.
  static constexpr std::size_t kKeptCapacity = 64;
  [[gnu::noinline]] static void Shrink(std::vector<std::uint32_t>& heap) {
    std::vector<std::uint32_t> smaller;
    smaller.reserve(2 * heap.size());
    smaller.assign(heap.begin(), heap.end());
    heap.swap(smaller);
  }

  // Puts `node` at `hole` or above it, moving down the nodes before it.
  void Climb(std::vector<std::uint32_t>& heap, std::size_t hole, std::uint32_t node) const {
    const Key key = nodes_.KeyOf(node);
    while (hole > 0) {
      const std::size_t parent = (hole - 1) / kArity;
      if (!(nodes_.KeyOf(heap[parent]) < key)) break;
      heap[hole] = heap[parent];
      hole = parent;
    }
    heap[hole] = node;
  }

  const NodeStore<Key>& nodes_;
  std::vector<std::vector<std::uint32_t>> buckets_;
  std::size_t top_ = 0;
  std::size_t size_ = 0;
};

}  // namespace trellan
