// AnalyzeSpace against the plain analysis, the counts it sums, and trellan-cli analyze's output.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/board_text.h"
#include "model/layout_file.h"
#include "solver/space_analysis.h"
#include "support/reference_analysis.h"
#include "tests/cli/cli_fixture.h"

namespace trellan::cli {
namespace {

// A JSON value as read: numbers and strings kept as their text, so that a count of any size
// compares exactly.
struct Json {
  // True and false are kinds of their own, so they need no text. The default, kNull, is also what
  // a lookup of a missing member yields.
  enum Kind { kNull, kTrue, kFalse, kNumber, kString, kArray, kObject };
  Kind kind = kNull;
  std::string text;
  std::vector<Json> items;
  // Kept in the order read; if a name occurs twice, operator[] returns the first.
  std::vector<std::pair<std::string, Json>> members;

  // The member named `key`; a null value when there is none.
  const Json& operator[](const std::string& key) const {
    // Static, so the returned reference stays valid. A missing member has empty text and no items,
    // so a check on it fails as a comparison instead of crashing.
    static const Json kNone;
    for (const auto& [name, value] : members) {
      if (name == key) return value;
    }
    return kNone;
  }
};

// Reads one JSON value that spans all of `text`; nullopt where it is not JSON.
class JsonReader {
 public:
  // Value stops right after the value it read, so whitespace is skipped once more and anything
  // left over, such as a second object, makes the text invalid.
  static std::optional<Json> Read(std::string_view text) {
    JsonReader reader(text);
    Json value;
    if (!reader.Value(value)) return std::nullopt;
    reader.Space();
    if (reader.at_ != text.size()) return std::nullopt;
    return value;
  }

 private:
  explicit JsonReader(std::string_view text) : text_(text) {}

