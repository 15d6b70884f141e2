// SurveyPieces: a breadth-first search from every goal position at once over the ranks of a
// PositionRank, then the classes of positions linked by moves.
//
// What the survey holds per position: a 16-bit distance (kUnseen until reached) and one bit
// for the classes. The search finds layer d + 1 by sweeping the ranks for distance d, so it
// holds no queue; the classes are walked from each rank not yet marked with a small ring of
// ranks, and a class that outgrows it goes on in sweeps over two bits per rank, the positions
// to expand next and those found meanwhile. Sweeps are split into chunks of ranks that the
// threads take in turn; a position is marked with the same value whichever thread gets there,
// so every figure is the same for any number of threads.
#include "solver/survey.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <climits>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <queue>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "solver/move_enumeration.h"
#include "solver/placement_table.h"
#include "solver/position_code.h"
#include "solver/progress_report.h"

namespace trellan {

namespace {

constexpr std::uint16_t kUnseen = 0xFFFF;
// Ranks per chunk of a sweep: a multiple of 64, so that chunks never share a word of bits, and
// small enough that a report is never far.
constexpr std::uint64_t kChunk = 4096;

// Threads that run one piece of work together, the caller's thread as worker 0.
class Workers {
 public:
  // As many as the system lets start, up to `jobs`: fewer give the same results.
  explicit Workers(int jobs) {
    try {
      for (int i = 1; i < jobs; ++i) threads_.emplace_back([this, i] { Serve(i); });
    } catch (const std::system_error&) {
    }
  }
  // One thread after another: each gives back what its start took as it ends, and no two
  // threads then free memory at once.
  ~Workers() {
    for (std::size_t i = 0; i < threads_.size(); ++i) {
      {
        std::lock_guard lock(mutex_);
        ended_ = static_cast<int>(i) + 1;
      }
      wake_.notify_all();
      threads_[i].join();
    }
  }
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  int Count() const { return static_cast<int>(threads_.size()) + 1; }

  // Runs work(worker) on every worker and returns when all have finished. An exception on
  // another thread is passed on here, after all have finished.
  void Run(const std::function<void(int)>& work) {
    {
      std::lock_guard lock(mutex_);
      work_ = &work;
      busy_ = static_cast<int>(threads_.size());
      failure_ = nullptr;
      ++round_;
    }
    wake_.notify_all();
    std::exception_ptr mine;
    try {
      work(0);
    } catch (...) {
      mine = std::current_exception();
    }
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return busy_ == 0; });
    work_ = nullptr;
    if (mine) std::rethrow_exception(mine);
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  void Serve(int worker) {
    std::uint64_t seen = 0;
    for (;;) {
      const std::function<void(int)>* work = nullptr;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return worker <= ended_ || round_ != seen; });
        if (worker <= ended_) return;
        seen = round_;
        work = work_;
      }
      std::exception_ptr failure;
      try {
        (*work)(worker);
      } catch (...) {
        failure = std::current_exception();
      }
      std::lock_guard lock(mutex_);
      if (failure && !failure_) failure_ = failure;
      if (--busy_ == 0) done_.notify_one();
    }
  }

  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  const std::function<void(int)>* work_ = nullptr;
  std::uint64_t round_ = 0;
  int busy_ = 0;
  // Workers 1..ended_ are to end.
  int ended_ = 0;
  std::exception_ptr failure_;
};

// A bit per rank.
class RankBits {
 public:
  explicit RankBits(std::uint64_t ranks) : words_((ranks + 63) / 64) {}
  bool Test(std::uint64_t r) const { return (words_[r / 64] >> (r % 64) & 1) != 0; }
  // Test beside other threads setting bits.
  bool TestShared(std::uint64_t r) {
    return (std::atomic_ref(words_[r / 64]).load(std::memory_order_relaxed) >> (r % 64) & 1) != 0;
  }
  void Set(std::uint64_t r) { words_[r / 64] |= std::uint64_t{1} << (r % 64); }
  // Sets the bit; true when it was clear. Safe beside other threads doing the same.
  bool SetShared(std::uint64_t r) {
    const std::uint64_t bit = std::uint64_t{1} << (r % 64);
    return (std::atomic_ref(words_[r / 64]).fetch_or(bit, std::memory_order_relaxed) & bit) == 0;
  }
  std::uint64_t Word(std::uint64_t w) const { return words_[w]; }
  void ClearWord(std::uint64_t w) { words_[w] = 0; }
  std::uint64_t Words() const { return words_.size(); }
  std::size_t Bytes() const { return words_.capacity() * sizeof(std::uint64_t); }

 private:
  std::vector<std::uint64_t> words_;
};

