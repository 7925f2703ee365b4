// Whole games played by the bot through the real program, the way a player
// starts it: in the sanitizer build this is what catches a fault that only a
// long run of rounds reaches (a timer set and cancelled game after game).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/temp_dir.h"

namespace {
struct AutoplayRun {
  int car, hero;
  unsigned long seed;
};
// The first one freed a cancelled summary timer that was still listed.
const AutoplayRun kRuns[] = {{5, 11, 523650}, {0, 0, 1}, {3, 7, 20261}, {7, 2, 777}};
constexpr int kGames = 5;
}  // namespace

class AutoplayGames : public ::testing::TestWithParam<AutoplayRun> {};

TEST_P(AutoplayGames, PlaysEveryGameToItsEndAndReportsIt) {
  const AutoplayRun r = GetParam();
  testsupport::TempDir dir;
  const auto report = dir / "report.json";
  const std::string cmd = std::string(TOYLAUNCH_BINARY) + " --headless --quiet --autoplay --games " +
                          std::to_string(kGames) + " --car " + std::to_string(r.car) + " --hero " +
                          std::to_string(r.hero) + " --seed " + std::to_string(r.seed) + " --data-dir " +
                          dir.path().string() + " --report " + report.string() + " > " + (dir / "log").string() +
                          " 2>&1";
  const int code = std::system(cmd.c_str());
  std::ifstream log(dir / "log");
  const std::string logText((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  ASSERT_EQ(code, 0) << logText;
  std::ifstream in(report);
  ASSERT_TRUE(in);
  const auto j = nlohmann::json::parse(in);
  EXPECT_EQ(j["seed"], r.seed);
  ASSERT_EQ(j["games"].size(), static_cast<size_t>(kGames)) << j.dump();
  for (const auto& g : j["games"]) {
    EXPECT_EQ(g["mode"], "wall");
    EXPECT_EQ(g["car"], r.car);
    EXPECT_EQ(g["hero"], r.hero);
    EXPECT_TRUE(g["finished"].get<bool>()) << g.dump();
    // Five attempts at least; an extra life can add more.
    EXPECT_GE(g["throws"].size(), 5u) << g.dump();
    EXPECT_EQ(g["totalScore"], g["throws"].back()["totalScore"]);
    // The score goes to the wall mode's board once per game.
    ASSERT_EQ(g["leaderboard"].size(), 1u) << g.dump();
    EXPECT_EQ(g["leaderboard"][0]["board"], "leaderboard_hit_the_wall");
  }
}

INSTANTIATE_TEST_SUITE_P(CarHeroSeed, AutoplayGames, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<AutoplayRun>& i) {
                           return "car" + std::to_string(i.param.car) + "_hero" + std::to_string(i.param.hero) +
                                  "_seed" + std::to_string(i.param.seed);
                         });
