// The folder of trellan-cli atlas --out: the row of each finished set in a file of its own, so
// that the same command with the same folder continues where a stopped run ended.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/atlas_row.h"
#include "cli/atlas_sets.h"

namespace trellan::cli {

// The options a folder's rows were made with; rows of other options are never mixed in.
struct AtlasKey {
  bool step = false;
  int min_free = 2;
};

// A folder holds "atlas.txt", which names the board and the key, and one file a finished set,
// "set-H<2x1>-V<1x2>-S<1x1>.txt" with its row, each written whole or not at all by the atomic
// writer. Files of other names are left alone.
class AtlasFolder {
 public:
  // Makes the folder at `path` (and the folders above it) when it is missing, checks that its
  // atlas.txt, if any, names `key`, and writes atlas.txt, which also shows that rows can be
  // written there. On failure returns none with the reason in `error`, "PATH: reason".
  static std::optional<AtlasFolder> Open(const std::string& path, const AtlasKey& key,
                                         std::string& error);

  // The kept row of each of `sets`, by index; none for a set not yet finished. Fails, with
  // "FILE: reason" in `error`, on a row file that cannot be read, is not a row, or belongs to no
  // set of `sets`.
  bool ReadRows(const std::vector<AtlasSet>& sets, std::vector<std::optional<AtlasRow>>& rows,
                std::string& error) const;

  // Writes the row's file; false with "FILE: reason" in `error`.
  // REQUIRES: no other thread writes a file meanwhile.
  bool Keep(const AtlasRow& row, std::string& error) const;

 private:
  explicit AtlasFolder(std::string path) : path_(std::move(path)) {}
  std::string path_;
};

}  // namespace trellan::cli
