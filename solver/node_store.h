// NodeStore: the quick solver's nodes, each a key (or its rank) and a parent by node index,
// with a lookup that tells whether a key is stored.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "solver/key_hash.h"
#include "solver/numbered_lookup.h"
#include "solver/rank_lookup.h"

namespace trellan {

// Nodes are numbered in the order they are added and never move or leave, so a parent is a
// node index. The lookup starts as an open-addressed table of node indices, at most 5/8 full,
// each slot with a few bits of the key's hash so that a probe seldom reads a key that is not
// the one looked for. It grows by half, not twofold, so that it holds 1.6 to 2.4 4-byte slots
// per node, not up to 3.2, beside the key and the parent; fuller, the probes grow long. Growing
// rebuilds the table from the keys, so the old table is gone before the new one is made.
//
// A search that has grown to a fair share of its rank space (see RankLookup) turns to the
// numbered lookup instead, one bit per rank: at a growth, when it holds a sixteenth of the
// ranks and the bitmap and the numbering's tables take no more bytes than the grown table
// would. A lookup there reads one bit, in a table no larger, where the hash lookup reads a slot
// and most often the key it names; from then on the store holds no more lookup bytes however
// far it grows, and each node stored after the turn is held by its rank, 4 bytes, not by its
// key. Ranking takes more instructions than hashing, so a search that holds fewer of its
// positions, which most often ends soon, keeps hashing. Either way the store answers the same.
template <typename Key>
class NodeStore {
 public:
  static constexpr std::uint32_t kNone = ~std::uint32_t{0};
  // REQUIRES: every key added below bit `key_bits`. With `code`, a store may turn to the
  // numbered lookup of the positions of `start`'s pieces as `when` says; then every key added
  // is one of those positions, made by `code`. Both outlive the store.
  explicit NodeStore(int key_bits, const PositionCode<Key>* code = nullptr,
                     const state* start = nullptr, NumberedLookup when = NumberedLookup::kNever)
      : keys_(key_bits), code_(code), start_(start), when_(code != nullptr ? when : kNever) {
    MakeSlots(kFirstSlots);
    if (when_ == NumberedLookup::kAtOnce) TurnNumbered(kMostRanksAtOnce, kMostRanksAtOnce / 8);
  }

  // Where the lookup of `key` goes, for Add: its hash, or its rank once the store is numbered;
  // the memory that lookup reads starts loading. `near` is a key stored, one move from `key`
  // as a successor's parent is, or `key` itself. A store that must turn numbered or grow does
  // so at the first Locate after the Add that filled it, or at Settle: keys located together
  // before any of them is added keep their places.
  [[gnu::always_inline]] std::uint64_t Locate(Key key, Key near) {
    Settle();
    if (numbered_) {
      const std::uint64_t rank = numbered_->RankNear(near, key);
      numbered_->Prefetch(rank);
      return rank;
    }
    const std::uint64_t hash = Hash(key);
    __builtin_prefetch(slots_.get() + Home(hash));
    return hash;
  }

  // Adds `key`, located at `place` by the last Locate calls, with `parent` unless it is stored
  // already. Returns its node index when added, kNone when it was there. Throws
  // std::bad_alloc beyond 2^27 nodes. Most keys a search looks up are there already, so only
  // that way is made inline.
  [[gnu::always_inline]] std::uint32_t Add(Key key, std::uint64_t place, std::uint32_t parent) {
    if (numbered_) return numbered_->InsertRank(place) ? AppendRanked(place, parent) : kNone;
    const std::uint32_t tag = static_cast<std::uint32_t>(place) & kTagMask;
    std::size_t i = Home(place);
    for (; slots_[i] != kEmpty; i = Next(i)) {
      if ((slots_[i] & kTagMask) == tag && keys_[NodeAt(i)] == key) return kNone;
    }
    return Insert(key, place, parent, i);
  }

  // Whether `key` is one of the first `count` nodes. Once numbered, the cost grows with the
  // nodes from `count` on: it is meant for the few one expansion added.
  bool StoredBefore(Key key, std::size_t count) const {
    if (!numbered_) return Find(key) < count;
    if (!numbered_->Contains(key)) return false;
    for (std::size_t node = count; node < Size(); ++node) {
      if (KeyOf(static_cast<std::uint32_t>(node)) == key) return false;
    }
    return true;
  }

  // The key of a node stored before the store turned numbered.
  Key HashedKeyOf(std::uint32_t node) const { return keys_[node]; }
  Key KeyOf(std::uint32_t node) const {
    if (node < keys_.size()) return keys_[node];
    return numbered_->KeyOf(ranks_[node - keys_.size()]);
  }
  std::uint32_t ParentOf(std::uint32_t node) const { return parents_[node]; }
  std::size_t Size() const { return parents_.size(); }
  // Whether the store has turned to the numbered lookup.
  bool Numbered() const { return numbered_.has_value(); }
  // Turns numbered or grows when the hash lookup is full, as the next Locate would: a search
  // that settles the store after each expansion knows that no node before it turns numbered
  // is stored by rank.
  void Settle() {
    if (turn_due_) TurnOrGrow();
  }