  void Space() {
    while (at_ < text_.size() &&
           std::string_view(" \t\r\n").find(text_[at_]) != std::string_view::npos) {
      ++at_;
    }
  }
  // Skips whitespace first, and that stays skipped even when `c` is not there. Callers can
  // therefore try ',' and then a closing bracket at the same place.
  bool Take(char c) {
    Space();
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  // Does not skip whitespace, so it can be used inside a number. It does not look at what follows
  // the word either: in \"nullx\" the x is refused later, by whoever expects a comma, a bracket or
  // the end.
  bool Word(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }
  // Appends the raw text between the quotes. Escapes are checked but not resolved, so a backslash
  // followed by n stays two characters.
  bool String(std::string& out) {
    if (!Take('"')) return false;
    for (; at_ < text_.size() && text_[at_] != '"'; ++at_) {
      // The cast matters where char is signed: bytes of 0x80 and up would be negative there and be
      // refused as control characters.
      if (static_cast<unsigned char>(text_[at_]) < 0x20) return false;
      if (text_[at_] == '\\') {
        // Copies the backslash and steps to the escaped character, which the end of the loop body
        // copies. An escaped quote thus never reaches the loop condition and does not end the
        // string.
        out += text_[at_++];
        if (at_ >= text_.size()) return false;
        const char escaped = text_[at_];
        if (escaped == 'u') {
          // Only checks that four hex digits follow; the next rounds of the loop copy them like
          // any other characters.
          const std::string_view hex = text_.substr(at_ + 1, 4);
          if (hex.size() != 4 || hex.find_first_not_of("0123456789abcdefABCDEF") != hex.npos) {
            return false;
          }
        } else if (std::string_view("\"\\/bfnrt").find(escaped) == std::string_view::npos) {
          return false;
        }
      }
      out += text_[at_];
    }
    return Take('"');
  }
  bool Number(std::string& out) {
    const std::size_t begin = at_;
    // Tells whether it read at least one digit, which is what refuses \"-\", \"1.\" and \"1e\".
    auto digits = [&] {
      const std::size_t first = at_;
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
      return at_ > first;
    };
    Word("-");
    if (!digits()) return false;
    if (Word(".") && !digits()) return false;
    if (Word("e") || Word("E")) {
      // The sign of the exponent is optional, so the result of trying '-' is ignored.
      if (!Word("+")) Word("-");
      if (!digits()) return false;
    }
    // Keeps the number exactly as written: -12.5e+3 stays \"-12.5e+3\" and is never converted.
    out = text_.substr(begin, at_ - begin);
    return true;
  }
  // Recursive descent: the first character after whitespace picks the kind, and on success at_
  // stands just past the value.
  bool Value(Json& value) {
    Space();
    if (at_ >= text_.size()) return false;
    const char c = text_[at_];
    if (c == '{') {
      value.kind = Json::kObject;
      ++at_;
      // The empty object is handled apart because the loop below demands a member after the brace
      // and after each comma. That also refuses a trailing comma.
      if (Take('}')) return true;
      do {
        std::pair<std::string, Json> member;
        if (!String(member.first) || !Take(':') || !Value(member.second)) return false;
        value.members.push_back(std::move(member));
      } while (Take(','));
      return Take('}');
    }
    if (c == '[') {
      value.kind = Json::kArray;
      ++at_;
      if (Take(']')) return true;
      do {
        // The element is added first and read in place. Reading it appends only to its own lists,
        // so the reference from back() stays valid.
        value.items.emplace_back();
        if (!Value(value.items.back())) return false;
      } while (Take(','));
      return Take(']');
    }
    if (c == '"') {
      value.kind = Json::kString;
      return String(value.text);
    }
    // Nothing to set, since a new Json is already kNull.
    if (Word("null")) return true;
    if (Word("true")) {
      value.kind = Json::kTrue;
      return true;
    }
    if (Word("false")) {
      value.kind = Json::kFalse;
      return true;
    }
    // Whatever is left must be a number; Number fails if it finds no digits.
    value.kind = Json::kNumber;
    return Number(value.text);
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

// The numbers of a JSON array, as text.
std::vector<std::string> NumbersOf(const Json& array) {
  std::vector<std::string> numbers;
  for (const Json& item : array.items) {
    numbers.push_back(item.kind == Json::kNumber ? item.text : "not a number");
  }
  return numbers;
}

// {\"1\", \"2\"} gives \"1,2\"; the caller adds the brackets.
std::string Joined(const std::vector<std::string>& numbers) {
  std::string text;
  for (const std::string& n : numbers) text += (text.empty() ? "" : ",") + n;
  return text;
}

struct Space {
  const char* name;
  BoardParameters board;
  // An initializer_list does not own its strings. They live as long as the Space that was
  // initialised with them, so a copy must not outlive that one.
  std::initializer_list<std::string> picture;
};

// Narrow leaves its board current, and the tests rely on that when they write the layout and run
// the plain analysis right after it.
class Analyze : public CliTest {
 protected:
  // A layout on a narrow board, made the current one: some positions are dead, and there are
  // several shortest solutions and several farthest positions in either move form.
  static state Narrow() {
    SetBoardParameters({3, 5, 1, 5, 0});
    return testing::BoardFromTestPicture({"TT.a", "TT.a", "b...", "b.cc", "...."});
  }
};

TEST_F(Analyze, AgreesWithAPlainExhaustiveSearchInBothMoveForms) {
  const Space spaces[] = {
      {"an open board with one block of each kind", {}, {"TTa.", "TTa.", "bb..", ".c..", "...."}},
      {"a start already at the goal", {}, {"ab..", "ab..", "cc..", ".TT.", ".TT."}},
      // Two empty cells: few sets of free cells, whose moves are worked out once each.
      {"singles around the target", {}, {"TTab", "TTcd", "efgh", "ijkl", "mn.."}},
      {"singles on a narrow board", {3, 5, 1, 5, 0}, {"TTab", "TTcd", "efgh", "ijkl", "m..n"}},
      {"a board on which no piece moves", {}, {"aTTb", "cTTd", "efgh", "ijkl", "mnop"}},
      {"other shapes: a 3x1 bar and a 2x2 block", {}, {"TTaa", "TTaa", "bbb.", "c...", "...."}},
      // Steps out of column 4 and row 5 cannot be taken back on a 3 x 4 board; so the target,
      // which starts at the goal, never comes back once it has left.
      {"a 3 x 4 board with pieces outside it",
       {3, 4, 3, 2, 0},
       {"..TT", "a.TT", "a..b", "c...", "...d"}},
      // Long shortest solutions: counts summed over many layers.
      {"the classic layout", {}, {"aTTb", "aTTb", "cddf", "cghf", "i..j"}},
      {"a narrow board whose goal is reached only one way",
       {3, 5, 1, 5, 0},
       {"TT.a", "TT.a", "b...", "b.cc", "...."}},
  };
  for (const Space& space : spaces) {
    // Both move forms run on each space, with the start built afresh and ContinuousMove set before
    // either analysis reads it.
    for (const std::uint8_t continuous : {1, 0}) {
      SCOPED_TRACE(std::string(space.name) + (continuous ? ", continuous" : ", one cell"));
      SetBoardParameters(space.board);
      state start = testing::BoardFromTestPicture(space.picture);
      ContinuousMove = continuous;
      const SpaceAnalysis expected = reference::AnalyzeSpace(start);
      SpaceAnalysis got;
      SilentProgress progress;
      // An assertion, because the figures mean nothing if the analysis did not finish. kEvery asks
      // for the full list of farthest positions that is compared further down.
      ASSERT_TRUE(AnalyzeSpace(start, got, progress, FarthestList::kEvery));
      EXPECT_EQ(got.positions, expected.positions);
      EXPECT_EQ(got.goal_positions, expected.goal_positions);
      EXPECT_EQ(got.moves, expected.moves);
      EXPECT_EQ(got.farthest, expected.farthest);
      EXPECT_EQ(got.farthest_positions, expected.farthest_positions);
      // EXPECT_TRUE alone would only report false, so both positions are written out.
      EXPECT_TRUE(got.farthest_example.Equals(expected.farthest_example))
          << testing::Describe(got.farthest_example) << " against "
          << testing::Describe(expected.farthest_example);
      EXPECT_EQ(got.dead_positions, expected.dead_positions);
      EXPECT_EQ(got.farthest_from_start, expected.farthest_from_start);
      EXPECT_EQ(got.farthest_from_start_positions, expected.farthest_from_start_positions);
      EXPECT_EQ(got.distance_counts, expected.distance_counts);
      EXPECT_EQ(got.shortest_solutions.ToString(), expected.shortest_solutions.ToString());
      // The sizes must agree before the loop, which indexes both lists with the same i.
      ASSERT_EQ(got.all_farthest.size(), expected.all_farthest.size());
      for (std::size_t i = 0; i < got.all_farthest.size(); ++i) {
        EXPECT_TRUE(got.all_farthest[i].Equals(expected.all_farthest[i]))
            << i << ": " << testing::Describe(got.all_farthest[i]) << " against "
            << testing::Describe(expected.all_farthest[i]);
      }
      // Counted one by one where there are few enough to walk each.
      const std::optional<std::uint64_t> one_by_one =
          reference::CountShortestSolutionsOneByOne(start, 100'000);
      if (one_by_one) {
        EXPECT_EQ(got.shortest_solutions.ToString(), std::to_string(*one_by_one));
      }
    }
  }
}

TEST_F(Analyze, TheTableCoversDeadPositionsAndUnsolvableSpaces) {
  // The exhaustive search above must meet both kinds of space for the comparison to mean much.
  SetBoardParameters({3, 4, 3, 2, 0});
  state narrow = testing::BoardFromTestPicture({"..TT", "a.TT", "a..b", "c...", "...d"});
  ContinuousMove = 1;
  const SpaceAnalysis one_way = reference::AnalyzeSpace(narrow);
  EXPECT_GT(one_way.dead_positions, 0);
  // The start is already a goal, so no moves are needed, yet dead positions exist: solvable and
  // dead positions occur in one space.
  EXPECT_EQ(one_way.moves, 0);
  SetBoardParameters({});
  const SpaceAnalysis unsolvable = reference::AnalyzeSpace(
      testing::BoardFromTestPicture({"TTaa", "TTaa", "bbb.", "c...", "...."}));
  // -1 is the mark for a space without a reachable goal; every position in it then counts as dead.
  // The check for more than one position rules out a start that simply cannot move.
  EXPECT_EQ(unsolvable.farthest, -1);
  EXPECT_GT(unsolvable.positions, 1);
  EXPECT_EQ(unsolvable.dead_positions, unsolvable.positions);
}

TEST_F(Analyze, PrintsOneLinePerFigureAndJson) {
  // A narrow board, so that some positions are dead.
  SetBoardParameters({3, 5, 1, 5, 0});
  const state start = testing::BoardFromTestPicture({"TT.a", "TT.a", "b...", "b.cc", "...."});
  const std::string file = WriteLayout("narrow.tln", start);
  // Goes with the command lines below, which leave out --step; the test that passes --step sets 0.
  ContinuousMove = 1;
  const SpaceAnalysis a = reference::AnalyzeSpace(start);
  // Made before the command runs, while the narrow board is current.
  const std::string example = PositionJson(a.farthest_example);
  const CliRun text = Call({"analyze", file});
  EXPECT_EQ(text.status, kExitOk);
  std::string counts_text;
  std::string counts_json;
  for (const std::int64_t count : a.distance_counts) {
    // The two forms differ in their separators: counts 4 and 7 give \" 4 7\" here, with a space
    // before each, and \"4,7\" for JSON.
    counts_text += " " + std::to_string(count);
    counts_json += (counts_json.empty() ? "" : ",") + std::to_string(count);
  }
  EXPECT_EQ(
      text.out,
      "positions: " + std::to_string(a.positions) +
          "\ngoal_positions: " + std::to_string(a.goal_positions) +
          "\nmoves: " + std::to_string(a.moves) + "\nfarthest: " + std::to_string(a.farthest) +
          "\nfarthest_positions: " + std::to_string(a.farthest_positions) + "\nfarthest_example: " +
          example + "\ndead_positions: " + std::to_string(a.dead_positions) +
          "\nfarthest_from_start: " + std::to_string(a.farthest_from_start) +
          "\nfarthest_from_start_positions: " + std::to_string(a.farthest_from_start_positions) +
          "\nshortest_solutions: " + a.shortest_solutions.ToString() +
          "\ndistance_counts:" + counts_text + "\n");
  // A run on one file prints no \"file\" member; the run on two files in the next test does.
  const CliRun json = Call({"analyze", "--json", file});
  EXPECT_EQ(
      json.out,
      "{\"positions\":" + std::to_string(a.positions) +
          ",\"goal_positions\":" + std::to_string(a.goal_positions) +
          ",\"moves\":" + std::to_string(a.moves) + ",\"farthest\":" + std::to_string(a.farthest) +
          ",\"farthest_positions\":" + std::to_string(a.farthest_positions) +
          ",\"farthest_example\":" + example +
          ",\"dead_positions\":" + std::to_string(a.dead_positions) +
          ",\"farthest_from_start\":" + std::to_string(a.farthest_from_start) +
          ",\"farthest_from_start_positions\":" + std::to_string(a.farthest_from_start_positions) +
          ",\"shortest_solutions\":" + a.shortest_solutions.ToString() + ",\"distance_counts\":[" +
          counts_json + "]}\n");
  // The table has a heading and names the file even for a single one. It leaves out the example
  // position and the distance counts, the two figures that are not single numbers.
  const CliRun table = Call({"analyze", "--table", file});
  EXPECT_EQ(table.out,
            "file\tpositions\tgoal_positions\tmoves\tfarthest\tfarthest_positions\tdead_positions"
            "\tfarthest_from_start\tfarthest_from_start_positions\tshortest_solutions\n" +
                file + "\t" + std::to_string(a.positions) + "\t" +
                std::to_string(a.goal_positions) + "\t" + std::to_string(a.moves) + "\t" +
                std::to_string(a.farthest) + "\t" + std::to_string(a.farthest_positions) + "\t" +
                std::to_string(a.dead_positions) + "\t" + std::to_string(a.farthest_from_start) +
                "\t" + std::to_string(a.farthest_from_start_positions) + "\t" +
                a.shortest_solutions.ToString() + "\n");
}

TEST_F(Analyze, JsonReadsBackWithEveryFigure) {
  // Several shortest solutions and several farthest positions, beside a space with no goal.
  const state narrow = Narrow();
  const std::string file = WriteLayout("narrow.tln", narrow);
  ContinuousMove = 1;
  const SpaceAnalysis a = reference::AnalyzeSpace(narrow);
  // With a single farthest position, the comparison of the lists could not show a wrong order.
  ASSERT_GT(a.farthest_positions, 1);
  // Written while this board is current: the run loads another.
  std::vector<std::string> positions;
  for (const state& far : a.all_farthest) positions.push_back(PositionJson(far));
  const std::string stuck = WriteStuckLayout();
  const CliRun run = Call({"analyze", "--json", "--all-farthest", file, stuck});
  // One file without a solution decides the exit status, although the other is solvable.
  EXPECT_EQ(run.status, kExitUnsolved);
  // Each file gives one line of JSON, split here at the first line break. Without the assertion
  // after it, npos + 1 would wrap to 0 and the first object would be read twice.
  const std::size_t end = run.out.find('\n');
  ASSERT_NE(end, std::string::npos);
  const std::optional<Json> solvable = JsonReader::Read(run.out.substr(0, end));
  // This part still ends in a line break, which Read accepts as trailing whitespace.
  const std::optional<Json> none = JsonReader::Read(run.out.substr(end + 1));
  ASSERT_TRUE(solvable.has_value()) << run.out;
  ASSERT_TRUE(none.has_value()) << run.out;

  const Json& j = *solvable;
  EXPECT_EQ(j["file"].text, file);
  EXPECT_EQ(j["farthest_from_start"].text, std::to_string(a.farthest_from_start));
  EXPECT_EQ(j["farthest_from_start_positions"].text,
            std::to_string(a.farthest_from_start_positions));
  EXPECT_EQ(j["shortest_solutions"].text, a.shortest_solutions.ToString());
  std::vector<std::string> counts;
  for (const std::int64_t count : a.distance_counts) counts.push_back(std::to_string(count));
  EXPECT_EQ(NumbersOf(j["distance_counts"]), counts);
  // Each listed position reads as the rectangles of its blocks, in the plain analysis's order.
  const Json& listed = j["all_farthest"];
  ASSERT_EQ(listed.items.size(), a.all_farthest.size());
  for (std::size_t i = 0; i < listed.items.size(); ++i) {
    std::string position;
    for (const Json& block : listed.items[i].items) {
      // Rebuilds the text that PositionJson wrote: blocks 1,2,1,2 and 1,1,3,3 become
      // [1,2,1,2],[1,1,3,3], and the outer brackets are added in the comparison.
      position += (position.empty() ? "[" : ",[") + Joined(NumbersOf(block)) + "]";
    }
    EXPECT_EQ("[" + position + "]", positions[i]) << i;
  }

  const Json& n = *none;
  EXPECT_EQ(n["shortest_solutions"].text, "0");
  // The kind is checked as well because a missing member would also have no items.
  EXPECT_EQ(n["distance_counts"].kind, Json::kArray);
  EXPECT_TRUE(n["distance_counts"].items.empty());
  EXPECT_EQ(n["all_farthest"].kind, Json::kArray);
  EXPECT_TRUE(n["all_farthest"].items.empty());
  EXPECT_EQ(n["farthest_from_start"].text, "0");
  // The only position at distance 0 is the start itself, so this layout has no move at all.
  EXPECT_EQ(n["farthest_from_start_positions"].text, "1");
}

TEST_F(Analyze, AllFarthestDrawsEveryFarthestPositionLeastFirst) {
  const state narrow = Narrow();
  const std::string file = WriteLayout("narrow.tln", narrow);
  // The one-cell form, to match --step in the commands below.
  ContinuousMove = 0;
  const SpaceAnalysis a = reference::AnalyzeSpace(narrow);
  ASSERT_GT(a.farthest_positions, 1);
  std::vector<std::string> labels;
  std::vector<std::vector<std::string>> pictures;
  for (std::size_t i = 0; i < a.all_farthest.size(); ++i) {
    labels.push_back(std::to_string(i + 1) + ".");
    pictures.push_back(BoardPicture(a.all_farthest[i], true));
  }
  const std::string drawn = "all_farthest:\n" + PictureRows(labels, pictures);

  const CliRun one = Call({"analyze", "--step", "--all-farthest", file});
  EXPECT_EQ(one.status, kExitOk);
  // Guards the subtraction in the next line, which would wrap around if the output were shorter
  // than the expected pictures.
  ASSERT_GE(one.out.size(), drawn.size());
  EXPECT_EQ(one.out.substr(one.out.size() - drawn.size()), drawn);
  // The first occurrence of the heading is the one at the end, so it is printed just once.
  EXPECT_EQ(one.out.find("all_farthest:"), one.out.size() - drawn.size());
  // With several files, each file's pictures follow its line.
  const CliRun two = Call({"analyze", "--step", "--all-farthest", file, file});
  // Length of the first result line with its line break. The same file is given twice, so the
  // output is line, pictures, line, pictures: with a line of 100 and pictures of 300 characters,
  // the pictures start at 100 and 500.
  const std::size_t line = two.out.find('\n') + 1;
  EXPECT_EQ(two.out.substr(line, drawn.size()), drawn);
  EXPECT_EQ(two.out.substr(2 * line + drawn.size(), drawn.size()), drawn);

  const CliRun table = Call({"analyze", "--table", "--all-farthest", file});
  // The combination is refused as a usage error before anything reaches standard output. Only the
  // first line of the message is compared, so more may follow it.
  EXPECT_EQ(table.status, kExitUsage);
  EXPECT_EQ(table.out, "");
  EXPECT_EQ(table.err.substr(0, table.err.find('\n')),
            "trellan-cli: --all-farthest does not fit in --table");
}

TEST_F(Analyze, HelpShowsWhatTheCommandPrints) {
  const std::string help = Call({"analyze", "--help"}).out;
  // The line break and the spaces around the name match the entry in the option list, not a
  // mention inside a sentence.
  EXPECT_NE(help.find("\n  --all-farthest  "), std::string::npos) << help;
  // Runs the commands on the sample files and looks for their real output in the help, so a change
  // of format fails here until the help is updated.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"analyze", Sample("example.tln")},
        std::vector<std::string>{"analyze", "--all-farthest", Sample("classic.tln")}}) {
    SCOPED_TRACE(args.back());
    const CliRun run = Call(args);
    ASSERT_EQ(run.status, kExitOk);
    // The help shows the last lines of the second, those with the pictures.
    std::string lines = run.out;
    // Three arguments mean the run with --all-farthest, of which only the pictures are looked for.
    if (args.size() == 3) lines = lines.substr(lines.find("all_farthest:"));
    std::string indented;
    // Indents by two spaces as the help does: \"a\\nb\\n\" becomes \"  a\\n  b\\n\". It counts on
    // the last line ending in a line break too.
    for (std::size_t at = 0; at < lines.size();) {
      const std::size_t end = lines.find('\n', at);
      indented += "  " + lines.substr(at, end + 1 - at);
      at = end + 1;
    }
    EXPECT_NE(help.find(indented), std::string::npos) << indented;
  }
}

// Counts past 64 bits: the shortest solutions of a large space can outgrow any machine word.
TEST(BigCount, AddsAndPrintsInFullPast64Bits) {
  // 2^64 - 1, the largest value of one limb, so adding 1 must carry.
  constexpr std::uint64_t kMost = ~std::uint64_t{0};
  const struct {
    const char* name;
    BigCount a;
    BigCount b;
    const char* sum;
  } cases[] = {
      {"zero", BigCount(), BigCount(), "0"},
      {"within a word", BigCount(40), BigCount(2), "42"},
      {"a carry out of the first word", BigCount(kMost), BigCount(1), "18446744073709551616"},
      {"two full words", BigCount(kMost), BigCount(kMost), "36893488147419103230"},
      {"a carry through two words", BigCount::FromLimbs({kMost, kMost}), BigCount(1),
       "340282366920938463463374607431768211456"},
      {"the shorter one first", BigCount(1), BigCount::FromLimbs({kMost, kMost}),
       "340282366920938463463374607431768211456"},
      // 10^19 + 7: a zero-padded chunk of 19 digits below the first.
      {"zeros inside", BigCount(10'000'000'000'000'000'000u), BigCount(7), "10000000000000000007"},
      {"zero limbs on top are none", BigCount::FromLimbs({5, 0, 0}), BigCount(), "5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Added on a copy, since += changes its left side and the cases are const.
    BigCount sum = c.a;
    sum += c.b;
    EXPECT_EQ(sum.ToString(), c.sum);
  }
  // Equality goes by value, not by the number of limbs. Limbs come least first, so {0, 1} is 2^64
  // and must differ from 1.
  EXPECT_EQ(BigCount::FromLimbs({5, 0}), BigCount(5));
  EXPECT_FALSE(BigCount::FromLimbs({0, 1}) == BigCount(1));
}

TEST(BigCountColumn, WidensAsAWholeWhenASumCarriesOutOfItsTopLimb) {
  BigCountColumn ones;
  ones.PushOne();
  BigCountColumn column;
  column.PushCopy(ones, 0);
  column.PushCopy(ones, 0);
  // Count 1 doubled 64 times through a copy of itself carries out of one limb; count 0 stays.
  BigCountColumn copy;
  // Each round copies count 1 to index 0 of `copy` and adds it back, which doubles it. After 63
  // rounds it is 2^63 and still fits one limb; the 64th makes 2^64.
  for (int i = 0; i < 64; ++i) {
    copy.Clear();
    copy.PushCopy(column, 1);
    column.Add(1, copy, 0);
  }
  // Width belongs to the whole column, so count 0 has been widened as well and must still read as
  // 1.
  EXPECT_EQ(column.Width(), 2u);
  EXPECT_EQ(column.Get(1).ToString(), "18446744073709551616");
  EXPECT_EQ(column.Get(0).ToString(), "1");
  // A narrow column widens to take a wide count.
  BigCountColumn narrow;
  narrow.PushOne();
  // 1 + 2^64, so the width has to grow because of the operand, not because of a carry.
  narrow.Add(0, column, 1);
  EXPECT_EQ(narrow.Width(), 2u);
  EXPECT_EQ(narrow.Get(0).ToString(), "18446744073709551617");
  // Appending to the widened column must leave the new count's upper limb zero, or it would not
  // read as 1.
  narrow.PushCopy(column, 0);
  EXPECT_EQ(narrow.Get(1).ToString(), "1");
}

}  // namespace
}  // namespace trellan::cli
