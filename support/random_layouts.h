// Seeded random layout files over everything the reader accepts, and their shrinking to the
// smallest file that still shows a fault.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "model/block.h"
#include "model/board_parameters.h"
#include "model/puzzle_file.h"

namespace trellan::testing {

// The seed of a random run: TRELLAN_SEED when set, so that a run can be repeated, else a fresh
// one, so that every run tries layouts no run has tried before.
inline std::uint64_t RandomRunSeed() {
  if (const char* given = std::getenv("TRELLAN_SEED")) return std::strtoull(given, nullptr, 0);
  return (std::uint64_t{std::random_device{}()} << 32) ^ std::random_device{}();
}

// How many layouts a random run checks: TRELLAN_RANDOM_LAYOUTS when set (slow builds, such as
// the sanitizers', ask for fewer), else `usual`.
inline int RandomRunLength(int usual) {
  if (const char* given = std::getenv("TRELLAN_RANDOM_LAYOUTS")) return std::atoi(given);
  return usual;
}

// Bytes as the usual hex dump, "04 05 02 05 00 ...".
inline std::string HexBytes(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  char byte[4];
  for (const std::uint8_t b : bytes) {
    std::snprintf(byte, sizeof byte, "%02x", b);
    if (!out.empty()) out += ' ';
    out += byte;
  }
  return out;
}

// Layout files that the reader accepts, drawn so that every kind of layout turns up often: the
// standard board and boards of every size the reader takes, down to none at all (width or height
// zero or negative, blocks standing beyond the board's edges); goals inside, outside and far
// off the board; starts at the goal; the usual block shapes and every other rectangle, 2x2
// blocks besides the target among them; target records that load as no target; crowded and
// nearly empty boards; bytes after the last record.
class RandomLayouts {
 public:
  explicit RandomLayouts(std::uint64_t seed) : rng_(seed) {}

  std::vector<std::uint8_t> Next() {
    BoardParameters board = RandomBoard();
    std::vector<Block> blocks;
    Block target{};
    const bool with_target = Chance(90);
    std::uint32_t taken = 0;
    if (with_target) {
      target = RandomTargetPlace(board);
      taken = Cells(target);
    }
    const int most = Uniform(0, kMaxBlocks);
    const int least_free = Chance(30) ? Uniform(0, 2) : Uniform(0, 16);
    const bool any_shape = Chance(30);
    for (int tries = 0; tries < 200 && static_cast<int>(blocks.size()) < most; ++tries) {
      if (20 - std::popcount(taken) <= least_free) break;
      const Block b = RandomBlock(any_shape);
      if ((Cells(b) & taken) != 0) continue;
      taken |= Cells(b);
      blocks.push_back(b);
    }
    if (!with_target) target = NoTargetRecord(taken);
    board.block_count = static_cast<std::int8_t>(blocks.size());

    std::vector<std::uint8_t> bytes;
    for (const std::int8_t v :
         {board.width, board.height, board.goal_column, board.goal_row, board.block_count}) {
      bytes.push_back(static_cast<std::uint8_t>(v));
    }
    Put(bytes, target);
    for (const Block& b : blocks) Put(bytes, b);
    if (Chance(5)) {
      for (int k = Uniform(1, 8); k > 0; --k)
        bytes.push_back(static_cast<std::uint8_t>(Uniform(0, 255)));
    }
    return bytes;
  }

 private:
  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  bool Chance(int percent) { return Uniform(1, 100) <= percent; }

  static std::uint32_t Cells(const Block& b) {
    std::uint32_t cells = 0;
    for (int r = b.top; r <= b.bottom; ++r) {
      for (int c = b.left; c <= b.right; ++c) cells |= 1u << ((r - 1) * kMaxBoardWidth + (c - 1));
    }
    return cells;
  }

  static void Put(std::vector<std::uint8_t>& bytes, const Block& b) {
    for (const std::int8_t v : {b.top, b.bottom, b.left, b.right}) {
      bytes.push_back(static_cast<std::uint8_t>(v));
    }
  }

  Block Place(int width, int height) {
    const int top = Uniform(1, kMaxBoardHeight - height + 1);
    const int left = Uniform(1, kMaxBoardWidth - width + 1);
    return {static_cast<std::int8_t>(top), static_cast<std::int8_t>(top + height - 1),
            static_cast<std::int8_t>(left), static_cast<std::int8_t>(left + width - 1)};
  }

  BoardParameters RandomBoard() {
    BoardParameters board;
    const int kind = Uniform(1, 100);
    if (kind <= 45) return board;
    auto signed_byte = [&](int high) { return static_cast<std::int8_t>(Uniform(-128, high)); };
    if (kind <= 75) {
      board.width = static_cast<std::int8_t>(Uniform(1, kMaxBoardWidth));
      board.height = static_cast<std::int8_t>(Uniform(1, kMaxBoardHeight));
    } else if (kind <= 85) {
      board.width =
          Chance(50) ? signed_byte(kMaxBoardWidth) : static_cast<std::int8_t>(Uniform(-1, 4));
      board.height =
          Chance(50) ? signed_byte(kMaxBoardHeight) : static_cast<std::int8_t>(Uniform(-1, 5));
    }
    if (kind > 45 && kind <= 85) {
      // Mostly a goal the target can stand on, on the board or beside it.
      board.goal_column = static_cast<std::int8_t>(Uniform(1, 3));
      board.goal_row = static_cast<std::int8_t>(Uniform(2, 5));
    }
    if (kind > 85 || Chance(10)) {
      board.goal_column = Chance(50) ? signed_byte(127) : static_cast<std::int8_t>(Uniform(-1, 6));
      board.goal_row = Chance(50) ? signed_byte(127) : static_cast<std::int8_t>(Uniform(-1, 7));
    }
    return board;
  }

