// trellan-cli atlas: its sets, its rows against the survey and the plain survey, the same rows on
// any number of threads, JSON that parses, a stopped run continued from its folder, bad usage,
// and the hardest layouts shipped in samples/.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <variant>

#include "cli/atlas_command.h"
#include "cli/atlas_folder.h"
#include "cli/atlas_row.h"
#include "cli/atlas_run.h"
#include "cli/atlas_sets.h"
#include "cli/terminal_progress.h"
#include "model/layout_file.h"
#include "solver/space_analysis.h"
#include "solver/survey.h"
#include "support/file_size_limit.h"
#include "support/ordinary_user.h"
#include "support/reference_survey.h"
#include "tests/cli/cli_fixture.h"

namespace trellan::cli {
namespace {

// A JSON value, read by a parser of the test's own, so that the output is checked by something
// that shares nothing with the code that wrote it.
struct Json {
  // Null is the first alternative, so a default Json is null. Every number is held as a double,
  // which is exact for whole numbers up to 2^53, far above the counts compared here.
  std::variant<std::nullptr_t, bool, double, std::string, std::vector<Json>,
               std::map<std::string, Json>>
      value;

  // Throws where std::map's own operator[] would insert: on a missing key, or through std::get
  // when the value is no object, so a renamed key fails the test. The result refers into this
  // value and lives no longer than it does.
  const Json& operator[](const std::string& key) const {
    const auto& object = std::get<std::map<std::string, Json>>(value);
    const auto it = object.find(key);
    if (it == object.end()) throw std::runtime_error("no key " + key);
    return it->second;
  }
  const std::vector<Json>& List() const { return std::get<std::vector<Json>>(value); }
  std::int64_t Int() const { return static_cast<std::int64_t>(std::get<double>(value)); }
  bool IsNull() const { return std::holds_alternative<std::nullptr_t>(value); }
  // Lets a test notice a key too many, which looking up the expected keys one by one would not
  // show.
  std::size_t Keys() const { return std::get<std::map<std::string, Json>>(value).size(); }
};

// A recursive descent parser: Value looks at the first character and calls itself for what lies
// inside objects and lists. The position at_ moves forward only, past what has been accepted, and
// any mismatch throws, so a caller gets either the whole value or an exception.
class JsonReader {
 public:
  // The one value `text` holds; throws on anything else.
  static Json Parse(const std::string& text) {
    JsonReader reader(text);
    Json json = reader.Value();
    // White space after the value is allowed, so a whole output with its line end can be parsed;
    // anything else left over is refused by the next line.
    reader.Space();
    if (reader.at_ != text.size()) throw std::runtime_error("text after the value");
    return json;
  }

 private:
  explicit JsonReader(const std::string& text) : text_(text) {}

