// Board pictures for the terminal and positions as JSON.
#include "cli/board_text.h"

#include <algorithm>
#include <optional>

#include "cli/utf8.h"

namespace trellan::cli {

namespace {

// The letter of a block of one of the three kinds, or 0 for any other rectangle.
char KindLetter(const Block& b) {
  const int w = b.Width();
  const int h = b.Height();
  if (w == 2 && h == 1) return 'H';
  if (w == 1 && h == 2) return 'V';
  if (w == 1 && h == 1) return 'S';
  // No kind has this letter, so BlockLetters can tell from it that the rectangle needs a letter of
  // its own.
  return 0;
}

// Rows come before columns, each as a first and last cell counted from 1: a 2x2 piece on rows 1 to
// 2 and columns 2 to 3 gives [1,2,2,3].
std::string RectangleJson(const Block& b) {
  return "[" + std::to_string(b.top) + "," + std::to_string(b.bottom) + "," +
         std::to_string(b.left) + "," + std::to_string(b.right) + "]";
}

// How many boards go on one line of output.
constexpr std::size_t kPicturesPerRow = 8;

}  // namespace

std::vector<char> BlockLetters(const state& position) {
  // Rectangles of other sizes cannot be told apart by their cells alone: each gets a letter.
  std::vector<char> letters;
  // Moves on only when a letter is taken, so slots holding a 2x1, a 2x2, a 1x1 and a 3x1 block
  // read H, a, S, b.
  char next_own = 'a';
  for (int i = 0; i < BlockCount; ++i) {
    const char kind = KindLetter(position.blocks[i]);
    letters.push_back(kind != 0 ? kind : next_own++);
  }
  return letters;
}

std::vector<std::string> BoardPicture(const state& position, bool has_target) {
  const std::vector<char> letters = BlockLetters(position);
  std::vector<std::string> lines;
  lines.push_back("+" + std::string(kMaxBoardWidth, '-') + "+");
  for (int row = 1; row <= kMaxBoardHeight; ++row) {
    std::string line = "|";
    for (int column = 1; column <= kMaxBoardWidth; ++column) {
      // No value means an empty cell and -1 the target; any other answer is a slot number, which
      // indexes `letters` directly.
      const std::optional<int> piece = position.PieceAt(static_cast<std::int8_t>(column),
                                                        static_cast<std::int8_t>(row), has_target);
      line += !piece ? '.' : *piece == -1 ? 'T' : letters[static_cast<std::size_t>(*piece)];
    }
    lines.push_back(line + "|");
  }
  std::string bottom = "+";
  for (int column = 1; column <= kMaxBoardWidth; ++column) {
    // The target is two cells wide, so the gap is too: on a board 4 wide with the goal at column 2
    // the line is "+-  -+".
    const bool exit = column == GoalColumn || column == GoalColumn + 1;
    bottom += exit ? ' ' : '-';
  }
  lines.push_back(bottom + "+");
  return lines;
}

std::string JsonString(std::string_view text) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    const auto byte = static_cast<unsigned char>(c);
    const std::size_t length = Utf8SequenceLength(text, i);
    if (length == 0) {
      out += "\\udc";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
    } else {
      out.append(text, i, length);
    }
    // A stray byte counts as one, so the byte after it is examined afresh; adding its length of 0
    // would loop forever.
    i += length == 0 ? 1 : length;
  }
  return out + "\"";
}

std::string PositionJson(const state& position) {
  std::string out = "[" + RectangleJson(position.target);
  for (int i = 0; i < BlockCount; ++i) out += "," + RectangleJson(position.blocks[i]);
  return out + "]";
}

// `labels` must have an entry for each picture, since both are read with the same index. Ten
// pictures make a line of eight and, after an empty line, a line of two.
std::string PictureRows(const std::vector<std::string>& labels,
                        const std::vector<std::vector<std::string>>& pictures) {
  std::string out;
  for (std::size_t first = 0; first < pictures.size(); first += kPicturesPerRow) {
    const std::size_t last = std::min(pictures.size(), first + kPicturesPerRow);
    if (first > 0) out += "\n";
    std::size_t height = 0;
    for (std::size_t i = first; i < last; ++i) height = std::max(height, pictures[i].size());
    for (std::size_t line = 0; line <= height; ++line) {
      std::string text;
      for (std::size_t i = first; i < last; ++i) {
        const std::string& cell =
            line == 0 ? labels[i] : (line - 1 < pictures[i].size() ? pictures[i][line - 1] : "");
        std::string padded = cell;
        // A framed board 4 cells wide takes 6 characters, which leaves a gap of two. Longer text
        // is kept whole, and pushes what follows it to the right.
        padded.resize(std::max<std::size_t>(padded.size(), 8), ' ');
        text += padded;
      }
      while (!text.empty() && text.back() == ' ') text.pop_back();
      out += text + "\n";
    }
  }
  return out;
}

}  // namespace trellan::cli