template <typename Key>
class Survey {
 public:
  Survey(const PositionRank& rank, const PlacementTable& table, int jobs,
         ProgressReporter& reporter)
      : rank_(rank),
        code_(table, ContinuousMove != 0),
        keys_(rank, code_),
        reporter_(reporter),
        size_(rank.Size()),
        single_ranks_(rank.Size() / rank.Joints()),
        workers_(jobs) {
    // The memo of moves serves positions with at most two free cells of the grid, and takes its
    // room once, when first asked: here, so that the workers never allocate and memory runs
    // out, if it does, on the calling thread.
    state any;
    rank.Unrank(0, any);
    const bool memo = std::popcount(code_.FreeCells(code_.Encode(any))) <= 2;
    for (int i = 0; i < workers_.Count(); ++i) {
      walkers_.push_back(std::make_unique<Walker>(table));
      if (memo) walkers_.back()->moves.Resolve(0);
    }
    held_ =
        static_cast<std::int64_t>(rank.Bytes() + sizeof(*this) + walkers_.size() * sizeof(Walker));
  }

  SurveyOutcome Run(const SurveyOptions& options, SurveyResult& result) {
    result.positions = static_cast<std::int64_t>(size_);
    result.goal_positions = static_cast<std::int64_t>(rank_.GoalPositions());
    // With no goal there are no distances to find, but moves still link positions into classes.
    if (result.goal_positions == 0) {
      if (!Components(result)) return SurveyOutcome::kCancelled;
      result.bytes = peak_;
      return SurveyOutcome::kNoGoalPosition;
    }
    const SurveyOutcome distances = Distances(result);
    if (distances != SurveyOutcome::kDone) return distances;
    Top(options.top, result);
    if (!Components(result)) return SurveyOutcome::kCancelled;
    result.bytes = peak_;
    return SurveyOutcome::kDone;
  }

 private:
  void Hold(std::int64_t bytes) {
    held_ += bytes;
    peak_ = std::max(peak_, held_);
  }

  // Calls visit(rank) for every position one move away from the position of `r`.
  template <typename Visit>
  void Neighbours(int worker, std::uint64_t r, Visit&& visit) {
    Walker& w = *walkers_[static_cast<std::size_t>(worker)];
    // Sweeps go through the ranks in order, so the joint placement seldom changes.
    if (r - w.joint.first >= single_ranks_ || w.joint.index == ~std::uint64_t{0}) {
      keys_.Load(r / single_ranks_, w.joint);
    }
    const std::uint32_t chosen = keys_.ChosenOf(w.joint, r);
    std::uint32_t free_cells = 0;
    const Key key = keys_.KeyOf(w.joint, chosen, free_cells);
    const Key singles = code_.SingleBits();
    w.moves.template ForEachSuccessor<true>(key, free_cells, [&](Key s, int, std::uint32_t) {
      if (((s ^ key) & ~singles) == 0) {
        visit(keys_.SingleMoveRank(w.joint, chosen, key, s));
      } else {
        visit(keys_.BigMoveRank(w.joint, chosen, key, s));
      }
      return true;
    });
  }

  // Counts `n` positions handled; on worker 0 makes the report due, if any. True when the
  // survey is to stop.
  bool Handled(int worker, std::int64_t n, int depth, bool to_goal) {
    const std::int64_t total = handled_.fetch_add(n, std::memory_order_relaxed) + n;
    if (worker != 0) return stop_.load(std::memory_order_relaxed);
    if (total >= next_report_) {
      const std::int64_t due = total / PROGRESS_INTERVAL * PROGRESS_INTERVAL;
      next_report_ = due + PROGRESS_INTERVAL;
      const int count = static_cast<int>(std::min<std::int64_t>(due, INT_MAX));
      if (reporter_.Report(QuickMessage(count), {count, depth, to_goal})) {
        stop_.store(true, std::memory_order_relaxed);
      }
    }
    return stop_.load(std::memory_order_relaxed);
  }

  // Runs expand(worker, first, last) over chunks of [0, size_) on every worker. False when the
  // survey is to stop.
  template <typename Expand>
  bool Sweep(Expand&& expand) {
    std::atomic<std::uint64_t> next_chunk{0};
    const std::uint64_t chunks = (size_ + kChunk - 1) / kChunk;
    workers_.Run([&](int worker) {
      try {
        for (;;) {
          if (stop_.load(std::memory_order_relaxed)) return;
          const std::uint64_t c = next_chunk.fetch_add(1, std::memory_order_relaxed);
          if (c >= chunks) return;
          expand(worker, c * kChunk, std::min(size_, (c + 1) * kChunk));
        }
      } catch (...) {
        // The others stop at their next chunk.
        stop_.store(true, std::memory_order_relaxed);
        throw;
      }
    });
    return !stop_.load(std::memory_order_relaxed);
  }