  // The cast matters: std::isspace is undefined for a negative char, which a byte above 127 is
  // where char is signed.
  void Space() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
  }
  // Throws at the end of the text, so loops that wait for a closing character, as in String,
  // cannot run past it.
  char Take() {
    if (at_ == text_.size()) throw std::runtime_error("ends early");
    return text_[at_++];
  }
  void Expect(char c) {
    Space();
    if (Take() != c) throw std::runtime_error(std::string("expected ") + c);
  }
  // Takes `c` only if it comes next and otherwise leaves it in place, unlike Expect, which throws.
  // That makes it fit for separators and for seeing whether an object or list is empty.
  bool Next(char c) {
    Space();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  std::string String() {
    Expect('"');
    std::string s;
    for (char c = Take(); c != '"'; c = Take()) {
      // Refusing a backslash keeps an escaped quote from being taken for the end of the string.
      if (c == '\\') throw std::runtime_error("no escapes expected here");
      s += c;
    }
    return s;
  }
  Json Value() {
    Space();
    if (at_ == text_.size()) throw std::runtime_error("no value");
    const char c = text_[at_];
    if (c == '{') {
      ++at_;
      std::map<std::string, Json> object;
      // The empty object is settled first because the loop below reads at least one member. After
      // a comma it must find another key, so {"a":1,} throws at the closing brace.
      if (!Next('}')) {
        do {
          std::string key = String();
          Expect(':');
          // emplace leaves the first value in place when the key is already there, so without this
          // check a key written twice would go unnoticed.
          if (!object.emplace(key, Value()).second) throw std::runtime_error("key twice: " + key);
        } while (Next(','));
        Expect('}');
      }
      return {object};
    }
    if (c == '[') {
      ++at_;
      std::vector<Json> list;
      if (!Next(']')) {
        do list.push_back(Value());
        while (Next(','));
        Expect(']');
      }
      return {list};
    }
    if (c == '"') return {String()};
    for (const char* word : {"null", "true", "false"}) {
      // Compares just the word's length, so in `null,` the comma stays for the caller. Text that
      // ends inside a word does not match and goes on to the number below.
      if (text_.compare(at_, std::strlen(word), word) == 0) {
        at_ += std::strlen(word);
        if (word[0] == 'n') return {nullptr};
        return {word[0] == 't'};
      }
    }
    std::size_t used = 0;
    // stod throws when no number starts here, which is also how a stray character or the `]` after
    // a trailing comma is refused. `used` tells how many characters belonged to the number.
    const double number = std::stod(text_.substr(at_), &used);
    at_ += used;
    return {number};
  }

  // A reference, not a copy: the text has to outlive the reader, which holds because the reader is
  // a local of Parse.
  const std::string& text_;
  std::size_t at_ = 0;
};

// A line end at the very end adds no empty line, so "a\nb\n" gives two lines. Empty output gives
// none, so callers check the status before they take back().
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The rows of a --json run: every line but the summary.
std::vector<std::string> JsonRows(const std::string& out) {
  std::vector<std::string> rows = Lines(out);
  // rfind with position 0 tests the start of the line alone. A stopped run prints no summary, so
  // the last line is dropped only if it is one.
  if (!rows.empty() && rows.back().rfind("{\"summary\"", 0) == 0) rows.pop_back();
  return rows;
}

// Turns counts into one entry a block, width before height: {1, 0, 2} gives {2,1}, {1,1}, {1,1}.
// The 2x2 target is not in the counts and is not listed.
std::vector<reference::Shape> ShapesOfCounts(const PieceCounts& counts) {
  std::vector<reference::Shape> shapes;
  shapes.insert(shapes.end(), counts.horizontal, {2, 1});
  shapes.insert(shapes.end(), counts.vertical, {1, 2});
  shapes.insert(shapes.end(), counts.single, {1, 1});
  return shapes;
}

// A reduced atlas small enough for every run of the tests: 20 sets, 230,734 positions.
const std::vector<std::string> kReduced = {"atlas", "--json", "--min-free", "11"};

class Atlas : public CliTest {
 protected:
  // `args` are further options only: the command and the reduced limits are put in front of them
  // here.
  static CliRun Run(std::vector<std::string> args) {
    args.insert(args.begin(), kReduced.begin(), kReduced.end());
    return Call(args);
  }
};

TEST_F(Atlas, SetsAreThoseThatFitInTheOrderOfTheirCounts) {
  SetBoardParameters(AtlasBoard());
  const std::vector<AtlasSet> sets = AtlasSets(2);
  std::int64_t positions = 0;
  for (std::size_t i = 0; i < sets.size(); ++i) {
    positions += sets[i].positions;
    const PieceCounts& c = sets[i].counts;
    // The target takes 4 of the board's 20 cells and 2 must stay free, which leaves 18 as the
    // limit. {7, 0, 0} just reaches it with 4 + 14, while {0, 0, 15} would need 19.
    EXPECT_LE(4 + 2 * c.horizontal + 2 * c.vertical + c.single, 18);
    if (i > 0) {
      const PieceCounts& p = sets[i - 1].counts;
      // Strictly less, so this shows that no set comes twice as well as the order: first by 2x1,
      // then by 1x2, then by 1x1 blocks.
      EXPECT_LT(std::tie(p.horizontal, p.vertical, p.single),
                std::tie(c.horizontal, c.vertical, c.single));
    }
  }
  // Counted outside the program, placement by placement on the 4 x 5 board: 203 sets leave two
  // cells free; seven 1x2 blocks would by their area, but cannot stand beside the target.
  EXPECT_EQ(sets.size(), 203u);
  EXPECT_EQ(positions, 29334498);
  const auto has = [&](PieceCounts counts) {
    return std::any_of(sets.begin(), sets.end(),
                       [&](const AtlasSet& set) { return set.counts == counts; });
  };
  EXPECT_FALSE(has({0, 7, 0}));
  EXPECT_TRUE(has({0, 6, 2}));
  EXPECT_TRUE(has({7, 0, 0}));
  EXPECT_TRUE(has({0, 0, 0}));
  EXPECT_FALSE(has({0, 0, 15}));
  // With 16 of 20 cells free there is room for the target and nothing else.
  EXPECT_EQ(AtlasSets(16).size(), 1u);
}

TEST_F(Atlas, RowsAgreeWithTheSurveyOfEachSet) {
  const CliRun run = Run({});
  ASSERT_EQ(run.status, kExitOk) << run.err;
  const std::vector<std::string> rows = JsonRows(run.out);
  SetBoardParameters(AtlasBoard());
  // Run was given no --step, so the surveys it is compared with must use sliding moves too.
  ContinuousMove = 1;
  const std::vector<AtlasSet> sets = AtlasSets(11);
  ASSERT_EQ(rows.size(), sets.size());
  for (std::size_t i = 0; i < sets.size(); ++i) {
    SCOPED_TRACE(rows[i]);
    // BlockCount is a global that belongs to the set at hand, so it is set anew before each
    // survey; the target is not counted in it.
    BlockCount = static_cast<std::int8_t>(sets[i].pieces.blocks.size());
    SurveyResult survey;
    SurveyOptions options;
    // The row carries one hardest example, so the survey has to keep its first one.
    options.top = 1;
    SilentProgress progress;
    ASSERT_EQ(SurveyPieces(sets[i].pieces, options, survey, progress), SurveyOutcome::kDone);
    // Both sides go through RowJson, so this compares the figures and the example; the keys and
    // the form of the JSON are checked by the tests that parse it.
    EXPECT_EQ(rows[i], RowJson(RowOfSurvey(sets[i].counts, survey)));
  }
}

TEST_F(Atlas, RowsOfTheSmallestSetsAgreeWithThePlainSurveyInBothMoveForms) {
  for (const bool step : {false, true}) {
    SCOPED_TRACE(step ? "one-cell moves" : "sliding moves");
    std::vector<std::string> args = {"atlas", "--json", "--min-free", "13"};
    if (step) args.push_back("--step");
    const CliRun run = Call(args);
    ASSERT_EQ(run.status, kExitOk) << run.err;
    const std::vector<std::string> rows = JsonRows(run.out);
    // 13 free cells leave 7, and 3 beside the target: zero to three 1x1 alone make 4 sets, and one
    // 2x1 or one 1x2 with zero or one 1x1 makes 4 more.
    ASSERT_EQ(rows.size(), 8u);
    SetBoardParameters(AtlasBoard());
    ContinuousMove = step ? 0 : 1;
    for (const std::string& line : rows) {
      SCOPED_TRACE(line);
      const Json row = JsonReader::Parse(line);
      const PieceCounts counts{static_cast<int>(row["pieces"]["2x1"].Int()),
                               static_cast<int>(row["pieces"]["1x2"].Int()),
                               static_cast<int>(row["pieces"]["1x1"].Int())};
      const reference::SurveyFigures plain = reference::Survey(ShapesOfCounts(counts), 1);
      EXPECT_EQ(row["positions"].Int(), plain.positions);
      EXPECT_EQ(row["goal_positions"].Int(), plain.goal_positions);
      EXPECT_EQ(row["solvable_positions"].Int(), plain.solvable_positions);
      EXPECT_EQ(row["components"].Int(), plain.components);
      EXPECT_EQ(row["hardest"].Int(), plain.hardest);
      EXPECT_EQ(row["hardest_positions"].Int(), plain.hardest_positions);
      ASSERT_EQ(plain.top.size(), 1u);
      const state& example = plain.top[0].position;
      const std::vector<Json>& rectangles = row["hardest_example"].List();
      ASSERT_EQ(rectangles.size(), static_cast<std::size_t>(BlockCount) + 1);
      // The list gives the target first and then the blocks in the order of the position, so
      // rectangle k is block k - 1. Each rectangle reads top, bottom, left, right.
      for (std::size_t k = 0; k < rectangles.size(); ++k) {
        const Block& b = k == 0 ? example.target : example.blocks[k - 1];
        const std::vector<Json>& r = rectangles[k].List();
        ASSERT_EQ(r.size(), 4u);
        EXPECT_EQ((std::vector<std::int64_t>{r[0].Int(), r[1].Int(), r[2].Int(), r[3].Int()}),
                  (std::vector<std::int64_t>{b.top, b.bottom, b.left, b.right}));
      }
    }
  }
}

TEST_F(Atlas, ASetWithoutAGoalPositionGetsItsClassesAndNoHardest) {
  // Seven 2x1 blocks fill rows 1 to 3 when the target stands at the goal: 88 positions, none
  // at the goal.
  SetBoardParameters(AtlasBoard());
  ContinuousMove = 1;
  const std::vector<AtlasSet> sets = AtlasSets(2);
  const auto seven = std::find_if(sets.begin(), sets.end(), [](const AtlasSet& set) {
    return set.counts == PieceCounts{7, 0, 0};
  });
  ASSERT_NE(seven, sets.end());
  std::vector<AtlasRow> rows;
  std::string error;
  // The second argument holds indexes into `sets`, so the offset of `seven` picks that one set for
  // the survey.
  const AtlasOutcome outcome = SurveySets(
      sets, {static_cast<std::size_t>(seven - sets.begin())}, 2,
      [&](std::size_t, const AtlasRow& row) {
        rows.push_back(row);
        return true;
      },
      [] { return false; }, error);
  ASSERT_EQ(outcome, AtlasOutcome::kDone) << error;
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(GoalColumn, 2);
  EXPECT_EQ(GoalRow, 5);
  // With the target in columns 2 and 3 of rows 4 and 5, the cells beside it are one wide, so 2x1
  // blocks fit in rows 1 to 3 alone. Those 12 cells hold six, and the seventh has no place.
  const reference::SurveyFigures plain = reference::Survey(ShapesOfCounts({7, 0, 0}), 1);
  EXPECT_EQ(plain.goal_positions, 0);
  // The goal, solvable and hardest fields stay at their defaults on purpose: the defaults of
  // AtlasRow have to describe a set that never reaches the goal.
  AtlasRow expected;
  expected.counts = {7, 0, 0};
  expected.positions = plain.positions;
  expected.components = plain.components;
  EXPECT_EQ(rows[0], expected);
  // Guards the test itself: with a single class, a wrong count of classes could agree by chance.
  EXPECT_GT(expected.components, 1);
}

TEST_F(Atlas, EveryNumberOfJobsGivesTheSameRowsInTheSameOrder) {
  // The summary without what differs from run to run: the time and the threads.
  const auto summary = [](const std::string& out) {
    std::string line = Lines(out).back();
    // Cuts from the seconds up to, but not including, "kept", which takes the number of jobs out
    // as well. The other figures of the summary stay and must be equal.
    return line.erase(line.find(",\"seconds\":"),
                      line.find(",\"kept\":") - line.find(",\"seconds\":"));
  };
  const CliRun one = Run({"--jobs", "1"});
  ASSERT_EQ(one.status, kExitOk) << one.err;
  for (const char* jobs : {"2", "3", "8", "15"}) {
    SCOPED_TRACE(std::string("--jobs ") + jobs);
    const CliRun many = Run({"--jobs", jobs});
    ASSERT_EQ(many.status, kExitOk) << many.err;
    EXPECT_EQ(JsonRows(many.out), JsonRows(one.out));
    EXPECT_EQ(summary(many.out), summary(one.out));
    // The number of jobs was cut from the compared summaries, so it is checked on its own here.
    EXPECT_EQ(JsonReader::Parse(Lines(many.out).back())["summary"]["jobs"].Int(), std::atoi(jobs));
  }
}

TEST_F(Atlas, JsonRowsParseAndSumToTheSummary) {
  const CliRun run = Run({});
  ASSERT_EQ(run.status, kExitOk) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_GT(lines.size(), 2u);
  std::int64_t positions = 0;
  // Rows without a hardest position carry a negative figure, and the strict comparison below never
  // lets a -1 replace this start value.
  std::int64_t hardest = -1;
  std::string hardest_pieces;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    const Json row = JsonReader::Parse(lines[i]);
    // The three counts sit together under "pieces"; with seven other keys beside it that makes
    // eight.
    EXPECT_EQ(row.Keys(), 8u);
    EXPECT_EQ(row["pieces"].Keys(), 3u);
    const std::int64_t all = row["positions"].Int();
    positions += all;
    EXPECT_LE(row["goal_positions"].Int(), row["solvable_positions"].Int());
    EXPECT_LE(row["solvable_positions"].Int(), all);
    EXPECT_GE(row["components"].Int(), 1);
    EXPECT_EQ(row["hardest_example"].IsNull(), row["hardest"].Int() < 0);
    // Strictly greater keeps the first of several equally hard sets, so the summary has to name
    // the earliest one too.
    if (row["hardest"].Int() > hardest) {
      hardest = row["hardest"].Int();
      // Joining the counts without a separator is unambiguous here: 11 free cells leave 5 beside
      // the target, so each count is one digit.
      hardest_pieces = std::to_string(row["pieces"]["2x1"].Int()) +
                       std::to_string(row["pieces"]["1x2"].Int()) +
                       std::to_string(row["pieces"]["1x1"].Int());
    }
  }
  // Held by value: operator[] returns a reference into the parsed temporary, which is gone at the
  // end of this statement.
  const Json summary = JsonReader::Parse(lines.back())["summary"];
  EXPECT_EQ(summary["sets"].Int(), static_cast<std::int64_t>(lines.size() - 1));
  EXPECT_EQ(summary["positions"].Int(), positions);
  EXPECT_EQ(summary["hardest_set"]["hardest"].Int(), hardest);
  const Json& pieces = summary["hardest_set"]["pieces"];
  EXPECT_EQ(std::to_string(pieces["2x1"].Int()) + std::to_string(pieces["1x2"].Int()) +
                std::to_string(pieces["1x1"].Int()),
            hardest_pieces);
}

TEST_F(Atlas, TextGivesAHeaderARowASetAndTheHardestSetWithItsPicture) {
  const CliRun run = Call({"atlas", "--min-free", "14"});
  ASSERT_EQ(run.status, kExitOk) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_GE(lines.size(), 7u);
  EXPECT_EQ(lines[0], RowHeader());
  // The target alone: twelve places, from each of which one slide reaches the goal.
  EXPECT_EQ(lines[1],
            "  0   0   0         12               1                  12           1        1  "
            "               11  TT../TT../..../..../....");
  // The target alone has 12 positions, with one 1x1 192, with two 1x1 1440, with one 1x2 132 and
  // with one 2x1 124: five sets, 1900 together.
  EXPECT_NE(run.out.find("\nsets: 5\npositions: 1900\nmoves: sliding\nhardest: "),
            std::string::npos);
  EXPECT_NE(run.out.find("+-  -+\ntime: "), std::string::npos);
}

TEST_F(Atlas, AStoppedRunContinuesFromItsFolderToTheSameTable) {
  const std::string folder = (TestFolder() / "rows").string();
  const CliRun whole = Run({"--jobs", "1"});
  ASSERT_EQ(whole.status, kExitOk) << whole.err;

  // The command is called directly rather than through Call, because the test needs the hook that
  // runs after a row is kept.
  AtlasCall call;
  call.json = true;
  call.min_free = 11;
  // One thread makes the point of the stop exact: no second set is under way that could still be
  // printed after the signal.
  call.jobs = 1;
  call.out_dir = folder;
  std::ostringstream out;
  std::ostringstream err;
  // Ctrl+C as the terminal sends it, once the first row is kept.
  int rows_kept = 0;
  // Qualified because inside this test a plain Atlas names the fixture class, not the command.
  const int stopped = cli::Atlas(call, out, err, {false, true}, [&] {
    if (++rows_kept == 1) std::raise(SIGINT);
  });
  EXPECT_EQ(stopped, kExitInterrupted) << err.str();
  EXPECT_NE(err.str().find("stopped after 1 of 20 sets; the same command continues from " + folder),
            std::string::npos)
      << err.str();
  const std::vector<std::string> partial = Lines(out.str());
  ASSERT_EQ(partial.size(), 1u);
  EXPECT_NE(std::find(JsonRows(whole.out).begin(), JsonRows(whole.out).end(), partial[0]),
            JsonRows(whole.out).end());

  // Another number of jobs than in the stopped run is accepted: it does not count among the
  // options a folder is tied to.
  const CliRun resumed = Run({"--jobs", "4", "--out", folder});
  ASSERT_EQ(resumed.status, kExitOk) << resumed.err;
  EXPECT_EQ(JsonRows(resumed.out), JsonRows(whole.out));
  // "kept" counts the rows taken from the folder instead of being surveyed again.
  EXPECT_EQ(JsonReader::Parse(Lines(resumed.out).back())["summary"]["kept"].Int(), 1);
  // Every row is kept now: a third run surveys nothing and still gives the table.
  const CliRun again = Run({"--out", folder});
  ASSERT_EQ(again.status, kExitOk) << again.err;
  EXPECT_EQ(JsonRows(again.out), JsonRows(whole.out));
  EXPECT_EQ(JsonReader::Parse(Lines(again.out).back())["summary"]["kept"].Int(), 20);
}

TEST_F(Atlas, AFolderOfOtherOptionsOrWithABrokenRowIsRefusedAndLeftAsItWas) {
  const std::string folder = (TestFolder() / "rows").string();
  ASSERT_EQ(Call({"atlas", "--min-free", "14", "--out", folder}).status, kExitOk);
  const std::string row_file = folder + "/set-H0-V0-S1.txt";
  ASSERT_TRUE(std::filesystem::is_regular_file(row_file));

  const CliRun other_moves = Call({"atlas", "--step", "--min-free", "14", "--out", folder});
  EXPECT_EQ(other_moves.status, kExitUsage);
  EXPECT_EQ(other_moves.err, "trellan-cli: " + folder +
                                 ": holds an atlas of other options (sliding moves, --min-free "
                                 "14); give the same options or another folder\n");
  // The moves are those of the folder here, so a different --min-free is enough for the refusal.
  EXPECT_EQ(Call({"atlas", "--min-free", "13", "--out", folder}).status, kExitUsage);

  std::string text;
  {
    std::ifstream in(row_file);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The damages are all made from the text read above, before the loop writes to the file, so each
  // case has one damage and does not build on the last.
  const struct Damage {
    const char* name;
    std::string text;
  } damages[] = {
      {"cut short", text.substr(0, text.size() / 2)},
      {"another set's row",
       [&] {
         std::string t = text;
         t.replace(t.find("pieces 0 0 1"), 12, "pieces 0 0 2");
         return t;
       }()},
      {"a figure that is no number",
       [&] {
         std::string t = text;
         t.replace(t.find("components "), 11, "components x");
         return t;
       }()},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // run below reads the whole damaged text.
    std::ofstream(row_file, std::ios::trunc) << damage.text;
    const CliRun run = Call({"atlas", "--min-free", "14", "--out", folder});
    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_EQ(run.err, "trellan-cli: " + row_file + ": not a row of this atlas\n");
    // No row at all may be printed, not even those of the undamaged files: the folder is checked
    // before any output.
    EXPECT_EQ(run.out, "");
    std::ifstream in(row_file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damage.text);
  }
}

TEST_F(Atlas, ARowThatCannotBeKeptIsPrintedAndStopsTheRunWithStatus2) {
  const std::string folder = (TestFolder() / "rows").string();
  // Declared outside the block so that the file size limit ends before the checks and the listing
  // of the folder.
  CliRun run;
  {
    // Room for the folder's key file, not for a row's.
    const testing::FileSizeLimit limit(100);
    run = Call({"atlas", "--json", "--jobs", "1", "--min-free", "14", "--out", folder});
  }
  EXPECT_EQ(run.status, kExitUsage);
  EXPECT_EQ(run.err.rfind("trellan-cli: " + folder + "/set-H", 0), 0u) << run.err;
  // The row that could not be written counts among the finished sets, since it was printed: 1 of
  // 5, although the folder holds none.
  EXPECT_NE(run.err.find("\ntrellan-cli: atlas: stopped after 1 of 5 sets; the same command "
                         "continues from " +
                         folder + "\n"),
            std::string::npos)
      << run.err;
  ASSERT_EQ(Lines(run.out).size(), 1u);
  EXPECT_NO_THROW(JsonReader::Parse(run.out));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // Neither a row file cut short nor a helper file may stay behind, or the next run would find
  // something it has to refuse or explain.
  EXPECT_EQ(names, std::vector<std::string>{"atlas.txt"});
}

TEST(AtlasRowFile, ARowComesBackFromItsFileAndNothingElseIsTakenForOne) {
  AtlasRow row;
  row.counts = {1, 0, 1};
  row.positions = 812;
  row.goal_positions = 17;
  row.solvable_positions = 800;
  row.components = 3;
  row.hardest = 21;
  row.hardest_positions = 2;
  // Matches the counts above: the 2x2 target in rows 1 and 2, then a 2x1 block in row 3, columns 1
  // and 2, then a 1x1 block at row 5, column 4.
  row.hardest_example = {{1, 2, 1, 2}, {3, 3, 1, 2}, {5, 5, 4, 4}};
  const std::string text = RowFileText(row);
  EXPECT_EQ(ParseRowFile(text), row);
  // A row without a hardest position has three signs that belong together: -1, no positions and no
  // example. The last two refused cases each break that agreement.
  AtlasRow none = row;
  none.hardest = -1;
  none.hardest_positions = 0;
  none.hardest_example.clear();
  EXPECT_EQ(ParseRowFile(RowFileText(none)), none);

  // Replaces the first occurrence. If `from` is not in the text, find gives npos and replace
  // throws, so a case cannot quietly test the unchanged text.
  const auto with = [&](const std::string& from, const std::string& to) {
    std::string t = text;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  // Each case spoils a valid text in one way. For example, 4 5 4 4 covers rows 4 and 5 and so is a
  // 1x2 block where a 1x1 is due, and 3 3 4 5 reaches column 5 of a board four wide.
  const struct {
    const char* name;
    std::string text;
  } refused[] = {
      {"empty", ""},
      {"no line end at the end", text.substr(0, text.size() - 1)},
      {"a line more", text + "x\n"},
      {"another heading", with("trellan atlas row", "trellan atlas")},
      {"a negative count", with("positions 812", "positions -812")},
      {"two spaces", with("components 3", "components  3")},
      {"a sign", with("components 3", "components +3")},
      {"an example with a block of another shape", with("5 5 4 4", "4 5 4 4")},
      {"an example off the board", with("3 3 1 2", "3 3 4 5")},
      {"a target that is not 2x2", with("1 2 1 2", "1 1 1 2")},
      {"an example short of a block", with(" 5 5 4 4", "")},
      {"an example without hardest", with("hardest 21", "hardest -1")},
      {"hardest without example",
       RowFileText(none).replace(RowFileText(none).find("none"), 4, "1 2 1 2 3 3 1 2 5 5 4 4")},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParseRowFile(c.text), std::nullopt);
  }
}

TEST_F(Atlas, HasItsLineInTheHelpAndAHelpOfItsOwn) {
  const CliRun help = Call({"--help"});
  EXPECT_NE(help.out.find("\n       trellan-cli atlas [--step] [--json] [--jobs N] [--min-free K] "
                          "[--out DIR]\n"),
            std::string::npos);
  EXPECT_NE(help.out.find("\n  atlas    "), std::string::npos);
  // --help wins over whatever else is given, as for every command.
  const CliRun own = Call({"atlas", "--jobs", "0", "--help"});
  EXPECT_EQ(own.status, kExitOk);
  EXPECT_EQ(own.out.substr(0, own.out.find('\n')),
            "usage: trellan-cli atlas [--step] [--json] [--jobs N] [--min-free K] [--out DIR]");
  for (const char* option : {"--step", "--json", "--jobs N", "--min-free K", "--out DIR"}) {
    EXPECT_NE(own.out.find(std::string("\n  ") + option + "  "), std::string::npos) << option;
  }
  EXPECT_EQ(own.err, "");
}

TEST_F(Atlas, BadUsageAndAnUnusableFolderEndWithStatus2) {
  const std::string file = WriteFile("a-file", {1, 2, 3});
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {"unknown option", {"atlas", "--top", "3"}, "unknown option '--top' for atlas"},
      {"a FILE", {"atlas", "x.tln"}, "atlas takes no FILE ('x.tln')"},
      {"no jobs", {"atlas", "--jobs"}, "--jobs needs a number"},
      {"no threads",
       {"atlas", "--jobs", "0"},
       "--jobs takes a number of threads from 1 to 1024, not '0'"},
      {"jobs not a number",
       {"atlas", "--jobs", "4x"},
       "--jobs takes a number of threads from 1 to 1024, not '4x'"},
      {"negative free cells",
       {"atlas", "--min-free", "-1"},
       "--min-free takes a number of cells from 0 to 16, not '-1'"},
      {"too many free cells",
       {"atlas", "--min-free", "17"},
       "--min-free takes a number of cells from 0 to 16, not '17'"},
      {"no folder", {"atlas", "--out"}, "--out needs a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun run = Call(c.args);
    EXPECT_EQ(run.status, kExitUsage);
    // Compares the first line alone, so whatever else the command prints to err after the reason
    // is left open.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), "trellan-cli: " + c.err);
    EXPECT_EQ(run.out, "");
  }
  const CliRun on_a_file = Call({"atlas", "--min-free", "14", "--out", file});
  EXPECT_EQ(on_a_file.status, kExitUsage);
  EXPECT_EQ(on_a_file.err, "trellan-cli: " + file + ": exists and is not a folder\n");
  // Here a parent of the folder is a file, so the folder cannot be made. The wording of the error
  // is not pinned down, just the status and the empty output.
  const CliRun below_a_file = Call({"atlas", "--min-free", "14", "--out", file + "/rows"});
  EXPECT_EQ(below_a_file.status, kExitUsage);
  EXPECT_EQ(below_a_file.out, "");

  const std::string locked = (TestFolder() / "locked").string();
  std::filesystem::create_directory(locked);
  ::chmod(locked.c_str(), 0555);
  CliRun in_locked;
  {
    // Root may write to a folder whatever its mode, so the call runs as an ordinary user for 0555
    // to have an effect. The block ends that before the mode is set back, which leaves the folder
    // removable by TearDown.
    testing::AsUser user(4321, 4321);
    in_locked = Call({"atlas", "--min-free", "14", "--out", locked});
  }
  ::chmod(locked.c_str(), 0755);
  EXPECT_EQ(in_locked.status, kExitUsage);
  // What follows the path is the system's reason, so the comparison stops at the colon.
  EXPECT_EQ(in_locked.err.rfind("trellan-cli: " + locked + "/atlas.txt: ", 0), 0u) << in_locked.err;
  EXPECT_EQ(in_locked.out, "");
  EXPECT_TRUE(std::filesystem::is_empty(locked));
}

TEST_F(Atlas, TheShippedHardestLayoutIsItsSetsHardestInBothMoveForms) {
  // The full atlas (a benchmark, not a test) finds one layout the hardest of the board in both
  // move forms: 138 slides, 179 one-cell moves.
  const struct {
    std::uint8_t continuous;
    int moves;
  } forms[] = {{1, 138}, {0, 179}};
  for (const auto& form : forms) {
    SCOPED_TRACE(form.continuous ? "sliding moves" : "one-cell moves");
    LoadedPuzzle puzzle;
    std::string error;
    ASSERT_TRUE(LoadPuzzle(Sample("hardest.tln"), puzzle, error)) << error;
    ASSERT_EQ(CurrentBoardParameters(), (BoardParameters{4, 5, 2, 5, 9}));
    // Set after loading, so that the form under test holds whatever loading the file does to the
    // globals.
    ContinuousMove = form.continuous;
    state start = puzzle.layout;
    SpaceAnalysis analysis;
    SilentProgress progress;
    ASSERT_TRUE(AnalyzeSpace(start, analysis, progress));
    EXPECT_EQ(analysis.moves, form.moves);
    // Being as far from the goal as the farthest position makes the shipped layout one of the
    // hardest in its own space; the next check asks that it is also the one reported.
    EXPECT_EQ(analysis.farthest, form.moves);
    EXPECT_TRUE(analysis.farthest_example.Equals(puzzle.layout))
        << testing::Describe(analysis.farthest_example);
    // The second half surveys every position of the same pieces, not just the space of this
    // layout, so no other class of the set may hold a harder one.
    SurveyResult survey;
    SurveyOptions options;
    options.top = 1;
    ASSERT_EQ(SurveyPieces(PiecesOf(puzzle.layout), options, survey, progress),
              SurveyOutcome::kDone);
    EXPECT_EQ(survey.hardest, form.moves);
    ASSERT_EQ(survey.top.size(), 1u);
    EXPECT_TRUE(survey.top[0].position.Equals(puzzle.layout))
        << testing::Describe(survey.top[0].position);
  }
}

}  // namespace
}  // namespace trellan::cli
