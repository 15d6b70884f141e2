// Runs trellan-cli in-process for tests, and writes the files it is given.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "model/puzzle_file.h"
#include "support/test_picture.h"

namespace trellan::cli {

struct CliRun {
  int status;
  std::string out;
  std::string err;
};

// The folder of the running test's own. CTest runs every test in a process of its own, side by
// side with the others, so a folder shared by name would be shared by them.
inline std::filesystem::path TestFolderPath() {
  const ::testing::TestInfo& test = *::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string("trellan_") + test.test_suite_name() + "." + test.name() + "." +
                     std::to_string(::getpid());
  std::replace(name.begin(), name.end(), '/', '_');
  return std::filesystem::path(::testing::TempDir()) / name;
}

// That folder, made on first use.
inline std::filesystem::path TestFolder() {
  const std::filesystem::path folder = TestFolderPath();
  std::filesystem::create_directories(folder);
  return folder;
}

class CliTest : public ::testing::Test {
 protected:
  testing::BoardParametersGuard guard_;

  // Process ids come round again, so a folder an earlier run left under the same name would
  // hand its files to this test: each test starts without one and leaves none.
  void SetUp() override {
    std::error_code ignored;
    std::filesystem::remove_all(TestFolderPath(), ignored);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(TestFolderPath(), ignored);
  }

  static CliRun Call(std::vector<std::string> args, const Terminal& terminal = {},
                     const std::string& input = "") {
    std::ostringstream out;
    std::ostringstream err;
    std::istringstream in(input);
    const int status = RunCli(args, in, out, err, terminal);
    return {status, out.str(), err.str()};
  }

  // A file of exactly these bytes in the test's own folder; returns its path.
  static std::string WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const auto path = TestFolder() / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }

  static std::string WriteLayout(const std::string& name, const state& layout) {
    return WriteFile(name, WritePuzzleFile(layout, true));
  }

  // A full board but for nothing: no piece can move, so there is no solution.
  static std::string WriteStuckLayout() {
    return WriteLayout("stuck.tln", testing::BoardFromTestPicture({
                                        "aTTb",
                                        "cTTd",
                                        "efgh",
                                        "ijkl",
                                        "mnop",
                                    }));
  }

  static std::string Sample(const char* name) {
    return std::string(TRELLAN_SAMPLES_DIR "/") + name;
  }
};

}  // namespace trellan::cli