  // The distance of every rank from the nearest goal position, layer by layer.
  SurveyOutcome Distances(SurveyResult& result) {
    distance_.assign(size_, kUnseen);
    Hold(static_cast<std::int64_t>(distance_.capacity() * sizeof(std::uint16_t)));
    const auto [first_goal, last_goal] = rank_.GoalRanks();
    std::fill(distance_.begin() + static_cast<std::ptrdiff_t>(first_goal),
              distance_.begin() + static_cast<std::ptrdiff_t>(last_goal), std::uint16_t{0});
    std::vector<std::int64_t> counts{static_cast<std::int64_t>(last_goal - first_goal)};
    const bool shared = workers_.Count() > 1;
    for (std::uint16_t d = 0;; ++d) {
      std::atomic<std::int64_t> found{0};
      const std::uint16_t after = static_cast<std::uint16_t>(d + 1);
      const bool going_on = Sweep([&](int worker, std::uint64_t first, std::uint64_t last) {
        std::int64_t expanded = 0;
        std::int64_t added = 0;
        for (std::uint64_t r = first; r < last; ++r) {
          // Written meanwhile only from kUnseen to `after`, neither of them d.
          const std::uint16_t at =
              shared ? std::atomic_ref(distance_[r]).load(std::memory_order_relaxed) : distance_[r];
          if (at != d) continue;
          ++expanded;
          Neighbours(worker, r, [&](std::uint64_t s) {
            if (shared) {
              std::atomic_ref<std::uint16_t> mark(distance_[s]);
              if (mark.load(std::memory_order_relaxed) != kUnseen) return;
              // Another thread may mark it too, with the same value: count it where the
              // exchange wins.
              std::uint16_t unseen = kUnseen;
              if (mark.compare_exchange_strong(unseen, after, std::memory_order_relaxed)) {
                ++added;
              }
            } else if (distance_[s] == kUnseen) {
              distance_[s] = after;
              ++added;
            }
          });
        }
        found.fetch_add(added, std::memory_order_relaxed);
        Handled(worker, expanded, d, true);
      });
      if (!going_on) return SurveyOutcome::kCancelled;
      const std::int64_t n = found.load();
      if (n == 0) break;
      if (after > kMaxSurveyMoves) return SurveyOutcome::kTooLarge;
      counts.push_back(n);
    }
    result.distance_counts = counts;
    result.hardest = static_cast<int>(counts.size()) - 1;
    result.hardest_positions = counts.back();
    for (const std::int64_t n : counts) result.solvable_positions += n;
    return SurveyOutcome::kDone;
  }

  // The hardest `top` positions, from the last layer down.
  void Top(int top, SurveyResult& result) {
    struct Less {
      bool operator()(const state& a, const state& b) const { return a.LessThan(b); }
    };
    for (int d = result.hardest; d >= 0 && static_cast<int>(result.top.size()) < top; --d) {
      const std::size_t wanted = static_cast<std::size_t>(top) - result.top.size();
      // The least `wanted` of the layer, the greatest of them on top.
      std::priority_queue<state, std::vector<state>, Less> least;
      state position;
      for (std::uint64_t r = 0; r < size_; ++r) {
        if (distance_[r] != d) continue;
        rank_.Unrank(r, position);
        if (least.size() < wanted) {
          least.push(position);
        } else if (position.LessThan(least.top())) {
          least.pop();
          least.push(position);
        }
      }
      std::vector<SurveyedPosition> layer;
      for (; !least.empty(); least.pop()) layer.push_back({least.top(), d});
      result.top.insert(result.top.end(), layer.rbegin(), layer.rend());
    }
    Hold(static_cast<std::int64_t>(result.top.capacity() * sizeof(SurveyedPosition)));
  }

  // The classes of positions linked by moves, each walked from its least rank.
  bool Components(SurveyResult& result) {
    RankBits marked(size_);
    Hold(static_cast<std::int64_t>(marked.Bytes()));
    const std::size_t ring_size = static_cast<std::size_t>(
        std::min<std::uint64_t>(std::max<std::uint64_t>(size_ / 64, 1024), size_));
    std::vector<std::uint32_t> ring(ring_size);
    Hold(static_cast<std::int64_t>(ring.capacity() * sizeof(std::uint32_t)));
    std::unique_ptr<RankBits> pending;
    std::unique_ptr<RankBits> found;
    for (std::uint64_t w = 0; w < marked.Words(); ++w) {
      while (~marked.Word(w) != 0) {
        const std::uint64_t seed =
            w * 64 + static_cast<std::uint64_t>(std::countr_one(marked.Word(w)));
        if (seed >= size_) break;
        ++result.components;
        marked.Set(seed);
        std::size_t head = 0;
        std::size_t live = 1;
        ring[0] = static_cast<std::uint32_t>(seed);
        bool overflow = false;
        while (live != 0 && !overflow) {
          const std::uint64_t r = ring[head];
          head = (head + 1) % ring_size;
          --live;
          Neighbours(0, r, [&](std::uint64_t s) {
            if (marked.Test(s)) return;
            marked.Set(s);
            if (live < ring_size) {
              ring[(head + live) % ring_size] = static_cast<std::uint32_t>(s);
              ++live;
              return;
            }
            if (!pending) {
              pending = std::make_unique<RankBits>(size_);
              found = std::make_unique<RankBits>(size_);
              Hold(static_cast<std::int64_t>(pending->Bytes() + found->Bytes()));
            }
            pending->Set(s);
            overflow = true;
          });
          if (Handled(0, 1, -1, false)) return false;
        }
        if (!overflow) continue;
        // The class goes on in sweeps, from what the ring holds.
        for (; live != 0; --live, head = (head + 1) % ring_size) pending->Set(ring[head]);
        if (!Spread(marked, *pending, *found)) return false;
      }
    }
    return true;
  }

