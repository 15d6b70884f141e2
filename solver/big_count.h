// BigCount and BigCountColumn: unsigned counts of any size, added and printed in decimal, for
// counts of move sequences that outgrow 64 bits.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace trellan {

// Adds the number of `from_width` limbs at `from` into the one of `to_width` limbs at `to`
// (64-bit limbs, least significant first); returns the carry out of its top limb.
// REQUIRES: to_width >= from_width.
inline bool AddLimbs(std::uint64_t* to, std::size_t to_width, const std::uint64_t* from,
                     std::size_t from_width) {
  bool carry = false;
  for (std::size_t i = 0; i < to_width; ++i) {
    if (i >= from_width && !carry) return false;
    const std::uint64_t add = i < from_width ? from[i] : 0;
    const std::uint64_t sum = to[i] + add;
    const bool out = sum < add;
    to[i] = sum + carry;
    carry = out || to[i] < sum;
  }
  return carry;
}

// An unsigned integer as large as it needs to be. Equal values hold equal limbs: the top one is
// never zero, and zero holds none.
class BigCount {
 public:
  BigCount() = default;
  explicit BigCount(std::uint64_t value) {
    if (value != 0) limbs_.push_back(value);
  }
  // The number whose limbs, least significant first, are `limbs` (zero limbs on top allowed).
  static BigCount FromLimbs(std::vector<std::uint64_t> limbs) {
    BigCount count;
    count.limbs_ = std::move(limbs);
    while (!count.limbs_.empty() && count.limbs_.back() == 0) count.limbs_.pop_back();
    return count;
  }

  BigCount& operator+=(const BigCount& other) {
    if (limbs_.size() < other.limbs_.size()) limbs_.resize(other.limbs_.size(), 0);
    if (AddLimbs(limbs_.data(), limbs_.size(), other.limbs_.data(), other.limbs_.size())) {
      limbs_.push_back(1);
    }
    return *this;
  }
  bool operator==(const BigCount& other) const = default;

  // In decimal, every digit, without leading zeros ("0" for zero).
  std::string ToString() const {
    constexpr std::uint64_t kChunk = 10'000'000'000'000'000'000u;  // 10^19, the most below 2^64
    std::vector<std::uint64_t> rest = limbs_;
    std::vector<std::uint64_t> chunks;  // base 10^19, least significant first
    while (!rest.empty()) {
      unsigned __int128 remainder = 0;
      for (std::size_t i = rest.size(); i-- > 0;) {
        const unsigned __int128 part = remainder << 64 | rest[i];
        rest[i] = static_cast<std::uint64_t>(part / kChunk);
        remainder = part % kChunk;
      }
      while (!rest.empty() && rest.back() == 0) rest.pop_back();
      chunks.push_back(static_cast<std::uint64_t>(remainder));
    }
    if (chunks.empty()) return "0";
    std::string text = std::to_string(chunks.back());
    for (std::size_t i = chunks.size() - 1; i-- > 0;) {
      const std::string digits = std::to_string(chunks[i]);
      text.append(19 - digits.size(), '0') += digits;
    }
    return text;
  }

 private:
  std::vector<std::uint64_t> limbs_;
};

// The counts of a list of positions in one array, each of Width() limbs: 8 bytes a count while
// every count fits in 64 bits. The column widens as a whole when a sum carries out of its top
// limb, which happens at most once for every 64 bits the largest count grows by.
class BigCountColumn {
 public:
  std::size_t Size() const { return limbs_.size() / width_; }
  std::size_t Width() const { return width_; }
  // Holds no count, at the width it had.
  void Clear() { limbs_.clear(); }

  void PushOne() {
    limbs_.push_back(1);
    limbs_.resize(limbs_.size() + width_ - 1, 0);
  }
  // Appends a copy of count `i` of `from`.
  void PushCopy(const BigCountColumn& from, std::size_t i) {
    if (from.width_ > width_) Widen(from.width_);
    const std::uint64_t* source = from.limbs_.data() + i * from.width_;
    limbs_.insert(limbs_.end(), source, source + from.width_);
    limbs_.resize(limbs_.size() + width_ - from.width_, 0);
  }
  // Adds count `i` of `from` to count `j` of this column.
  void Add(std::size_t j, const BigCountColumn& from, std::size_t i) {
    if (from.width_ > width_) Widen(from.width_);
    if (AddLimbs(limbs_.data() + j * width_, width_, from.limbs_.data() + i * from.width_,
                 from.width_)) {
      Widen(width_ + 1);
      limbs_[j * width_ + width_ - 1] = 1;
    }
  }
  BigCount Get(std::size_t i) const {
    const auto first = limbs_.begin() + static_cast<std::ptrdiff_t>(i * width_);
    return BigCount::FromLimbs({first, first + static_cast<std::ptrdiff_t>(width_)});
  }

 private:
  void Widen(std::size_t width) {
    std::vector<std::uint64_t> wider(Size() * width, 0);
    for (std::size_t i = 0; i < Size(); ++i) {
      std::copy_n(limbs_.begin() + static_cast<std::ptrdiff_t>(i * width_), width_,
                  wider.begin() + static_cast<std::ptrdiff_t>(i * width));
    }
    limbs_.swap(wider);
    width_ = width;
  }

  std::size_t width_ = 1;
  std::vector<std::uint64_t> limbs_;
};

}  // namespace trellan
