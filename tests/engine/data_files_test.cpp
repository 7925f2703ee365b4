/*
 * Checks where the data folder is placed and how whole files are written and read. Each file test
 * works in its own temporary folder, and the write tests list that folder afterwards, so a
 * leftover temporary file shows up as an extra name. Failed writes must throw, while failed reads
 * come back as an empty optional.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "engine/data/files.h"
#include "support/temp_dir.h"

using testsupport::ScopedEnv;
using testsupport::TempDir;

namespace {
// Sorted, because directory_iterator promises no order.
std::vector<std::string> names(const std::filesystem::path& dir) {
  std::vector<std::string> out;
  for (auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}
}  // namespace

TEST(DataFiles, DefaultDataDirFollowsXdg) {
  struct Case {
    std::optional<std::string> xdg, home;
    std::string expected;
  } cases[] = {
      {"/xdg/data", "/home/p", "/xdg/data/toylaunch"},
      {std::nullopt, "/home/p", "/home/p/.local/share/toylaunch"},
      {"", "/home/p", "/home/p/.local/share/toylaunch"},
      // The XDG rules say to ignore relative paths.
      {"relative/data", "/home/p", "/home/p/.local/share/toylaunch"},
  };
  for (const auto& c : cases) {
    // Both variables are set for this one case only; nullopt stands for an unset variable, which
    // must act like an empty one.
    ScopedEnv a("XDG_DATA_HOME", c.xdg), b("HOME", c.home);
    EXPECT_EQ(engine::defaultDataDir(), std::filesystem::path(c.expected)) << c.xdg.value_or("(unset)");
  }
}

TEST(DataFiles, AtomicWriteReplacesWholeAndLeavesNothingBehind) {
  TempDir dir;
  const auto f = dir / "PlayerData.json";
  engine::writeFileAtomic(f, "first");
  // A long text between two shorter ones would leave a tail behind if the file were overwritten in
  // place.
  engine::writeFileAtomic(f, std::string(100000, 'x'));
  engine::writeFileAtomic(f, "");
  EXPECT_EQ(engine::readFile(f), "");
  // The explicit length of 7 keeps the zero byte and what follows it.
  engine::writeFileAtomic(f, std::string("bin\0ary", 7));
  EXPECT_EQ(engine::readFile(f), std::string("bin\0ary", 7));
  EXPECT_EQ(names(dir.path()), std::vector<std::string>{"PlayerData.json"});
}

TEST(DataFiles, FailedAtomicWriteThrowsAndKeepsTheOldFile) {
  TempDir dir;
  EXPECT_THROW(engine::writeFileAtomic(dir / "missing-folder" / "f", "x"), std::system_error);
  // A rename onto a folder fails after the temporary file was written; it
  // must be cleaned up and the error reported.
  std::filesystem::create_directories(dir / "taken" / "inside");
  // A plain EXPECT_THROW could not check that the message names the target.
  try {
    engine::writeFileAtomic(dir / "taken", "x");
    FAIL() << "wrote over a folder";
  } catch (const std::system_error& e) {
    EXPECT_NE(std::string(e.what()).find("taken"), std::string::npos) << e.what();
  }
  EXPECT_EQ(names(dir.path()), std::vector<std::string>{"taken"});
}

TEST(DataFiles, ReadFileOfWhatCannotBeRead) {
  TempDir dir;
  EXPECT_EQ(engine::readFile(dir / "none"), std::nullopt);
  EXPECT_EQ(engine::readFile(dir.path()), std::nullopt);
  std::ofstream(dir / "empty").close();
  // An empty file gives an empty string, distinct from the nullopt of a missing one.
  EXPECT_EQ(engine::readFile(dir / "empty"), "");
}