  // A start at the goal one time in five, where the goal is a place of the grid.
  Block RandomTargetPlace(const BoardParameters& board) {
    const bool goal_on_grid = 1 <= board.goal_column && board.goal_column <= kMaxBoardWidth - 1 &&
                              2 <= board.goal_row && board.goal_row <= kMaxBoardHeight;
    if (goal_on_grid && Chance(20)) {
      return {static_cast<std::int8_t>(board.goal_row - 1), board.goal_row, board.goal_column,
              static_cast<std::int8_t>(board.goal_column + 1)};
    }
    return Place(2, 2);
  }

  Block RandomBlock(bool any_shape) {
    if (any_shape) {
      const int width = Chance(60) ? Uniform(1, 2) : Uniform(1, kMaxBoardWidth);
      const int height = Chance(60) ? Uniform(1, 2) : Uniform(1, kMaxBoardHeight);
      return Place(width, height);
    }
    const int shape = Uniform(1, 100);
    if (shape <= 45) return Place(1, 1);
    if (shape <= 70) return Place(1, 2);
    if (shape <= 95) return Place(2, 1);
    return Place(2, 2);
  }

  // Records that load as no target: all zero as the programs write it, a rectangle that is not
  // 2x2, one off the grid, or a 2x2 over a block.
  Block NoTargetRecord(std::uint32_t taken) {
    switch (Uniform(0, 3)) {
      case 0:
        return {};
      case 1:
        return Place(Uniform(1, 2), 1);
      case 2:
        return {static_cast<std::int8_t>(Uniform(-128, 127)), 9, 0,
                static_cast<std::int8_t>(Uniform(-5, 5))};
      default:
        for (int tries = 0; tries < 20; ++tries) {
          const Block b = Place(2, 2);
          if ((Cells(b) & taken) != 0) return b;
        }
        return {};
    }
  }

  std::mt19937_64 rng_;
};

// The smallest file found, by steps that each keep the fault, from a file that shows it: blocks
// left out, the board made standard, blocks made smaller or moved. Every candidate is a file the
// reader accepts; `fails` says whether it still shows the fault.
inline std::vector<std::uint8_t> ShrinkLayoutFile(
    std::vector<std::uint8_t> bytes,
    const std::function<bool(const std::vector<std::uint8_t>&)>& fails) {
  auto accepted = [](const std::vector<std::uint8_t>& candidate) {
    const ReadOutcome outcome = ReadPuzzleFile(candidate).outcome;
    return outcome == ReadOutcome::kLoadedWithTarget ||
           outcome == ReadOutcome::kLoadedWithoutTarget;
  };
  auto try_candidate = [&](const std::vector<std::uint8_t>& candidate) {
    if (candidate == bytes || !accepted(candidate) || !fails(candidate)) return false;
    bytes = candidate;
    return true;
  };
  const std::size_t kHeader = 5;
  for (bool shrunk = true; shrunk;) {
    shrunk = false;
    const int count = bytes[4];
    // Bytes after the last record first, then every block record.
    if (bytes.size() > kHeader + 4 * (1 + static_cast<std::size_t>(count))) {
      std::vector<std::uint8_t> c(bytes.begin(), bytes.begin() + kHeader + 4 * (1 + count));
      shrunk = try_candidate(c) || shrunk;
    }
    for (int k = count - 1; k >= 0; --k) {
      if (k >= bytes[4]) continue;
      std::vector<std::uint8_t> c = bytes;
      c.erase(c.begin() + static_cast<std::ptrdiff_t>(kHeader + 4 * (1 + k)),
              c.begin() + static_cast<std::ptrdiff_t>(kHeader + 4 * (2 + k)));
      --c[4];
      shrunk = try_candidate(c) || shrunk;
    }
    const std::uint8_t standard[4] = {4, 5, 2, 5};
    for (int p = 0; p < 4; ++p) {
      std::vector<std::uint8_t> c = bytes;
      c[p] = standard[p];
      shrunk = try_candidate(c) || shrunk;
    }
    // Each block record: one cell less at either end, or one cell towards the top left.
    for (int k = 0; k < bytes[4]; ++k) {
      const std::size_t at = kHeader + 4 * (1 + static_cast<std::size_t>(k));
      for (const auto& [field, delta] :
           std::vector<std::pair<int, int>>{{1, -1}, {0, 1}, {3, -1}, {2, 1}}) {
        std::vector<std::uint8_t> c = bytes;
        c[at + field] = static_cast<std::uint8_t>(c[at + field] + delta);
        shrunk = try_candidate(c) || shrunk;
      }
      for (const int axis : {0, 2}) {
        std::vector<std::uint8_t> c = bytes;
        c[at + axis] = static_cast<std::uint8_t>(c[at + axis] - 1);
        c[at + axis + 1] = static_cast<std::uint8_t>(c[at + axis + 1] - 1);
        shrunk = try_candidate(c) || shrunk;
      }
    }
  }
  return bytes;
}

}  // namespace trellan::testing
