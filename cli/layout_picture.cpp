// Parses board pictures into layouts: the header, the frame, the rows and the blocks in them.
#include "cli/layout_picture.h"

#include <algorithm>
#include <charconv>
#include <utility>
#include <vector>

#include "cli/utf8.h"

namespace trellan::cli {

namespace {

// Turns the text of a drawn board into a PictureLayout in two passes: ReadRows checks the lines
// and copies their cells into a grid of 5 rows by 4 columns, then ReadBlocks scans the grid for
// blocks and the target. The first problem found ends the work and leaves its message in `error`.
// The second pass relies on the first for a completely filled grid of ASCII characters. Rows and
// columns are counted from 1 in messages and rectangles, so grid accesses subtract 1.
constexpr int kRows = kMaxBoardHeight;
constexpr int kColumns = kMaxBoardWidth;
constexpr std::string_view kHeaderForm = "width W, height H, goal column C, goal row R";

std::string At(int row, int column) {
  return "row " + std::to_string(row) + ", column " + std::to_string(column) + ": ";
}

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
    s.remove_suffix(1);
  }
  return s;
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Quotes a visible ASCII character and writes any other byte in hex, so a tab becomes "byte 0x09"
// and a space "byte 0x20".
std::string Shown(char c) {
  if (c > ' ' && c < 0x7f) return std::string("'") + c + "'";
  constexpr char kHex[] = "0123456789abcdef";
  // Where char is signed, a byte such as 0xe9 is negative; unsigned, its halves 14 and 9 are valid
  // indexes and give "e9".
  const auto byte = static_cast<unsigned char>(c);
  return std::string("byte 0x") + kHex[byte >> 4] + kHex[byte & 0xf];
}

// The first character of `line` that is not ASCII, as an error naming its column counted in
// characters; empty when there is none. No cell can hold one, and a frame drawn with
// box-drawing characters is the likely cause.
std::string NonAsciiError(std::string_view line, int row) {
  int column = 1;
  // `at` moves in bytes and `column` in characters. A length of 1 is a plain character and is
  // passed over; 0 means that no valid sequence starts here, so the single byte is shown instead.
  for (std::size_t at = 0; at < line.size(); ++column) {
    const std::size_t length = Utf8SequenceLength(line, at);
    if (length == 1) {
      ++at;
      continue;
    }
    if (length == 0)
      return At(row, column) + Shown(line[at]) + " is neither a block letter nor '.'";
    const std::string shown = "'" + std::string(line.substr(at, length)) + "'";
    const char32_t code = Utf8CodePoint(line, at, length);
    if (code >= 0x2500 && code <= 0x257f) {
      return At(row, column) + shown +
             " is a box-drawing character; the frame is drawn with '+', '-' and '|'";
    }
    return At(row, column) + shown + " is neither a block letter nor '.'";
  }
  return "";
}

// Reads label and number four times in a fixed order, with `at` marking where the next label must
// begin. `parameters` is written only after every check has passed, so a refused header leaves it
// as it was.
bool ReadHeader(std::string_view line, BoardParameters& parameters, std::string& error) {
  constexpr std::string_view kLabels[] = {"width ", ", height ", ", goal column ", ", goal row "};
  int values[4];
  std::size_t at = 0;
  for (int k = 0; k < 4; ++k) {
    // A wrong label is turned into the same failure as an unreadable number, so one test covers
    // both. std::from_chars skips no blanks, so "width  4" with two spaces is refused.
    const auto [end, failure] = line.substr(at, kLabels[k].size()) != kLabels[k]
                                    ? std::from_chars_result{nullptr, std::errc::invalid_argument}
                                    : std::from_chars(line.data() + at + kLabels[k].size(),
                                                      line.data() + line.size(), values[k]);
    // The range is that of std::int8_t, so the casts below keep the value.
    if (failure != std::errc() || values[k] < -128 || values[k] > 127) {
      error = "header: expected \"" + std::string(kHeaderForm) + "\", each a number";
      return false;
    }
    at = static_cast<std::size_t>(end - line.data());
  }
  // Text after a comma is accepted and ignored, which lets the line printed by Show, with its
  // block count and target note after the goal row, be read back as a header.
  if (at != line.size() && line[at] != ',') {
    error = "header: expected \"" + std::string(kHeaderForm) + "\", each a number";
    return false;
  }
  if (values[0] > kMaxBoardWidth || values[1] > kMaxBoardHeight) {
    error = "header: the board is at most 4 wide and 5 high";
    return false;
  }
  parameters.width = static_cast<std::int8_t>(values[0]);
  parameters.height = static_cast<std::int8_t>(values[1]);
  parameters.goal_column = static_cast<std::int8_t>(values[2]);
  parameters.goal_row = static_cast<std::int8_t>(values[3]);
  return true;
}

using Grid = char[kRows][kColumns];

// Fills all of `grid` or returns false. The header is optional, and the picture needs 5 rows of 4
// cells whatever size the header states. Blank lines and frame lines are not counted as rows.
bool ReadRows(std::string_view text, Grid& grid, BoardParameters& parameters, std::string& error) {
  for (std::size_t cr = text.find('\r'); cr != std::string_view::npos;
       cr = text.find('\r', cr + 1)) {
    // The end of the text is tested first, so the character after a final carriage return is never
    // read.
    if (cr + 1 == text.size() || text[cr + 1] != '\n') {
      error = "its lines end in a carriage return alone; end them with a line feed (or CR LF)";
      return false;
    }
  }
  int rows = 0;
  bool first = true;
  while (!text.empty()) {
    // A last line without a line feed ends at the end of the text; both limits by std::min keep
    // the cut and the removal inside it.
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = TrimRight(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    if (line.empty()) continue;
    // Cleared by the first line that is not blank, even a frame line, so a header below the top
    // frame is refused.
    const bool was_first = std::exchange(first, false);
    if (line.starts_with("width")) {
      if (!was_first) {
        error = "header: it must come before the board";
        return false;
      }
      if (!ReadHeader(line, parameters, error)) return false;
      continue;
    }
    if (line.front() == '+') continue;
    ++rows;
    if (line.front() == ' ' || line.front() == '\t') {
      error = At(rows, 1) + "the line is indented; the picture starts at each line's first column";
      return false;
    }
    // Must come before the width checks, which count bytes: a row of four characters, one of them
    // two bytes long, would otherwise be reported as having a fifth column.
    error = NonAsciiError(line, rows);
    if (!error.empty()) return false;
    if (line.front() == '|') {
      // The size test catches a lone '|', which would otherwise serve as both ends of the frame.
      if (line.size() < 2 || line.back() != '|') {
        error = At(rows, static_cast<int>(line.size())) + "the row's frame is not closed by '|'";
        return false;
      }
      line = line.substr(1, line.size() - 2);
    }
    // Guards the copy below, which writes to row rows - 1 of the grid.
    if (rows > kRows) {
      error = At(rows, 1) + "the board has only 5 rows";
      return false;
    }
    if (line.size() > kColumns) {
      error = At(rows, kColumns + 1) + "the board has only 4 columns";
      return false;
    }
    if (line.size() < kColumns) {
      error = At(rows, static_cast<int>(line.size()) + 1) + "missing cell; a row has 4 cells";
      return false;
    }
    std::copy(line.begin(), line.end(), grid[rows - 1]);
  }
  if (rows < kRows) {
    error = At(rows + 1, 1) + "missing row; the board has 5 rows";
    return false;
  }
  return true;
}

// One block found in the picture, with the first cell of it in reading order. The grid has
// room for at most 20 blocks, as many as a layout has slots.
struct Found {
  Block rectangle;
  int row;
  int column;
};

Block Rectangle(int top, int bottom, int left, int right) {
  return {static_cast<std::int8_t>(top), static_cast<std::int8_t>(bottom),
          static_cast<std::int8_t>(left), static_cast<std::int8_t>(right)};
}

// The cells marked `mark` as one rectangle; false when they are not one, or not `rows` x
// `columns` when those are given.
bool MarkedRectangle(const Grid& grid, char mark, Found& found, int rows = 0, int columns = 0) {
  int count = 0;
  int top = kRows, bottom = 0, left = kColumns, right = 0;
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kColumns; ++c) {
      if (grid[r - 1][c - 1] != mark) continue;
      if (count++ == 0) {
        found.row = r;
        found.column = c;
      }
      top = std::min(top, r);
      bottom = std::max(bottom, r);
      left = std::min(left, c);
      right = std::max(right, c);
    }
  }
  found.rectangle = Rectangle(top, bottom, left, right);
  if (count != (bottom - top + 1) * (right - left + 1)) return false;
  return rows == 0 || (bottom - top + 1 == rows && right - left + 1 == columns);
}

