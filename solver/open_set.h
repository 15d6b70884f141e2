// OpenSet: the quick solver's open set, the nodes made but not yet expanded, in node order.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace trellan {

// Per score, a max-heap of keys. Among equal scores the greatest position comes first, and
// ascending keys are ascending LessThan order, so the top of the heap of the highest score is
// the next node. Scores are small and never negative; only keys are held.
template <typename Key>
class OpenSet {
 public:
  bool Empty() const { return size_ == 0; }
  void Push(Key key, int score) {
    const auto s = static_cast<std::size_t>(score);
    if (s >= buckets_.size()) buckets_.resize(s + 1);
    std::vector<Key>& bucket = buckets_[s];
    bucket.push_back(key);
    std::push_heap(bucket.begin(), bucket.end());
    top_ = std::max(top_, s);
    ++size_;
  }
  // REQUIRES: not empty.
  Key Pop() {
    while (buckets_[top_].empty()) --top_;
    std::vector<Key>& bucket = buckets_[top_];
    std::pop_heap(bucket.begin(), bucket.end());
    const Key key = bucket.back();
    bucket.pop_back();
    --size_;
    return key;
  }

 private:
  std::vector<std::vector<Key>> buckets_;
  std::size_t top_ = 0;
  std::size_t size_ = 0;
};

}  // namespace trellan
