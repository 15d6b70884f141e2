// trellan-cli atlas: the sets surveyed side by side, their rows in order, progress and resume.
#include "cli/atlas_command.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "cli/atlas_folder.h"
#include "cli/atlas_run.h"
#include "cli/board_text.h"
#include "cli/decimal.h"
#include "cli/terminal_progress.h"
#include "model/board_parameters.h"

namespace trellan::cli {

namespace {

using Clock = std::chrono::steady_clock;

// Takes the options of one atlas run, carries the run out and prints one row a set, then a
// summary. Atlas first sets the process-wide board and move rules, because the list of sets and
// the survey processes forked later depend on them. Rows read back from the folder and rows just
// surveyed go through the same RowPrinter and AtlasProgressLine, so a resumed run prints its table
// in the same order as a fresh one. SurveySets reports back through two callbacks, one for each
// finished row and one that asks whether to stop. The summary reads every row slot, so it is
// printed only when all of them are filled.
constexpr int kMostMinFree = 16;
constexpr int kMostJobs = 1024;

// Leaves `value` as it was on failure. The bounds are ints, so a number accepted between them
// survives the narrowing cast.
bool ReadInt(const std::string& text, int low, int high, int& value) {
  std::int64_t read = 0;
  if (!ReadDecimal(text, low, high, read)) return false;
  value = static_cast<int>(read);
  return true;
}

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", seconds);
  return text;
}

// The rows printed so far, in row order, and those waiting for an earlier one.
class RowPrinter {
 public:
  // Keeps references to `call` and `out`, so both must outlive the printer. Each set starts with
  // an empty slot.
  RowPrinter(const AtlasCall& call, std::ostream& out, std::size_t sets)
      : call_(call), out_(out), rows_(sets) {}

  void Header() {
    if (!call_.json) out_ << RowHeader() << "\n";
  }
  // Takes the row of set `index` and prints every row whose turn has come.
  void Add(std::size_t index, const AtlasRow& row) {
    // With nothing printed yet, adding sets 2 and 1 prints nothing; adding set 0 then prints 0, 1
    // and 2 and leaves printed_ at 3.
    rows_[index] = row;
    while (printed_ < rows_.size() && rows_[printed_]) Print(*rows_[printed_++]);
    out_.flush();
  }
  // After a stop: the rows that finished out of turn, still in row order.
  void Rest() {
    // Steps over the gaps and leaves printed_ at the end, so a later Add would print nothing. Call
    // it last.
    for (; printed_ < rows_.size(); ++printed_) {
      if (rows_[printed_]) Print(*rows_[printed_]);
    }
    out_.flush();
  }
  // A slot is empty until its set has been added, so check it before use unless the run is
  // complete.
  const std::vector<std::optional<AtlasRow>>& Rows() const { return rows_; }

 private:
  void Print(const AtlasRow& row) { out_ << (call_.json ? RowJson(row) : RowText(row)) << "\n"; }

  const AtlasCall& call_;
  std::ostream& out_;
  std::vector<std::optional<AtlasRow>> rows_;
  // Index of the next row to print; Add stops here while that slot is empty.
  std::size_t printed_ = 0;
};

// The live line on a terminal: sets and positions done, and the time left at this run's pace.
class AtlasProgressLine {
 public:
  // The clock starts here, after the folder has been read, so that reading does not count towards
  // the pace.
  AtlasProgressLine(std::ostream& err, bool live, std::size_t sets, std::int64_t positions)
      : err_(err), live_(live), sets_(sets), positions_(positions), start_(Clock::now()) {}

  // Counts towards the sets and positions done but not towards surveyed_; otherwise rows read back
  // at no cost would make the pace look too fast.
  void Kept(std::int64_t positions) {
    ++sets_done_;
    positions_done_ += positions;
  }
  void Surveyed(std::int64_t positions) {
    Kept(positions);
    surveyed_ += positions;
  }
  void Draw() {
    if (!live_) return;
    const double elapsed = std::chrono::duration<double>(Clock::now() - start_).count();
    std::string line = std::to_string(sets_done_) + " of " + std::to_string(sets_) + " sets, " +
                       std::to_string(positions_done_) + " of " + std::to_string(positions_) +
                       " positions";
    // Until a set has been surveyed in this run there is no pace to go by, and the division below
    // would be by zero.
    if (surveyed_ > 0) {
      // After 10 s with 2000 positions surveyed, 4000 done in all and 10000 in total, this gives
      // 10 * 6000 / 2000 = 30 s.
      const double left = elapsed * static_cast<double>(positions_ - positions_done_) /
                          static_cast<double>(surveyed_);
      line += ", about " + Seconds(left) + " left";
    }
    err_ << kClearLine << line << std::flush;
    drawn_ = true;
  }
  void Clear() {
    // Writes only after a Draw that showed something, so output that is not live never receives
    // the clearing sequence.
    if (drawn_) err_ << kClearLine << std::flush;
    drawn_ = false;
  }

