// trellan-cli atlas --out: the folder's key file, its rows read back, a finished row written.
#include "cli/atlas_folder.h"

#include <filesystem>
#include <map>

#include "model/small_file.h"

namespace trellan::cli {

namespace {

// Binds a folder to one atlas and stores each finished set's row there as a small text file. Open
// is the only way to get an AtlasFolder: it checks or creates the key file before any row is read
// or written. ReadRows then matches file names to sets and checks each file's content, and Keep
// writes new rows under the same naming. Reads are capped at kRowFileLimit, the key file included,
// and failures come back as text in `error`.
constexpr const char* kKeyFile = "atlas.txt";
// A row file is a few hundred bytes; anything much larger is no row.
constexpr std::size_t kRowFileLimit = 4096;

// KeyOfText compares this text whole, so a change to its wording or to AtlasBoard makes existing
// folders unrecognisable. Sliding moves with min_free 2 end it with the lines "moves sliding" and
// "min_free 2".
std::string KeyText(const AtlasKey& key) {
  const BoardParameters board = AtlasBoard();
  return "trellan atlas\nboard " + std::to_string(board.width) + " " +
         std::to_string(board.height) + " " + std::to_string(board.goal_column) + " " +
         std::to_string(board.goal_row) + "\nmoves " + (key.step ? "one-cell" : "sliding") +
         "\nmin_free " + std::to_string(key.min_free) + "\n";
}

// The key in the words of the command line, for the message about other options, such as "sliding
// moves, --min-free 2".
std::string KeyWords(const AtlasKey& key) {
  return std::string(key.step ? "--step" : "sliding moves") + ", --min-free " +
         std::to_string(key.min_free);
}

// The key that `text` was written for, when it is one.
std::optional<AtlasKey> KeyOfText(const std::string& text) {
  // Instead of parsing, writes the text of all 34 possible keys (2 move rules times 17 values) and
  // looks for an exact match. A key file for another board matches none of them.
  for (const bool step : {false, true}) {
    for (int min_free = 0; min_free <= 16; ++min_free) {
      if (KeyText({step, min_free}) == text) return AtlasKey{step, min_free};
    }
  }
  return std::nullopt;
}

// One horizontal, four vertical and four single pieces give "set-H1-V4-S4.txt". The name depends
// on the counts alone, so ReadRows can rebuild it for every set.
std::string RowFileName(const PieceCounts& counts) {
  return "set-H" + std::to_string(counts.horizontal) + "-V" + std::to_string(counts.vertical) +
         "-S" + std::to_string(counts.single) + ".txt";
}

// The prefix and suffix take 8 characters, so at least one must stand between them. The middle is
// not checked here: "set-abc.txt" passes, and ReadRows then refuses it as no set of the atlas.
bool IsRowFileName(const std::string& name) {
  return name.size() > 8 && name.compare(0, 4, "set-") == 0 &&
         name.compare(name.size() - 4, 4, ".txt") == 0;
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

std::optional<AtlasFolder> AtlasFolder::Open(const std::string& path, const AtlasKey& key,
                                             std::string& error) {
  namespace fs = std::filesystem;
  std::error_code failure;
  const fs::file_status status = fs::status(path, failure);
  if (fs::exists(status) && !fs::is_directory(status)) {
    error = path + ": exists and is not a folder";
    return std::nullopt;
  }
  if (!fs::exists(status) && !fs::create_directories(path, failure)) {
    error = path + ": " + failure.message();
    return std::nullopt;
  }
  const std::string key_path = (fs::path(path) / kKeyFile).string();
  const SmallFile held = ReadSmallFile(key_path, kRowFileLimit, Links::kDoNotFollow);
  if (!held.error) {
    const std::optional<AtlasKey> found =
        KeyOfText(std::string(held.bytes.begin(), held.bytes.end()));
    if (!found) {
      error = key_path + ": not the key of an atlas; give another folder";
      return std::nullopt;
    }
    // A row file records neither option, so this comparison is what keeps one-cell and sliding
    // rows from being mixed.
    if (found->step != key.step || found->min_free != key.min_free) {
      error = path + ": holds an atlas of other options (" + KeyWords(*found) +
              "); give the same options or another folder";
      return std::nullopt;
    }
  } else if (held.error.problem != FileProblem::kNotFound) {
    error = key_path + ": " + held.error.reason;
    return std::nullopt;
  } else {
    // Without a key nothing tells which options existing rows were made with, so they are refused.
    // A folder with only unrelated files is accepted.
    for (fs::directory_iterator it(path, failure), end; !failure && it != end;
         it.increment(failure)) {
      if (IsRowFileName(it->path().filename().string())) {
        error = path + ": holds rows but no " + kKeyFile + "; give another folder";
        return std::nullopt;
      }
    }
  }
  // Comes after all the checks, so a folder that is refused for its contents is left unchanged.
  if (const FileError written = ReplaceFile(key_path, Bytes(KeyText(key)), Links::kDoNotFollow)) {
    error = key_path + ": " + written.reason;
    return std::nullopt;
  }
  return AtlasFolder(path);
}

bool AtlasFolder::ReadRows(const std::vector<AtlasSet>& sets,
                           std::vector<std::optional<AtlasRow>>& rows, std::string& error) const {
  namespace fs = std::filesystem;
  std::map<std::string, std::size_t> index_of_name;
  for (std::size_t i = 0; i < sets.size(); ++i) index_of_name[RowFileName(sets[i].counts)] = i;
  // Drops whatever `rows` held and sizes it to `sets`. After a failure it may be partly filled.
  rows.assign(sets.size(), std::nullopt);
  std::error_code failure;
  for (fs::directory_iterator it(path_, failure), end; !failure && it != end;
       it.increment(failure)) {
    const std::string name = it->path().filename().string();
    if (!IsRowFileName(name)) continue;
    const std::string file = it->path().string();
    const auto set = index_of_name.find(name);
    if (set == index_of_name.end()) {
      error = file + ": names no set of this atlas";
      return false;
    }
    const SmallFile held = ReadSmallFile(file, kRowFileLimit, Links::kDoNotFollow);
    if (held.error) {
      error = file + ": " + held.error.reason;
      return false;
    }
    std::optional<AtlasRow> row = ParseRowFile(std::string(held.bytes.begin(), held.bytes.end()));
    // The content must agree with the file name and with the position count of the set, so a row
    // file renamed to another set is refused.
    if (!row || row->counts != sets[set->second].counts ||
        row->positions != sets[set->second].positions) {
      error = file + ": not a row of this atlas";
      return false;
    }
    rows[set->second] = std::move(row);
  }
  // An error opening or advancing the iterator also ends the loop. Without this check, rows not
  // reached would pass for sets not yet surveyed.
  if (failure) {
    error = path_ + ": " + failure.message();
    return false;
  }
  return true;
}

// Keeping the same set again replaces its earlier file.
bool AtlasFolder::Keep(const AtlasRow& row, std::string& error) const {
  const std::string file = (std::filesystem::path(path_) / RowFileName(row.counts)).string();
  if (const FileError written = ReplaceFile(file, Bytes(RowFileText(row)), Links::kDoNotFollow)) {
    error = file + ": " + written.reason;
    return false;
  }
  return true;
}

}  // namespace trellan::cli
