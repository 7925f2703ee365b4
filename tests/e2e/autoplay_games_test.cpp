// Whole games played by the bot through the real program, the way a player
// starts it, in both modes: in the sanitizer build this is what catches a
// fault that only a long run of rounds reaches (a timer set and cancelled
// game after game, a rack set up again and again). Bowling games also check
// that the report's frames add up the way the lane counts them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/temp_dir.h"

namespace {
struct AutoplayRun {
  const char* level;
  int car, hero;
  unsigned long seed;
};
// The first one freed a cancelled summary timer that was still listed. Hero 4
// has the extra life: in the bowling mode seven throws, the last one opening
// a frame that is never scored.
const AutoplayRun kRuns[] = {{"wall", 5, 11, 523650},   {"wall", 0, 0, 1},       {"wall", 3, 7, 20261},
                             {"wall", 7, 2, 777},       {"bowling", 0, 0, 1},    {"bowling", 5, 4, 523650},
                             {"bowling", 3, 7, 20261}};
constexpr int kGames = 5;

using Json = nlohmann::json;

void checkWallGame(const Json& g) {
  // Five attempts at least; an extra life can add more.
  EXPECT_GE(g["throws"].size(), 5u);
  EXPECT_EQ(g["totalScore"], g["throws"].back()["totalScore"]);
  // The score goes to the wall mode's board once per game.
  ASSERT_EQ(g["leaderboard"].size(), 1u);
  EXPECT_EQ(g["leaderboard"][0]["board"], "leaderboard_hit_the_wall");
}

// Returns the pins the game knocked.
int checkBowlingGame(const Json& g, int hero) {
  const auto& throws = g["throws"];
  // Four attempts (seven with the extra life), and one more per life caught.
  const size_t attempts = hero == 4 ? 7u : 4u;
  EXPECT_EQ(throws.size(), attempts + static_cast<size_t>(g["met"]["lives"].get<int>()));
  // A first throw starts the frame's count, the second adds to it and scores
  // the frame with its bonus; the total moves only then.
  int framePins = 0, total = 0, knocked = 0;
  bool second = false;
  for (const auto& t : throws) {
    const int pins = t["pins"];
    EXPECT_GE(pins, 0);
    EXPECT_LE(pins, 10);
    knocked += pins;
    framePins = second ? framePins + pins : pins;
    EXPECT_EQ(t["framePins"], framePins);
    EXPECT_EQ(t.contains("frameScore"), second);
    EXPECT_EQ(t.contains("bonus"), second);
    if (second && t.contains("frameScore") && t.contains("bonus")) {
      const int bonus = framePins == 20 ? 50000 : framePins >= 10 ? 10000 : 0;
      EXPECT_EQ(t["bonus"], bonus);
      // nothing knocked, nothing scored; otherwise at least the pins
      if (framePins == 0) EXPECT_EQ(t["frameScore"], 0);
      else EXPECT_GE(t["frameScore"].get<int>(), framePins);
      total += t["frameScore"].get<int>() + bonus;
    }
    EXPECT_EQ(t["totalScore"], total);
    second = !second;
  }
  EXPECT_EQ(g["totalScore"], total);
  EXPECT_GE(g["record"].get<int>(), total);
  // The score goes to the bowling board once per game.
  EXPECT_EQ(g["leaderboard"].size(), 1u);
  if (g["leaderboard"].size() == 1) {
    EXPECT_EQ(g["leaderboard"][0]["board"], "leaderboard_roll_the_doll");
    EXPECT_EQ(g["leaderboard"][0]["score"], total);
  }
  return knocked;
}
}  // namespace

class AutoplayGames : public ::testing::TestWithParam<AutoplayRun> {};

TEST_P(AutoplayGames, PlaysEveryGameToItsEndAndReportsIt) {
  const AutoplayRun r = GetParam();
  const std::string level = r.level;
  testsupport::TempDir dir;
  const auto report = dir / "report.json";
  const std::string cmd = std::string(TOYLAUNCH_BINARY) + " --headless --quiet --level " + level +
                          " --autoplay --games " + std::to_string(kGames) + " --car " + std::to_string(r.car) +
                          " --hero " + std::to_string(r.hero) + " --seed " + std::to_string(r.seed) +
                          " --data-dir " + dir.path().string() + " --report " + report.string() + " > " +
                          (dir / "log").string() + " 2>&1";
  const int code = std::system(cmd.c_str());
  std::ifstream log(dir / "log");
  const std::string logText((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  ASSERT_EQ(code, 0) << logText;
  std::ifstream in(report);
  ASSERT_TRUE(in);
  const auto j = Json::parse(in);
  EXPECT_EQ(j["seed"], r.seed);
  ASSERT_EQ(j["games"].size(), static_cast<size_t>(kGames)) << j.dump();
  int knocked = 0;
  for (const auto& g : j["games"]) {
    SCOPED_TRACE(g.dump());
    EXPECT_EQ(g["mode"], level);
    EXPECT_EQ(g["car"], r.car);
    EXPECT_EQ(g["hero"], r.hero);
    EXPECT_TRUE(g["finished"].get<bool>());
    if (level == "wall") checkWallGame(g);
    else knocked += checkBowlingGame(g, r.hero);
  }
  // The bot plays the lane like a player who knows it, not one who misses it.
  if (level == "bowling") EXPECT_GT(knocked, 5 * kGames);
}

INSTANTIATE_TEST_SUITE_P(ModeCarHeroSeed, AutoplayGames, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<AutoplayRun>& i) {
                           return std::string(i.param.level) + "_car" + std::to_string(i.param.car) + "_hero" +
                                  std::to_string(i.param.hero) + "_seed" + std::to_string(i.param.seed);
                         });