 private:
  std::ostream& err_;
  bool live_;
  std::size_t sets_;
  std::int64_t positions_;
  Clock::time_point start_;
  std::size_t sets_done_ = 0;
  std::int64_t positions_done_ = 0;
  // Positions of the sets surveyed in this run, not read back from the folder.
  std::int64_t surveyed_ = 0;
  bool drawn_ = false;
};

// The first of the rows that need the most moves; none when no set can reach a goal.
std::optional<std::size_t> HardestRow(const std::vector<std::optional<AtlasRow>>& rows) {
  std::optional<std::size_t> hardest;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The strict comparison keeps the earliest of equals: figures of 5, 9 and 9 give index 1. Sets
    // at -1 are passed over. Every slot must hold a row, since each is dereferenced unchecked.
    if (rows[i]->hardest >= 0 && (!hardest || rows[i]->hardest > rows[*hardest]->hardest)) {
      hardest = i;
    }
  }
  return hardest;
}

// REQUIRES: every slot of `rows` is filled. `kept` is the number of rows that came from the
// folder.
void PrintSummary(const AtlasCall& call, const std::vector<std::optional<AtlasRow>>& rows,
                  double seconds, int jobs, std::size_t kept, std::ostream& out) {
  std::int64_t positions = 0;
  for (const auto& row : rows) positions += row->positions;
  const std::optional<std::size_t> hardest = HardestRow(rows);
  const char* moves = call.step ? "one-cell" : "sliding";
  if (call.json) {
    std::string json = "{\"summary\":{\"sets\":" + std::to_string(rows.size()) +
                       ",\"positions\":" + std::to_string(positions) + ",\"moves\":\"" + moves +
                       "\"";
    if (hardest) {
      const AtlasRow& row = *rows[*hardest];
      // The row's own JSON begins with its pieces; the summary takes them with its figures.
      json += ",\"hardest_set\":" + RowJson(row);
    } else {
      json += ",\"hardest_set\":null";
    }
    char time[32];
    std::snprintf(time, sizeof time, "%.3f", seconds);
    json += std::string(",\"seconds\":") + time + ",\"jobs\":" + std::to_string(jobs) +
            ",\"kept\":" + std::to_string(kept) + "}}";
    out << json << "\n";
    return;
  }
  out << "\nsets: " << rows.size() << "\npositions: " << positions << "\nmoves: " << moves << "\n";
  if (hardest) {
    const AtlasRow& row = *rows[*hardest];
    out << "hardest: " << row.hardest << " moves, " << PiecesWords(row.counts) << " ("
        << row.hardest_positions << (row.hardest_positions == 1 ? " position" : " positions")
        << ")\n";
    // The example lists the target before the blocks, so ten rectangles mean a BlockCount of 9. It
    // must be set before ExamplePosition builds the state, and it stays at this value afterwards.
    BlockCount = static_cast<std::int8_t>(row.hardest_example.size() - 1);
    for (const std::string& line : BoardPicture(ExamplePosition(row), true)) out << line << "\n";
  } else {
    out << "hardest: none (no set reaches a goal)\n";
  }
  out << "time: " << Seconds(seconds) << " on " << jobs << (jobs == 1 ? " thread" : " threads");
  // Only a folder can supply kept rows, so call.out_dir is not empty here.
  if (kept > 0)
    out << ", " << kept << (kept == 1 ? " set" : " sets") << " read from " << call.out_dir;
  out << "\n";
}

}  // namespace

// Options are applied as they are read: a repeated one overrides the earlier, and on failure
// `call` may already hold some of them.
bool ParseAtlasOptions(std::span<const std::string> args, AtlasCall& call, std::string& problem) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--step") {
      call.step = true;
      continue;
    }
    if (arg == "--json") {
      call.json = true;
      continue;
    }
    if (arg != "--jobs" && arg != "--min-free" && arg != "--out") {
      // "-x" is reported as an unknown option, while "board.txt", a lone "-" or an empty argument
      // is reported as a FILE.
      problem = arg.size() > 1 && arg[0] == '-' ? "unknown option '" + arg + "' for atlas"
                                                : "atlas takes no FILE ('" + arg + "')";
      return false;
    }
    if (i + 1 == args.size()) {
      problem = arg + (arg == "--out" ? " needs a folder" : " needs a number");
      return false;
    }
    // Consumes the next argument whatever it looks like, so "--out --json" names a folder called
    // "--json".
    const std::string& value = args[++i];
    int number = 0;
    if (arg == "--out") {
      if (value.empty()) {
        problem = "--out needs a folder";
        return false;
      }
      call.out_dir = value;
    } else if (arg == "--jobs") {
      if (!ReadInt(value, 1, kMostJobs, number)) {
        problem = "--jobs takes a number of threads from 1 to " + std::to_string(kMostJobs) +
                  ", not '" + value + "'";
        return false;
      }
      call.jobs = number;
    } else {
      // KeyOfText in atlas_folder.cpp tries the same range, 0 to 16. Raise both together, or a
      // folder written with a larger value would not be recognised on resume.
      if (!ReadInt(value, 0, kMostMinFree, number)) {
        problem = "--min-free takes a number of cells from 0 to " + std::to_string(kMostMinFree) +
                  ", not '" + value + "'";
        return false;
      }
      call.min_free = number;
    }
  }
  return true;
}

