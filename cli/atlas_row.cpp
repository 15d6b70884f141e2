// The atlas's rows: made from a survey, printed, and kept in and read back from their files.
#include "cli/atlas_row.h"

#include <array>
#include <sstream>

#include "cli/decimal.h"

namespace trellan::cli {

namespace {

// Turns a survey's result into a row and writes that row as a table line, as JSON or as line-based
// text that can be read back. The text form serves twice: as the file in an atlas folder and as
// the message a survey process sends its parent through a pipe, so ParseRowFile checks both. The
// kCounts table sets the names and order of four figures for JSON, for writing and for parsing;
// the pieces, the hardest figures and the example are handled separately. Only the conversions
// from and to a state depend on the current BlockCount.
constexpr const char* kRowFileHeading = "trellan atlas row";

// The figures of a row in their order: name, and where the row keeps it.
struct Figure {
  const char* name;
  // A pointer to member, so one loop can read or fill the field through row.*figure.value.
  std::int64_t AtlasRow::*value;
};
// ParseRowFile expects the lines in this order, so reordering or renaming an entry makes existing
// row files unreadable. `hardest` is an int and does not fit the table's type. RowText and
// RowHeader do not use the table and must be changed by hand.
constexpr std::array<Figure, 4> kCounts = {{
    {"positions", &AtlasRow::positions},
    {"goal_positions", &AtlasRow::goal_positions},
    {"solvable_positions", &AtlasRow::solvable_positions},
    {"components", &AtlasRow::components},
}};

// Leaves out the target: counts of 1, 4 and 4 give 9 blocks, and an example of 10 rectangles.
int Blocks(const PieceCounts& counts) {
  return counts.horizontal + counts.vertical + counts.single;
}

// The letter of a rectangle in the pictures, by its size; the first one is the target.
char Letter(const Block& block, bool target) {
  // Tested before the sizes, since a 2x2 target would otherwise fall through to 'S'.
  if (target) return 'T';
  if (block.Width() == 2 && block.Height() == 1) return 'H';
  if (block.Width() == 1 && block.Height() == 2) return 'V';
  return 'S';
}

std::string ExampleText(const std::vector<Block>& example) {
  if (example.empty()) return "-";
  // Five rows of four cells; with the '/' each row takes 5 characters.
  std::string rows = "..../..../..../..../....";
  for (std::size_t i = 0; i < example.size(); ++i) {
    const Block& b = example[i];
    for (int row = b.top; row <= b.bottom; ++row) {
      for (int column = b.left; column <= b.right; ++column) {
        // Coordinates start at 1: row 2, column 3 lands at (2 - 1) * 5 + 3 - 1 = 7. Nothing checks
        // the range here, so the rectangles must already lie on the 5-row, 4-column board.
        rows[static_cast<std::size_t>((row - 1) * 5 + column - 1)] = Letter(b, i == 0);
      }
    }
  }
  return rows;
}

std::string ExampleJson(const std::vector<Block>& example) {
  if (example.empty()) return "null";
  std::string json = "[";
  for (const Block& b : example) {
    // Only the opening bracket is there before the first rectangle, so a length above 1 means a
    // comma is due.
    json += (json.size() > 1 ? ",[" : "[") + std::to_string(b.top) + "," +
            std::to_string(b.bottom) + "," + std::to_string(b.left) + "," +
            std::to_string(b.right) + "]";
  }
  return json + "]";
}

// `text` right-aligned in `width` columns.
std::string Column(const std::string& text, std::size_t width) {
  // Text wider than the column is kept whole. The comparison comes first because the unsigned
  // subtraction would wrap around.
  return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

// The line "NAME VALUE VALUE ..." (single spaces, no others) split into its values, when it
// begins with `name`.
bool ReadLine(std::istream& in, const char* name, std::vector<std::string>& values) {
  std::string line;
  if (!std::getline(in, line)) return false;
  values.clear();
  for (std::size_t start = 0;;) {
    const std::size_t space = line.find(' ', start);
    // At the last value `space` is npos; the count is then larger than what remains, and substr
    // stops at the end of the line.
    values.push_back(line.substr(start, space - start));
    // An empty piece means a leading, trailing or doubled space, or an empty line.
    if (values.back().empty()) return false;
    if (space == std::string::npos) break;
    start = space + 1;
  }
  if (values.front() != name) return false;
  values.erase(values.begin());
  return true;
}

// Whether the rectangles hold a 2x2 target first and then exactly the set's blocks, each on the
// standard board.
bool HoldsTheSet(const std::vector<Block>& example, const PieceCounts& counts) {
  if (example.size() != static_cast<std::size_t>(1 + Blocks(counts))) return false;
  PieceCounts found;
  for (std::size_t i = 0; i < example.size(); ++i) {
    const Block& b = example[i];
    // Checked before the sizes are used, so a rectangle with its edges reversed is refused here.
    if (b.top < 1 || b.bottom > 5 || b.left < 1 || b.right > 4 || b.top > b.bottom ||
        b.left > b.right) {
      return false;
    }
    const int w = b.Width();
    const int h = b.Height();
    if (i == 0) {
      if (w != 2 || h != 2) return false;
    } else if (w == 2 && h == 1) {
      ++found.horizontal;
    } else if (w == 1 && h == 2) {
      ++found.vertical;
    } else if (w == 1 && h == 1) {
      ++found.single;
    } else {
      return false;
    }
  }
  // The length check alone would accept the right number of blocks in the wrong mix, such as two
  // singles in place of two verticals.
  return found == counts;
}

}  // namespace

AtlasRow RowOfSurvey(const PieceCounts& counts, const SurveyResult& survey) {
  AtlasRow row;
  row.counts = counts;
  row.positions = survey.positions;
  row.goal_positions = survey.goal_positions;
  row.solvable_positions = survey.solvable_positions;
  row.components = survey.components;
  row.hardest = survey.hardest;
  row.hardest_positions = survey.hardest_positions;
  // With no reachable goal the example stays empty, the same pairing with hardest -1 that
  // ParseRowFile insists on.
  if (survey.hardest >= 0 && !survey.top.empty()) {
    const state& example = survey.top.front().position;
    row.hardest_example.push_back(example.target);
    // Copies just the set's own blocks from the state's array, whose order becomes that of the
    // example.
    for (int i = 0; i < Blocks(counts); ++i) row.hardest_example.push_back(example.blocks[i]);
  }
  return row;
}

state ExamplePosition(const AtlasRow& row) {
  state position;
  // A row without an example gives a default state, so callers should check `hardest` first, as
  // PrintSummary does.
  if (row.hardest_example.empty()) return position;
  position.target = row.hardest_example.front();
  for (std::size_t i = 1; i < row.hardest_example.size(); ++i) {
    position.blocks[i - 1] = row.hardest_example[i];
  }
  return position;
}

std::string RowHeader() {
  return "2x1 1x2 1x1  positions  goal_positions  solvable_positions  components  hardest  "
         "hardest_positions  hardest_example";
}

// The widths are the lengths of the names in RowHeader, for example 9 for "positions" and 18 for
// "solvable_positions", so a renamed column needs a new width here. A longer number pushes the
// rest of its line to the right.
std::string RowText(const AtlasRow& row) {
  std::string text = Column(std::to_string(row.counts.horizontal), 3) + " " +
                     Column(std::to_string(row.counts.vertical), 3) + " " +
                     Column(std::to_string(row.counts.single), 3);
  text += "  " + Column(std::to_string(row.positions), 9);
  text += "  " + Column(std::to_string(row.goal_positions), 14);
  text += "  " + Column(std::to_string(row.solvable_positions), 18);
  text += "  " + Column(std::to_string(row.components), 10);
  text += "  " + Column(std::to_string(row.hardest), 7);
  text += "  " + Column(std::to_string(row.hardest_positions), 17);
  return text + "  " + ExampleText(row.hardest_example);
}

std::string RowJson(const AtlasRow& row) {
  std::string json = "{\"pieces\":{\"2x1\":" + std::to_string(row.counts.horizontal) +
                     ",\"1x2\":" + std::to_string(row.counts.vertical) +
                     ",\"1x1\":" + std::to_string(row.counts.single) + "}";
  for (const Figure& figure : kCounts) {
    json += ",\"" + std::string(figure.name) + "\":" + std::to_string(row.*figure.value);
  }
  json += ",\"hardest\":" + std::to_string(row.hardest);
  json += ",\"hardest_positions\":" + std::to_string(row.hardest_positions);
  return json + ",\"hardest_example\":" + ExampleJson(row.hardest_example) + "}";
}

// Each line is a name followed by values separated by single spaces, the only spacing ReadLine
// accepts. ParseRowFile must change together with this.
std::string RowFileText(const AtlasRow& row) {
  std::string text = std::string(kRowFileHeading) + "\npieces " +
                     std::to_string(row.counts.horizontal) + " " +
                     std::to_string(row.counts.vertical) + " " + std::to_string(row.counts.single);
  for (const Figure& figure : kCounts) {
    text += "\n" + std::string(figure.name) + " " + std::to_string(row.*figure.value);
  }
  text += "\nhardest " + std::to_string(row.hardest);
  text += "\nhardest_positions " + std::to_string(row.hardest_positions);
  text += "\nhardest_example";
  // The word gives the line a value, so a missing example is stated outright; a bare
  // "hardest_example" line is refused on reading.
  if (row.hardest_example.empty()) text += " none";
  for (const Block& b : row.hardest_example) {
    // Edges go out as top, bottom, left, right, the order in which ParseRowFile fills a Block.
    for (const int value : {b.top, b.bottom, b.left, b.right}) text += " " + std::to_string(value);
  }
  return text + "\n";
}

std::optional<AtlasRow> ParseRowFile(const std::string& text) {
  // getline would accept a last line without its line end, so text cut off just before that point
  // is caught here.
  if (text.empty() || text.back() != '\n') return std::nullopt;
  std::istringstream in(text);
  std::string heading;
  if (!std::getline(in, heading) || heading != kRowFileHeading) return std::nullopt;
  AtlasRow row;
  std::vector<std::string> values;
  std::int64_t number = 0;
  if (!ReadLine(in, "pieces", values) || values.size() != 3) return std::nullopt;
  for (int i = 0; i < 3; ++i) {
    // The board has 20 cells and the target covers 4, so no kind of piece can occur more than 16
    // times.
    if (!ReadDecimal(values[static_cast<std::size_t>(i)], 0, 16, number)) return std::nullopt;
    (i == 0   ? row.counts.horizontal
     : i == 1 ? row.counts.vertical
              : row.counts.single) = static_cast<int>(number);
  }
  constexpr std::int64_t kMost = std::int64_t{1} << 53;
  for (const Figure& figure : kCounts) {
    if (!ReadLine(in, figure.name, values) || values.size() != 1 ||
        !ReadDecimal(values[0], 0, kMost, row.*figure.value)) {
      return std::nullopt;
    }
  }
  if (!ReadLine(in, "hardest", values) || values.size() != 1 ||
      !ReadDecimal(values[0], -1, kMost, number)) {
    return std::nullopt;
  }
  row.hardest = static_cast<int>(number);
  if (!ReadLine(in, "hardest_positions", values) || values.size() != 1 ||
      !ReadDecimal(values[0], 0, kMost, row.hardest_positions)) {
    return std::nullopt;
  }
  if (!ReadLine(in, "hardest_example", values)) return std::nullopt;
  const bool none = values.size() == 1 && values[0] == "none";
  // The two must agree: "none" beside hardest 12 is refused, and so is a list of rectangles beside
  // hardest -1.
  if (none != (row.hardest < 0)) return std::nullopt;
  if (!none) {
    // Four numbers make a rectangle. An empty list passes this test, but HoldsTheSet refuses it
    // because the target is missing.
    if (values.size() % 4 != 0) return std::nullopt;
    for (std::size_t i = 0; i < values.size(); i += 4) {
      std::int64_t v[4];
      for (std::size_t k = 0; k < 4; ++k) {
        // The range 1 to 5 suits rows and fits int8_t; the tighter limit of 4 for columns is left
        // to HoldsTheSet.
        if (!ReadDecimal(values[i + k], 1, 5, v[k])) return std::nullopt;
      }
      row.hardest_example.push_back({static_cast<std::int8_t>(v[0]), static_cast<std::int8_t>(v[1]),
                                     static_cast<std::int8_t>(v[2]),
                                     static_cast<std::int8_t>(v[3])});
    }
    if (!HoldsTheSet(row.hardest_example, row.counts)) return std::nullopt;
  }
  std::string rest;
  // Refuses anything after the example line, even an empty line.
  if (std::getline(in, rest)) return std::nullopt;
  return row;
}

}  // namespace trellan::cli