 private:
  static constexpr NumberedLookup kNever = NumberedLookup::kNever;
  static constexpr int kTagBits = 5;
  static constexpr std::uint32_t kTagMask = (1u << kTagBits) - 1;
  // Node indices are stored one more than themselves above the tag, so 0 is free as empty.
  static constexpr std::uint32_t kEmpty = 0;
  static constexpr std::size_t kMaxNodes = std::size_t{1} << (32 - kTagBits);
  static constexpr std::size_t kFirstSlots = 64;
  // Below this many nodes a search is over too soon for the numbering's tables to pay.
  static constexpr std::size_t kFirstNumbered = std::size_t{1} << 15;
  // The most ranks per node stored with which a store turns numbered where it pays.
  static constexpr std::uint64_t kRanksPerNode = 16;
  // The most ranks a store made to turn at once takes: a bitmap of 8 MiB.
  static constexpr std::uint64_t kMostRanksAtOnce = std::uint64_t{1} << 26;
  // Ranks are held in 32 bits.
  static_assert(kMaxNodes * kRanksPerNode <= std::uint64_t{1} << 32 &&
                kMostRanksAtOnce <= std::uint64_t{1} << 32);

  static std::uint32_t Slot(std::uint32_t node, std::uint32_t tag) {
    return (node + 1) << kTagBits | tag;
  }
  std::uint32_t NodeAt(std::size_t slot) const { return (slots_[slot] >> kTagBits) - 1; }

  // The slot where the probe run of a key with `hash` starts: the product's top bits scaled to
  // the table, which need not be a power of two.
  std::size_t Home(std::uint64_t hash) const {
    return static_cast<std::size_t>((static_cast<unsigned __int128>(hash) * slot_count_) >> 64);
  }
  std::size_t Next(std::size_t slot) const { return slot + 1 == slot_count_ ? 0 : slot + 1; }

  // The top bits of KeyHash pick the slot; its high bits folded into the low ones make the tag.
  static std::uint64_t Hash(Key key) {
    const std::uint64_t h = KeyHash(key);
    return h ^ (h >> 40);
  }

  // The node of `key` in the hash lookup, or kNone when it is not stored.
  std::uint32_t Find(Key key) const {
    const std::uint64_t hash = Hash(key);
    const std::uint32_t tag = static_cast<std::uint32_t>(hash) & kTagMask;
    for (std::size_t i = Home(hash); slots_[i] != kEmpty; i = Next(i)) {
      if ((slots_[i] & kTagMask) == tag && keys_[NodeAt(i)] == key) return NodeAt(i);
    }
    return kNone;
  }

  // Adds the node of `key`, which is not stored, at the empty slot `free` that ends its probe
  // run, or in a table grown first. A store that may turn numbered waits for the next Locate or
  // Settle to turn or grow: keys located before then hold hashes. It holds at least 2^15 nodes
  // and a table a third empty, room for the successors of an expansion.
  [[gnu::noinline]] std::uint32_t Insert(Key key, std::uint64_t hash, std::uint32_t parent,
                                         std::size_t free) {
    if (!turn_due_ && 8 * (keys_.size() + 1) > 5 * slot_count_) {
      if (when_ == NumberedLookup::kWherePays && keys_.size() >= kFirstNumbered) {
        turn_due_ = true;
      } else {
        Grow(slot_count_ + slot_count_ / 2);
        free = EmptySlot(hash);
      }
    }
    slots_[free] =
        Slot(static_cast<std::uint32_t>(keys_.size()), static_cast<std::uint32_t>(hash) & kTagMask);
    return Append(key, parent);
  }

  // Stores a new node, by its key before the store turns numbered, by its rank after: half
  // the bytes of most keys, and a node's key is seldom read again.
  std::uint32_t Append(Key key, std::uint32_t parent) {
    const std::uint32_t node = AppendParent(parent);
    keys_.push_back(key);
    return node;
  }
  [[gnu::noinline]] std::uint32_t AppendRanked(std::uint64_t rank, std::uint32_t parent) {
    const std::uint32_t node = AppendParent(parent);
    ranks_.push_back(static_cast<std::uint32_t>(rank));
    return node;
  }
  std::uint32_t AppendParent(std::uint32_t parent) {
    if (parents_.size() + 2 >= kMaxNodes) throw std::bad_alloc();
    const auto node = static_cast<std::uint32_t>(parents_.size());
    parents_.push_back(parent);
    return node;
  }