int Atlas(const AtlasCall& call, std::ostream& out, std::ostream& err, const Terminal& terminal,
          const std::function<void()>& after_row) {
  const Clock::time_point start = Clock::now();
  // hardware_concurrency may return 0 when the count is unknown; max turns that into one thread.
  const int jobs =
      call.jobs.value_or(std::max(1, static_cast<int>(std::thread::hardware_concurrency())));
  // These globals must be set before AtlasSets and before SurveySets forks, since each survey
  // process inherits them as they stand at the fork.
  SetBoardParameters(AtlasBoard());
  ContinuousMove = call.step ? 0 : 1;
  const std::vector<AtlasSet> sets = AtlasSets(call.min_free);

  std::optional<AtlasFolder> folder;
  std::vector<std::optional<AtlasRow>> kept(sets.size());
  if (!call.out_dir.empty()) {
    std::string error;
    folder = AtlasFolder::Open(call.out_dir, {call.step, call.min_free}, error);
    // Both steps come before the header, so a folder that cannot be used leaves `out` empty.
    if (!folder || !folder->ReadRows(sets, kept, error)) {
      err << "trellan-cli: " << error << "\n";
      return kExitUsage;
    }
  }

  std::int64_t all_positions = 0;
  for (const AtlasSet& set : sets) all_positions += set.positions;
  RowPrinter printer(call, out, sets.size());
  AtlasProgressLine progress(err, terminal.progress_line, sets.size(), all_positions);
  printer.Header();
  std::vector<std::size_t> todo;
  std::size_t kept_count = 0;
  // Kept rows are added in set order but still wait for gaps: if set 0 is missing and set 1 is
  // kept, row 1 appears only after set 0 has been surveyed.
  for (std::size_t i = 0; i < sets.size(); ++i) {
    if (kept[i]) {
      printer.Add(i, *kept[i]);
      progress.Kept(sets[i].positions);
      ++kept_count;
    } else {
      todo.push_back(i);
    }
  }

  std::optional<InterruptGuard> interrupt;
  if (terminal.catch_interrupt) interrupt.emplace();
  bool interrupted = false;
  std::string save_error;
  const auto finished = [&](std::size_t index, const AtlasRow& row) {
    // A row that cannot be kept is still printed, and stops the run: the folder would not hold
    // what is surveyed from then on.
    const bool keep = folder && save_error.empty();
    // The file is written before the row is printed. Once a save has failed, `keep` is false, so
    // rows that still arrive are printed without another attempt and the first error message
    // stays.
    const bool kept_now = keep && folder->Keep(row, save_error);
    // The live line is cleared before the row goes out and drawn again after it, so the two do not
    // mix on a shared terminal.
    progress.Clear();
    printer.Add(index, row);
    progress.Surveyed(row.positions);
    progress.Draw();
    if (kept_now || !folder) {
      if (after_row) after_row();
    }
    // False makes SurveySets start no more surveys and kill those still running.
    return save_error.empty();
  };
  const auto poll = [&] {
    // Once true it stays true, whatever later polls find.
    interrupted = interrupted || (terminal.catch_interrupt && TakeInterrupt());
    progress.Draw();
    return interrupted;
  };
  std::string survey_error;
  // The callbacks run on this thread between SurveySets' waits, so the state they share needs no
  // lock, and Keep's rule of a single writer holds.
  const AtlasOutcome outcome = SurveySets(sets, todo, jobs, finished, poll, survey_error);
  progress.Clear();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // save_error needs its own check: if the very last row cannot be saved, every set has still been
  // surveyed and the outcome is kDone.
  if (outcome == AtlasOutcome::kDone && save_error.empty()) {
    PrintSummary(call, printer.Rows(), seconds, jobs, kept_count, out);
    return kExitOk;
  }
  printer.Rest();
  // Counts kept rows as well as new ones, so the message below gives the progress of the whole
  // atlas, not of this run.
  const std::size_t done = static_cast<std::size_t>(std::count_if(
      printer.Rows().begin(), printer.Rows().end(), [](const auto& r) { return r.has_value(); }));
  if (!save_error.empty()) err << "trellan-cli: " << save_error << "\n";
  if (outcome == AtlasOutcome::kFailed) err << "trellan-cli: atlas: " << survey_error << "\n";
  err << "trellan-cli: atlas: stopped after " << done << " of " << sets.size() << " sets"
      << (folder ? "; the same command continues from " + call.out_dir : std::string()) << "\n";
  // A failed save or survey takes precedence over an interrupt in the exit code.
  return save_error.empty() && outcome != AtlasOutcome::kFailed ? kExitInterrupted : kExitUsage;
}

}  // namespace trellan::cli
