// `toylaunch --headless --scene tutorial --autoplay` as the lead runs it:
// the bot plays the tutorial to the game scene at the frame time asked for,
// and the report says so.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/temp_dir.h"

namespace {

// Both output streams go to out.txt in the test's folder, and each call overwrites it, so output()
// must be read before the next run.
int run(const std::string& args, const testsupport::TempDir& dir) {
  const std::string cmd = std::string(TOYLAUNCH_BINARY) + " --headless --quiet --data-dir " + dir.path().string() +
                          " " + args + " > " + (dir / "out.txt").string() + " 2>&1";
  const int status = std::system(cmd.c_str());
  // A shell that did not exit normally gives -1, which no real exit status (0 to 255) can equal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string output(const testsupport::TempDir& dir) {
  std::ifstream in(dir / "out.txt");
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

TEST(TutorialCommand, TheBotFinishesAtA144HzFrameAndTheReportSaysSo) {
  testsupport::TempDir dir;
  const auto report = dir / "report.json";
  // 0.0069444 s is 1/144 s, inside the accepted 0.001..0.333.
  ASSERT_EQ(run("--scene tutorial --autoplay --frame-time 0.0069444 --report " + report.string(), dir), 0)
      << output(dir);
  std::ifstream in(report);
  const auto j = nlohmann::json::parse(in);
  // j is const, and indexing a const json by a missing key is undefined, so the test must stop
  // here first.
  ASSERT_TRUE(j.contains("tutorial")) << j.dump();
  EXPECT_EQ(j["tutorial"]["completed"], true);
  EXPECT_EQ(j["tutorial"]["throws"], 2);
  EXPECT_GT(j["tutorial"]["gameTime"].get<double>(), 30.0);
  EXPECT_LT(j["tutorial"]["gameTime"].get<double>(), 120.0);
}

TEST(TutorialCommand, AFrameTimeOutsideWhatAFrameCanLastIsRefused) {
  testsupport::TempDir dir;
  // 0 and -0.01 fall below the range, 2 lies above it, and "fast" is no number.
  for (const char* bad : {"0", "2", "-0.01", "fast"}) {
    EXPECT_NE(run(std::string("--scene tutorial --frame-time ") + bad, dir), 0) << bad;
    EXPECT_NE(output(dir).find("--frame-time: expected seconds 0.001..0.333"), std::string::npos) << output(dir);
  }
}