  // Expands every rank of `pending` and what it reaches that `marked` lacks, marking it, in
  // sweeps; leaves both sets of bits clear.
  bool Spread(RankBits& marked, RankBits& pending, RankBits& found) {
    const bool shared = workers_.Count() > 1;
    for (;;) {
      std::atomic<std::int64_t> added{0};
      const bool going_on = Sweep([&](int worker, std::uint64_t first, std::uint64_t last) {
        std::int64_t expanded = 0;
        std::int64_t n = 0;
        for (std::uint64_t w = first / 64; w < (last + 63) / 64; ++w) {
          for (std::uint64_t bits = pending.Word(w); bits != 0; bits &= bits - 1) {
            ++expanded;
            Neighbours(worker, w * 64 + static_cast<std::uint64_t>(std::countr_zero(bits)),
                       [&](std::uint64_t s) {
                         if (shared) {
                           if (marked.TestShared(s) || !marked.SetShared(s)) return;
                           found.SetShared(s);
                         } else {
                           if (marked.Test(s)) return;
                           marked.Set(s);
                           found.Set(s);
                         }
                         ++n;
                       });
          }
          pending.ClearWord(w);
        }
        added.fetch_add(n, std::memory_order_relaxed);
        Handled(worker, expanded, -1, false);
      });
      if (!going_on) return false;
      std::swap(pending, found);
      if (added.load() == 0) return true;
    }
  }

  const PositionRank& rank_;
  const MoveEnumeration<Key> code_;
  const KeyRank<Key> keys_;
  ProgressReporter& reporter_;
  const std::uint64_t size_;
  // Ranks per joint placement.
  const std::uint64_t single_ranks_;
  Workers workers_;
  // What each worker walks with: the memo of moves is not shared between threads.
  struct Walker {
    explicit Walker(const PlacementTable& table) : moves(table, ContinuousMove != 0) {}
    MoveEnumeration<Key> moves;
    typename KeyRank<Key>::Joint joint;
  };
  std::vector<std::unique_ptr<Walker>> walkers_;
  std::vector<std::uint16_t> distance_;
  std::atomic<std::int64_t> handled_{0};
  std::int64_t next_report_ = PROGRESS_INTERVAL;
  std::atomic<bool> stop_{false};
  std::int64_t held_ = 0;
  std::int64_t peak_ = 0;
};

}  // namespace

SurveyOutcome SurveyPieces(const PieceSet& pieces, const SurveyOptions& options,
                           SurveyResult& result, SolveProgress& progress) {
  result = SurveyResult();
  ProgressSession session(progress);
  ProgressReporter reporter(progress);
  if (!PositionRank::Fits(pieces)) return SurveyOutcome::kDoesNotFit;
  const std::optional<PositionRank> rank = PositionRank::Make(pieces, kMaxSurveyPositions);
  if (!rank) return SurveyOutcome::kTooLarge;
  result.positions = static_cast<std::int64_t>(rank->Size());
  result.goal_positions = static_cast<std::int64_t>(rank->GoalPositions());
  if (BlockCount != rank->BlockCount()) {
    throw std::invalid_argument("BlockCount is not the pieces' number of blocks");
  }
  state layout;
  rank->Unrank(0, layout);
  const PlacementTable table(layout);
  if (!PositionCode<unsigned __int128>::Fits(table)) return SurveyOutcome::kTooLarge;
  // Rounded to the nearest: 15 threads for the largest space of the board, 964,656 positions.
  const std::uint64_t most = (rank->Size() + kPositionsPerJob / 2) / kPositionsPerJob;
  const int jobs = static_cast<int>(std::clamp<std::uint64_t>(
      std::min<std::uint64_t>(static_cast<std::uint64_t>(std::max(options.jobs, 1)), most), 1,
      kMaxSurveyJobs));
  return WithKeyType(table, [&](auto key) {
    return Survey<decltype(key)>(*rank, table, jobs, reporter).Run(options, result);
  });
}

}  // namespace trellan