  // Turns numbered where it pays, or else grows the hash lookup by half.
  [[gnu::noinline]] void TurnOrGrow() {
    turn_due_ = false;
    const std::size_t grown = slot_count_ + slot_count_ / 2;
    if (!TurnNumbered(keys_.size() * kRanksPerNode, grown * sizeof(std::uint32_t))) Grow(grown);
  }

  // Turns to the numbered lookup when it has at most `max_ranks` ranks and takes at most
  // `bytes`, the stored keys marked in it; the hash lookup is gone first. Turning at once is
  // tried only once.
  [[gnu::noinline]] bool TurnNumbered(std::uint64_t max_ranks, std::uint64_t bytes) {
    if (when_ == NumberedLookup::kAtOnce) when_ = kNever;
    std::optional<RankLookup<Key>> lookup =
        RankLookup<Key>::Make(*code_, *start_, std::min(max_ranks, bytes * 8));
    if (!lookup || lookup->Bytes() > bytes) return false;
    MakeSlots(1);
    when_ = kNever;
    numbered_.emplace(std::move(*lookup));
    for (std::size_t node = 0; node < keys_.size(); ++node) numbered_->Insert(keys_[node]);
    return true;
  }

  // The first empty slot of the probe run of a key with `hash`.
  std::size_t EmptySlot(std::uint64_t hash) const {
    std::size_t i = Home(hash);
    while (slots_[i] != kEmpty) i = Next(i);
    return i;
  }

  // Replaces the slots with `count` empty ones (zero, as made), the old ones gone first.
  void MakeSlots(std::size_t count) {
    slots_.reset();
    slots_ = std::make_unique<std::uint32_t[]>(count);
    slot_count_ = count;
  }

  void Grow(std::size_t count) {
    MakeSlots(count);
    for (std::uint32_t node = 0; node < keys_.size(); ++node) {
      const std::uint64_t hash = Hash(keys_[node]);
      slots_[EmptySlot(hash)] = Slot(node, static_cast<std::uint32_t>(hash) & kTagMask);
    }
  }

  // Grows by chunks and never moves what it holds; indexing is a shift and a mask.
  template <typename T>
  class Chunked {
   public:
    T operator[](std::size_t i) const { return chunks_[i >> kShift][i & (kChunk - 1)]; }
    [[gnu::always_inline]] void push_back(T value) {
      if ((size_ & (kChunk - 1)) == 0)
        chunks_.push_back(std::make_unique_for_overwrite<T[]>(kChunk));
      chunks_.back()[size_++ & (kChunk - 1)] = value;
    }
    std::size_t size() const { return size_; }

   private:
    static constexpr int kShift = 7;
    static constexpr std::size_t kChunk = std::size_t{1} << kShift;
    std::vector<std::unique_ptr<T[]>> chunks_;
    std::size_t size_ = 0;
  };

  // The keys by node. A 128-bit key is held as parts of 64, 32 and 32 bits, the last only when
  // keys have more than 96 bits: the key is most of what a node costs, and layouts that need
  // more than 64 bits seldom need more than 96.
  class Keys {
   public:
    explicit Keys(int key_bits) : wide_(key_bits > 96) {}
    [[gnu::always_inline]] Key operator[](std::size_t i) const {
      if constexpr (sizeof(Key) == 8) {
        return low_[i];
      } else {
        Key key = Key{low_[i]} | Key{middle_[i]} << 64;
        if (wide_) key |= Key{top_[i]} << 96;
        return key;
      }
    }
    void push_back(Key key) {
      low_.push_back(static_cast<std::uint64_t>(key));
      if constexpr (sizeof(Key) > 8) {
        middle_.push_back(static_cast<std::uint32_t>(key >> 64));
        if (wide_) top_.push_back(static_cast<std::uint32_t>(key >> 96));
      }
    }
    std::size_t size() const { return low_.size(); }

   private:
    Chunked<std::uint64_t> low_;
    Chunked<std::uint32_t> middle_;
    Chunked<std::uint32_t> top_;
    bool wide_;
  };

  // The keys of the nodes stored before the store turned numbered, and the ranks of the rest.
  Keys keys_;
  Chunked<std::uint32_t> ranks_;
  Chunked<std::uint32_t> parents_;
  const PositionCode<Key>* code_;
  const state* start_;
  NumberedLookup when_;
  // The hash lookup's slots, slot_count_ of them, until the store turns numbered.
  std::unique_ptr<std::uint32_t[]> slots_;
  std::size_t slot_count_ = 0;
  // The numbered lookup, once turned to.
  std::optional<RankLookup<Key>> numbered_;
  // Whether the hash lookup is full and waits for the next Locate to turn numbered or grow.
  bool turn_due_ = false;
};

}  // namespace trellan
