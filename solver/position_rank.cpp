// PositionRank: the joint placement tables and the combination ranks of a piece set.
#include "solver/position_rank.h"

#include <algorithm>
#include <map>
#include <utility>

namespace trellan {

namespace {

// Bits set in a word; the baseline processor has no popcount instruction.
int WordCount(std::uint64_t x) {
  // Each pair of bits becomes its own count: 11 gives 3 - 1 = 2. The next lines add pairs into
  // nibbles and nibbles into bytes.
  x = x - ((x >> 1) & 0x5555555555555555u);
  x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  // The multiplication sums the eight byte counts in the top byte; the largest sum, 64, fits
  // there.
  return static_cast<int>((x * 0x0101010101010101u) >> 56);
}

// Cells are numbered by the actual board width, unlike the corner tables target_at_ and place_at,
// which use kMaxBoardWidth. On a board 3 wide, row 2 column 1 is cell bit 3 but corner index 4.
std::uint32_t RectangleCells(const Block& b, int width) {
  std::uint32_t cells = 0;
  for (int r = b.top; r <= b.bottom; ++r) {
    for (int c = b.left; c <= b.right; ++c) cells |= 1u << ((r - 1) * width + (c - 1));
  }
  return cells;
}

// Every place of a width x height rectangle on the board, in canonical block order.
std::vector<Block> PlacesOn(BlockSize size, int width, int height) {
  // A size larger than the board gives an empty list. A 2x2 on a board 4 wide and 5 high has 3 * 4
  // = 12 places.
  std::vector<Block> places;
  for (int top = 1; top + size.height - 1 <= height; ++top) {
    for (int left = 1; left + size.width - 1 <= width; ++left) {
      places.push_back(
          {static_cast<std::int8_t>(top), static_cast<std::int8_t>(top + size.height - 1),
           static_cast<std::int8_t>(left), static_cast<std::int8_t>(left + size.width - 1)});
    }
  }
  return places;
}

// The sizes of the pieces that are not 1x1, with how many of each, and the number of 1x1.
struct Census {
  std::vector<std::pair<BlockSize, int>> shapes;
  int singles = 0;
  // Starts with the four cells of the 2x2 target, which is not among the blocks.
  int cells = 4;
};

// None when a block size leaves the board or the pieces have more cells than the board.
std::optional<Census> CensusOf(const PieceSet& pieces, int width, int height) {
  // The board must hold at least the 2x2 target and stay within the maximum that the fixed-size
  // tables are indexed by.
  if (width < 2 || height < 2 || width > kMaxBoardWidth || height > kMaxBoardHeight) return {};
  if (pieces.blocks.size() > static_cast<std::size_t>(kMaxBlocks)) return {};
  // Keyed by height, then width, so the shape list does not depend on the order of the blocks.
  std::map<std::pair<int, int>, int> counts;
  Census census;
  for (const BlockSize& b : pieces.blocks) {
    if (b.width < 1 || b.height < 1 || b.width > width || b.height > height) return {};
    census.cells += b.width * b.height;
    if (b.width == 1 && b.height == 1) {
      ++census.singles;
    } else {
      ++counts[{b.height, b.width}];
    }
  }
  // Equality is allowed: the pieces may fill the board. Passing this test also guarantees that the
  // 1x1 blocks fit in whatever cells the larger pieces leave.
  if (census.cells > width * height) return {};
  for (const auto& [shape, count] : counts) {
    census.shapes.push_back(
        {BlockSize{static_cast<std::int8_t>(shape.second), static_cast<std::int8_t>(shape.first)},
         count});
  }
  return census;
}

// Whether `count` more blocks of shapes[shape..] (and the ones after) fit beside `taken`.
bool Place(const std::vector<std::vector<std::uint32_t>>& places, const Census& census,
           std::size_t shape, int count, int from, std::uint32_t taken) {
  // Backtracking search. The 1x1 blocks need no placing here, since CensusOf has already checked
  // that enough cells remain for them.
  if (shape == census.shapes.size()) return true;
  if (count == census.shapes[shape].second) return Place(places, census, shape + 1, 0, 0, taken);
  for (std::size_t p = static_cast<std::size_t>(from); p < places[shape].size(); ++p) {
    if ((places[shape][p] & taken) != 0) continue;
    // Continuing from p + 1 takes equal blocks in ascending place order, so one set of places is
    // not tried again in another order.
    if (Place(places, census, shape, count + 1, static_cast<int>(p) + 1,
              taken | places[shape][p])) {
      return true;
    }
  }
  return false;
}

}  // namespace

PieceSet PiecesOf(const state& layout) {
  // Sorts a copy, so the caller's layout keeps its slot order while the sizes come out in
  // canonical block order.
  state sorted = layout;
  sorted.SortBlocks();
  PieceSet pieces;
  for (int i = 0; i < trellan::BlockCount; ++i) {
    const Block& b = sorted.blocks[i];
    pieces.blocks.push_back(
        {static_cast<std::int8_t>(b.Width()), static_cast<std::int8_t>(b.Height())});
  }
  return pieces;
}

bool PositionRank::Fits(const PieceSet& pieces) {
  const int width = trellan::BoardWidth;
  const int height = trellan::BoardHeight;
  const std::optional<Census> census = CensusOf(pieces, width, height);
  if (!census) return false;
  std::vector<std::vector<std::uint32_t>> places;
  for (const auto& [size, count] : census->shapes) {
    places.emplace_back();
    for (const Block& b : PlacesOn(size, width, height)) {
      places.back().push_back(RectangleCells(b, width));
    }
  }
  // One target place that leaves room for the rest is enough. With no larger blocks, Place
  // succeeds at once.
  for (const Block& t : PlacesOn({2, 2}, width, height)) {
    if (Place(places, *census, 0, 0, 0, RectangleCells(t, width))) return true;
  }
  return false;
}

// Returns none when the pieces cannot be placed, a table would exceed kMaxTableEntries, or there
// are more than max_ranks positions. The steps build on each other: target cells seed the joint
// tables, and the number of joints is needed for the final limit.
std::optional<PositionRank> PositionRank::Make(const PieceSet& pieces, std::uint64_t max_ranks) {
  const int width = trellan::BoardWidth;
  const int height = trellan::BoardHeight;
  const std::optional<Census> census = CensusOf(pieces, width, height);
  if (!census) return {};
  PositionRank rank;
  rank.width_ = width;
  rank.height_ = height;
  rank.block_count_ = static_cast<int>(pieces.blocks.size());
  rank.singles_ = census->singles;
  // The cells left by the target and the larger blocks, which the 1x1 blocks choose from. On 20
  // cells with five 1x2 blocks and four 1x1, census->cells is 18, so 20 - (18 - 4) = 6 are free
  // and single_ranks_ is C(6, 4) = 15.
  rank.free_cells_ = width * height - (census->cells - census->singles);
  rank.PlaceTarget();
  if (!rank.AddShapes(census->shapes) || !rank.MakeJointTables()) return {};
  rank.single_ranks_ = kBinomials.c[rank.free_cells_][rank.singles_];
  // Dividing avoids overflow in joints_ * single_ranks_. The divisor is at least 1, because
  // CensusOf ensures singles_ <= free_cells_.
  if (rank.joints_ > max_ranks / rank.single_ranks_) return {};
  rank.MakeSingleTables();
  rank.board_cells_ = (1u << (width * height)) - 1;
  return rank;
}

void PositionRank::PlaceTarget() {
  std::fill(std::begin(target_at_), std::end(target_at_), std::int8_t{-1});
  // In shape_of_, -2 marks a size not in the set, -1 the 1x1, and other values index shapes_.
  for (auto& row : shape_of_) std::fill(std::begin(row), std::end(row), std::int8_t{-2});
  shape_of_[1][1] = -1;
  target_places_ = PlacesOn({2, 2}, width_, height_);
  for (std::size_t t = 0; t < target_places_.size(); ++t) {
    const Block& b = target_places_[t];
    target_cells_.push_back(RectangleCells(b, width_));
    target_at_[(b.top - 1) * kMaxBoardWidth + b.left - 1] = static_cast<std::int8_t>(t);
  }
}

bool PositionRank::AddShapes(const std::vector<std::pair<BlockSize, int>>& shapes) {
  for (const auto& [size, count] : shapes) {
    Shape shape;
    shape.size = size;
    shape.count = count;
    shape.places = PlacesOn(size, width_, height_);
    // Equal blocks need distinct places, so a shape with fewer places than blocks cannot be laid
    // out.
    if (static_cast<int>(shape.places.size()) < count) return false;
    std::fill(std::begin(shape.place_at), std::end(shape.place_at), std::int8_t{-1});
    for (std::size_t p = 0; p < shape.places.size(); ++p) {
      const Block& b = shape.places[p];
      shape.place_cells.push_back(RectangleCells(b, width_));
      shape.place_at[(b.top - 1) * kMaxBoardWidth + b.left - 1] = static_cast<std::int8_t>(p);
    }
    // The ways to choose the places, overlapping ones included: four blocks 1 wide and 2 high have
    // 16 places on a 4x5 board, hence C(16, 4) = 1820. The limit is checked before
    // combination_cells is sized by it.
    shape.combinations = kBinomials.c[shape.places.size()][count];
    if (shape.combinations > kMaxTableEntries) return false;
    shapes_.push_back(std::move(shape));
  }
  // The shapes with the most combinations first: each table has a row per valid prefix, and
  // the prefixes are fewest at the start.
  std::sort(shapes_.begin(), shapes_.end(), [](const Shape& a, const Shape& b) {
    // Ties fall back to height and width, which makes the order, and with it the meaning of a
    // rank, the same for the same pieces.
    if (a.combinations != b.combinations) return a.combinations > b.combinations;
    return a.size.height != b.size.height ? a.size.height < b.size.height
                                          : a.size.width < b.size.width;
  });
  for (std::size_t s = 0; s < shapes_.size(); ++s) {
    Shape& shape = shapes_[s];
    // Indices are handed out only after the sort, as they must match the final order of shapes_.
    shape_of_[shape.size.height][shape.size.width] = static_cast<std::int8_t>(s);
    shape.combination_cells.resize(shape.combinations);
    int places[kMaxBlocks];
    for (std::uint64_t c = 0; c < shape.combinations; ++c) {
      Combination(c, shape.count, places);
      std::uint32_t cells = 0;
      for (int i = 0; i < shape.count; ++i) {
        const std::uint32_t more = shape.place_cells[static_cast<std::size_t>(places[i])];
        if ((cells & more) != 0) {
          // A combination whose blocks collide keeps its number, so numbering stays plain
          // arithmetic; the marker makes MakeJointTables leave its bit clear.
          cells = kOverlap;
          break;
        }
        cells |= more;
      }
      shape.combination_cells[c] = cells;
    }
  }
  return true;
}

bool PositionRank::MakeJointTables() {
  // Level by level, the cells of every valid prefix, in index order.
  std::vector<std::uint32_t> prefix_cells = target_cells_;
  std::uint64_t entries = 0;
  for (Shape& shape : shapes_) {
    // Counts the entries of this level before allocating them; the limit applies to the sum over
    // the levels.
    entries += prefix_cells.size() * shape.combinations;
    if (entries > kMaxTableEntries) return false;
    const std::uint64_t size = prefix_cells.size() * shape.combinations;
    // There is one word beyond size / 64, so Before may also be asked about the entry just past
    // the end, as JointsWithTarget does for the last target place. With size 128, entry 128 falls
    // in word 2.
    shape.fits.assign(size / 64 + 1, 0);
    std::vector<std::uint32_t> cells_after;
    std::uint64_t entry = 0;
    for (const std::uint32_t taken : prefix_cells) {
      for (const std::uint32_t cells : shape.combination_cells) {
        if (cells != kOverlap && (cells & taken) == 0) {
          // An entry is prefix * combinations + combination. Its bit is set when the combination
          // fits beside the prefix.
          shape.fits[entry / 64] |= std::uint64_t{1} << (entry % 64);
          // Appended in entry order, so a new prefix's position in this list equals the number of
          // set bits before its entry, which is what Before returns.
          cells_after.push_back(cells | taken);
        }
        ++entry;
      }
    }
    shape.before.reserve(shape.fits.size() + 1);
    std::uint32_t set = 0;
    for (const std::uint64_t word : shape.fits) {
      shape.before.push_back(set);
      set += static_cast<std::uint32_t>(WordCount(word));
    }
    // The closing total keeps the upper_bound search in JointOf within the words of the table.
    shape.before.push_back(set);
    prefix_cells = std::move(cells_after);
  }
  joints_ = prefix_cells.size();
  // With no larger blocks the joints are just the target places. Zero means that the pieces cannot
  // be laid out together.
  return joints_ != 0;
}

void PositionRank::MakeSingleTables() {
  single_unrank_.resize(single_ranks_);
  int cells[kMaxBlocks];
  for (std::uint64_t c = 0; c < single_ranks_; ++c) {
    Combination(c, singles_, cells);
    std::uint32_t bits = 0;
    // These bits number the free cells in ascending order, not the board cells, so one table
    // serves every arrangement of the larger pieces.
    for (int i = 0; i < singles_; ++i) bits |= 1u << cells[i];
    single_unrank_[c] = bits;
  }
  // Indexed directly by the mask of chosen free cells: 6 free cells need 64 entries, of which C(6,
  // 4) = 15 are used for four 1x1 blocks. Without 1x1 blocks only mask 0 occurs.
  single_rank_.assign(singles_ > 0 ? std::size_t{1} << free_cells_ : 1, 0);
  for (std::uint64_t c = 0; c < single_ranks_; ++c) {
    single_rank_[single_unrank_[c]] = static_cast<std::uint32_t>(c);
  }
}

// Writes a combination as a sum of binomials, taking the largest place first. For count 2 and
// combination 4, C(3, 2) = 3 gives place 3, and the remaining 1 = C(1, 1) gives place 1. The
// places land in `chosen` in ascending order, and Rank performs the inverse sum.
void PositionRank::Combination(std::uint64_t combination, int count, int* chosen) {
  const auto& binomial = kBinomials.c;
  int below = Binomials::kMax + 1;
  for (int i = count; i >= 1; --i) {
    int p = below - 1;
    while (binomial[p][i] > combination) --p;
    chosen[i - 1] = p;
    combination -= binomial[p][i];
    below = p;
  }
}

// Renumbers the cells of the 1x1 blocks by their position among the free cells. With big cells 0
// and 1 taken and a single on cell 3, cell 2 is free cell 0 and cell 3 is free cell 1, so the
// result is binary 10.
std::uint32_t PositionRank::Compress(std::uint32_t single_cells, std::uint32_t big_cells) const {
  std::uint32_t chosen = 0;
  int index = 0;
  for (std::uint32_t free = board_cells_ & ~big_cells; free != 0; free &= free - 1, ++index) {
    chosen |= (single_cells >> std::countr_zero(free) & 1) << index;
  }
  return chosen;
}

std::uint32_t PositionRank::SingleCells(std::uint64_t single_rank, std::uint32_t big_cells) const {
  std::uint32_t chosen = single_unrank_[single_rank];
  std::uint32_t cells = 0;
  for (int cell = 0; chosen != 0; ++cell) {
    // The inverse of Compress: a cell under a larger piece consumes no bit of `chosen`.
    if ((big_cells >> cell & 1) != 0) continue;
    if ((chosen & 1) != 0) cells |= 1u << cell;
    chosen >>= 1;
  }
  return cells;
}

std::uint64_t PositionRank::JointIndex(int target_place, const std::uint64_t* combinations) const {
  std::uint64_t node = static_cast<std::uint64_t>(target_place);
  for (std::size_t s = 0; s < shapes_.size(); ++s) {
    // Turns the pair of prefix and combination into the new prefix's index among the valid ones.
    // The combinations must fit together: for a clear entry Before would still return a number,
    // one belonging to another prefix.
    node = shapes_[s].Before(node * shapes_[s].combinations + combinations[s]);
  }
  return node;
}

std::uint64_t PositionRank::RankOf(int target_place, const std::uint64_t* combinations,
                                   std::uint32_t big_cells, std::uint32_t single_cells) const {
  // The joint is the high digit and the 1x1 choice the low one: joint 2 and choice 4 with 15
  // choices give rank 34.
  return JointIndex(target_place, combinations) * single_ranks_ +
         single_rank_[Compress(single_cells, big_cells)];
}

void PositionRank::JointOf(std::uint64_t joint, int& target_place,
                           std::uint64_t* combinations) const {
  for (std::size_t s = shapes_.size(); s-- > 0;) {
    // Undoes JointIndex from the last shape to the first. The search takes the last word whose
    // preceding count is <= joint, which passes over words without set bits. `joint` must be below
    // joints_.
    const Shape& shape = shapes_[s];
    // The word holding the set bit that leads to `joint`, then that bit within it.
    const auto word =
        static_cast<std::size_t>(std::upper_bound(shape.before.begin(), shape.before.end(),
                                                  static_cast<std::uint32_t>(joint)) -
                                 shape.before.begin() - 1);
    std::uint64_t bits = shape.fits[word];
    // Clears the lower set bits: with 10 set bits before the word and joint 12, two are dropped
    // and the third is the entry.
    for (std::uint64_t n = joint - shape.before[word]; n > 0; --n) bits &= bits - 1;
    const std::uint64_t entry = word * 64 + static_cast<std::uint64_t>(std::countr_zero(bits));
    combinations[s] = entry % shapes_[s].combinations;
    joint = entry / shapes_[s].combinations;
  }
  target_place = static_cast<int>(joint);
}

std::uint32_t PositionRank::JointCells(int target_place, const std::uint64_t* combinations) const {
  std::uint32_t cells = target_cells_[static_cast<std::size_t>(target_place)];
  for (std::size_t s = 0; s < shapes_.size(); ++s) {
    cells |= shapes_[s].combination_cells[combinations[s]];
  }
  return cells;
}

std::uint64_t PositionRank::Shape::Before(std::uint64_t entry) const {
  const std::uint64_t word = entry / 64;
  // For the first entry of a word the mask is 0, so only the earlier words count. The entry's own
  // bit is left out, whether set or not.
  const std::uint64_t below = (std::uint64_t{1} << (entry % 64)) - 1;
  return before[word] + static_cast<std::uint64_t>(WordCount(fits[word] & below));
}

// A negative shape asks for the target. The lookup uses the upper left corner alone, so the
// rectangle must have the size of that shape; a corner where the shape has no place gives -1.
int PositionRank::PlaceOf(int shape, const Block& rectangle) const {
  const int corner = (rectangle.top - 1) * kMaxBoardWidth + rectangle.left - 1;
  if (shape < 0) return target_at_[corner];
  return shapes_[static_cast<std::size_t>(shape)].place_at[corner];
}

// REQUIRES: a position of this piece set with its blocks in canonical order, since the sizes and
// places are looked up without checks.
std::uint64_t PositionRank::Rank(const state& position) const {
  const auto& binomial = kBinomials.c;
  const int target = PlaceOf(-1, position.target);
  std::uint32_t big_cells = target_cells_[static_cast<std::size_t>(target)];
  std::uint64_t combinations[kMaxBlocks] = {};
  int counts[kMaxBlocks] = {};
  std::uint32_t single_cells = 0;
  for (int i = 0; i < block_count_; ++i) {
    const Block& b = position.blocks[i];
    const int shape = shape_of_[b.Height()][b.Width()];
    if (shape < 0) {
      single_cells |= 1u << ((b.top - 1) * width_ + b.left - 1);
      continue;
    }
    const Shape& s = shapes_[static_cast<std::size_t>(shape)];
    const int place = s.place_at[(b.top - 1) * kMaxBoardWidth + b.left - 1];
    // The i-th block of a shape adds C(place, i), which needs ascending places. Places 1 and 3
    // give C(1, 1) + C(3, 2) = 4; taken as 3, 1 they would give 3, the number of places 0 and 3.
    combinations[shape] += binomial[place][++counts[shape]];
    big_cells |= s.place_cells[static_cast<std::size_t>(place)];
  }
  return RankOf(target, combinations, big_cells, single_cells);
}

void PositionRank::Unrank(std::uint64_t rank, state& out) const {
  int target = 0;
  std::uint64_t combinations[kMaxBlocks] = {};
  JointOf(rank / single_ranks_, target, combinations);
  out.target = target_places_[static_cast<std::size_t>(target)];
  int slot = 0;
  int chosen[kMaxBlocks];
  for (std::size_t s = 0; s < shapes_.size(); ++s) {
    Combination(combinations[s], shapes_[s].count, chosen);
    for (int i = 0; i < shapes_[s].count; ++i) {
      out.blocks[slot++] = shapes_[s].places[static_cast<std::size_t>(chosen[i])];
    }
  }
  // The 1x1 choice is stored relative to the free cells, so the cells of the larger pieces must be
  // known before it can be turned into board cells.
  const std::uint32_t big_cells = JointCells(target, combinations);
  for (std::uint32_t rest = SingleCells(rank % single_ranks_, big_cells); rest != 0;
       rest &= rest - 1) {
    const int cell = std::countr_zero(rest);
    // Cell 6 on a board 4 wide is row 2, column 3.
    const auto row = static_cast<std::int8_t>(cell / width_ + 1);
    const auto column = static_cast<std::int8_t>(cell % width_ + 1);
    out.blocks[slot++] = {row, row, column, column};
  }
  // The slots were filled shape by shape. Sorting restores canonical order, which Rank depends on
  // to give the same number back; slots past the last piece keep what `out` held.
  std::sort(out.blocks, out.blocks + slot, BlockLess);
}

// The target place is the most significant digit, so its joints are contiguous. Mapping both ends
// of the half-open range through each table yields the range of their extensions; it is empty when
// nothing fits beside the target there.
std::pair<std::uint64_t, std::uint64_t> PositionRank::JointsWithTarget(int target_place) const {
  std::uint64_t first = static_cast<std::uint64_t>(target_place);
  std::uint64_t last = first + 1;
  for (const Shape& shape : shapes_) {
    first = shape.Before(first * shape.combinations);
    last = shape.Before(last * shape.combinations);
  }
  return {first, last};
}

std::pair<std::uint64_t, std::uint64_t> PositionRank::GoalRanks() const {
  for (std::size_t t = 0; t < target_places_.size(); ++t) {
    const Block& b = target_places_[t];
    if (b.left == GoalColumn && b.bottom == GoalRow) {
      const auto [first, last] = JointsWithTarget(static_cast<int>(t));
      // Scales the joint range to ranks, so a position is at the goal exactly when its rank lies
      // in [first, last). If no target place meets the goal, the empty range {0, 0} is returned.
      return {first * single_ranks_, last * single_ranks_};
    }
  }
  return {0, 0};
}

std::uint64_t PositionRank::GoalPositions() const {
  const auto [first, last] = GoalRanks();
  return last - first;
}

std::size_t PositionRank::Bytes() const {
  // Counts capacities rather than sizes, to include memory that the vectors have reserved but not
  // filled. The fixed arrays inside a Shape are covered by sizeof(Shape).
  std::size_t bytes = sizeof(PositionRank) + target_places_.capacity() * sizeof(Block) +
                      target_cells_.capacity() * sizeof(std::uint32_t) +
                      shapes_.capacity() * sizeof(Shape) +
                      (single_unrank_.capacity() + single_rank_.capacity()) * sizeof(std::uint32_t);
  for (const Shape& s : shapes_) {
    bytes += s.places.capacity() * sizeof(Block) +
             (s.place_cells.capacity() + s.combination_cells.capacity() + s.before.capacity()) *
                 sizeof(std::uint32_t) +
             s.fits.capacity() * sizeof(std::uint64_t);
  }
  return bytes;
}

}  // namespace trellan