// Scans in reading order, so each block is met first at its top left cell. S is a block of one
// cell, H and V pair with the next cell, T is left for later, and any other letter, lower case
// included, names one block of any rectangular size.
bool ReadBlocks(const Grid& grid, PictureLayout& picture, std::string& error) {
  std::vector<Found> blocks;
  bool paired[kRows][kColumns] = {};
  bool own_letter[128] = {};
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kColumns; ++c) {
      const char cell = grid[r - 1][c - 1];
      if (cell == '.' || cell == 'T' || paired[r - 1][c - 1]) continue;
      if (cell == 'S') {
        blocks.push_back({Rectangle(r, r, c, c), r, c});
      } else if (cell == 'H') {
        // With `c` counted from 1, grid[r - 1][c] is the cell to the right. "HHHH" gives two
        // blocks, while in "HHH." the third H is refused.
        if (c == kColumns || grid[r - 1][c] != 'H') {
          error = At(r, c) + "this H has no H to its right to pair with";
          return false;
        }
        // Marks the second half as used, so that the scan does not take it for the start of
        // another block.
        paired[r - 1][c] = true;
        blocks.push_back({Rectangle(r, r, c, c + 1), r, c});
      } else if (cell == 'V') {
        if (r == kRows || grid[r][c - 1] != 'V') {
          error = At(r, c) + "this V has no V below it to pair with";
          return false;
        }
        paired[r][c - 1] = true;
        blocks.push_back({Rectangle(r, r + 1, c, c), r, c});
      } else if (IsLetter(cell)) {
        // The first cell of a letter already accounts for all its cells, so later ones are
        // skipped. The index stays below 128 because IsLetter has let only ASCII letters through.
        if (std::exchange(own_letter[static_cast<int>(cell)], true)) continue;
        Found found;
        if (!MarkedRectangle(grid, cell, found)) {
          error = At(r, c) + "the cells marked '" + cell + "' do not form one rectangle";
          return false;
        }
        blocks.push_back(found);
      } else {
        error = At(r, c) + Shown(cell) + " is neither a block letter nor '.'";
        return false;
      }
    }
  }
  Found target;
  picture.has_target = false;
  for (int r = 0; r < kRows; ++r) {
    picture.has_target = picture.has_target || std::count(grid[r], grid[r] + kColumns, 'T') > 0;
  }
  // A rectangle is not enough here: four T cells in one row fill their box but are refused, since
  // the target must be 2x2.
  if (picture.has_target && !MarkedRectangle(grid, 'T', target, 2, 2)) {
    error = At(target.row, target.column) + "the T cells do not form one 2x2 target";
    return false;
  }
  picture.layout = state();
  if (picture.has_target) picture.layout.target = target.rectangle;
  for (std::size_t i = 0; i < blocks.size(); ++i) picture.layout.blocks[i] = blocks[i].rectangle;
  // The blocks were collected in reading order; sorting puts them in BlockLess order, and only the
  // slots just filled take part. The target is kept apart and is not in block_count.
  std::sort(picture.layout.blocks, picture.layout.blocks + blocks.size(), BlockLess);
  picture.parameters.block_count = static_cast<std::int8_t>(blocks.size());
  return true;
}

}  // namespace

// Resets the parameters first, so a picture without a header gets the defaults and nothing from an
// earlier read. The grid starts uninitialized; the && keeps ReadBlocks from looking at it unless
// ReadRows has filled it.
bool ReadLayoutPicture(std::string_view text, PictureLayout& picture, std::string& error) {
  Grid grid;
  picture.parameters = BoardParameters();
  return ReadRows(text, grid, picture.parameters, error) && ReadBlocks(grid, picture, error);
}

}  // namespace trellan::cli
