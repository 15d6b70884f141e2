// KeySet: a set of position keys, open-addressed, for the duplicate checks of the searches.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "solver/key_hash.h"

namespace trellan {

// A set of keys: open addressing with linear probing, at most 5/8 full when dense (1/2 for keys
// wider than 64 bits), or 1/6 when sparse. A dense set holds its keys in few bytes; wide keys,
// whose sets are dense in every search, are held at most half full, where fewer probes go past
// their first slot. A sparse set, for a search that keeps its set small, has probes that seldom
// go past the first slot, so that where a probe ends is foreseen. Slots hold keys as Slot, a
// type that converts to and from Key and holds every key of a search (PackedKey96 for 128-bit
// keys below 2^96).
template <typename Key, typename Slot = Key>
class KeySet {
 public:
  // Removes `key`, which must be in the set. Backward-shift deletion: later keys of the probe
  // run move up into the gap, so no tombstones build up.
  void Erase(Key key) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t gap = Find(key);
    for (std::size_t i = (gap + 1) & mask; Key{slots_[i]} != kEmpty; i = (i + 1) & mask) {
      // A key may fill the gap unless its home lies cyclically in (gap, i].
      const std::size_t home = HomeOf(slots_[i]);
      if (((i - home) & mask) < ((i - gap) & mask)) continue;
      slots_[gap] = slots_[i];
      gap = i;
    }
    slots_[gap] = kEmpty;
    --size_;
  }
  KeySet() = default;
  explicit KeySet(bool dense) : dense_(dense) {}
  // A sparse set holds at most one key for this many slots.
  static constexpr std::size_t kSparseShare = 6;

  // How many more insertions fit without growing, and whether `more` do.
  std::size_t Room() const { return MostKeys(slots_.size()) - size_; }
  bool HasRoom(std::size_t more) const { return size_ + more <= MostKeys(slots_.size()); }
  // Makes room for `more` insertions.
  void Reserve(std::size_t more) {
    if (!HasRoom(more)) {
      std::size_t slots = std::max<std::size_t>(64, slots_.size());
      while (size_ + more > MostKeys(slots)) slots *= 2;
      Grow(slots);
    }
  }
  std::size_t Size() const { return size_; }
  // The number of slots, and the slot where the probe run of `key` starts; SlotCount is 0 until
  // the first Reserve. For tests that need probe runs wrapping past the last slot.
  std::size_t SlotCount() const { return slots_.size(); }
  std::size_t HomeOf(Key key) const { return KeyHash(key) >> shift_; }
  // Starts loading the slot where the probe run of `key` starts, for a later lookup.
  void Prefetch(Key key) const { __builtin_prefetch(slots_.data() + HomeOf(key)); }
  bool Contains(Key key) const { return !slots_.empty() && Key{slots_[Find(key)]} == key; }
  // Adds `key`; returns false when it was already there. REQUIRES: room reserved.
  bool Insert(Key key) {
    Inserter inserter = Inserting();
    const bool added = inserter.Insert(key);
    Take(inserter);
    return added;
  }

  // Insertions through copies of the set's fields held by the caller: a loop that also stores
  // keys elsewhere keeps them in registers, where each such store would otherwise make the
  // compiler read the fields again. The set counts what was added when given it back by Take,
  // which may come more than once; between Inserting and the last Take the set is not to be used
  // otherwise.
  class Inserter {
   public:
    // As KeySet::Prefetch and KeySet::Insert.
    void Prefetch(Key key) const { __builtin_prefetch(slots_ + (KeyHash(key) >> shift_)); }
    bool Insert(Key key) {
      const std::size_t i = FindIn(slots_, mask_, shift_, key);
      const bool added = Key{slots_[i]} == kEmpty;
      // Stored over itself when present: found or not, the caller's work takes no branch.
      slots_[i] = key;
      added_ += added;
      return added;
    }

   private:
    friend class KeySet;
    Inserter(Slot* slots, std::size_t mask, int shift)
        : slots_(slots), mask_(mask), shift_(shift) {}
    Slot* slots_;
    std::size_t mask_;
    int shift_;
    std::size_t added_ = 0;
  };
  // REQUIRES: room reserved for every insertion to be made through it.
  Inserter Inserting() { return Inserter(slots_.data(), slots_.size() - 1, shift_); }
  void Take(Inserter& done) {
    size_ += done.added_;
    done.added_ = 0;
  }

 private:
  // No key of a search has every bit a slot holds set.
  static constexpr Key kEmpty = Key{Slot(~Key{0})};

  std::size_t MostKeys(std::size_t slots) const {
    if (!dense_) return slots / kSparseShare;
    return sizeof(Key) > 8 ? slots / 2 : slots / 8 * 5;
  }

  // The slot holding `key`, or else the empty slot that ends its probe run.
  std::size_t Find(Key key) const { return FindIn(slots_.data(), slots_.size() - 1, shift_, key); }
  static std::size_t FindIn(const Slot* slots, std::size_t mask, int shift, Key key) {
    std::size_t i = KeyHash(key) >> shift;
    Key held = slots[i];
    // One branch for "found or empty": whether the key is there is not predictable, and most
    // probes end at the first slot. For 64-bit keys a minimum tells both at once; for wider
    // ones two tests for equal cost less than a minimum.
    auto goes_on = [&](Key held_key) {
      if constexpr (sizeof(Key) > 8) {
        return ((held_key ^ key) != 0) & ((held_key ^ kEmpty) != 0);
      } else {
        return std::min<Key>(held_key ^ key, held_key - kEmpty) != 0;
      }
    };
    while (goes_on(held)) {
      i = (i + 1) & mask;
      held = slots[i];
    }
    return i;
  }

  void Grow(std::size_t slots) {
    std::vector<Slot> old(slots, Slot(kEmpty));
    old.swap(slots_);
    shift_ = 64 - std::countr_zero(slots);
    size_ = 0;
    for (const Key key : old) {
      if (key != kEmpty) Insert(key);
    }
  }

  std::vector<Slot> slots_;
  bool dense_ = true;
  std::size_t size_ = 0;
  int shift_ = 64;
};

}  // namespace trellan
