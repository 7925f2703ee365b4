// Whole bowling games played by the bot through the real program, the way a
// player starts one (--level bowling): every game reaches its game-over
// panel, and the report's frames add up the way the lane counts them. In the
// sanitizer build this is what catches a fault that only a long run of
// throws reaches (a rack set up again and again, timers of the skipped
// summaries).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/temp_dir.h"

namespace {
struct BowlingRun {
  int car, hero;
  unsigned long seed;
};
// Hero 4 has the extra life: seven throws, the last one opening a frame that
// is never scored.
const BowlingRun kRuns[] = {{0, 0, 1}, {5, 4, 523650}, {3, 7, 20261}};
constexpr int kGames = 3;

std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
}  // namespace

class AutoplayBowling : public ::testing::TestWithParam<BowlingRun> {};

TEST_P(AutoplayBowling, PlaysEveryGameToItsEndAndItsFramesAddUp) {
  const BowlingRun r = GetParam();
  testsupport::TempDir dir;
  const auto report = dir / "report.json";
  const std::string cmd = std::string(TOYLAUNCH_BINARY) + " --headless --quiet --level bowling --autoplay --games " +
                          std::to_string(kGames) + " --car " + std::to_string(r.car) + " --hero " +
                          std::to_string(r.hero) + " --seed " + std::to_string(r.seed) + " --data-dir " +
                          dir.path().string() + " --report " + report.string() + " > " + (dir / "log").string() +
                          " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << slurp(dir / "log");
  const auto j = nlohmann::json::parse(slurp(report));
  ASSERT_EQ(j["games"].size(), static_cast<size_t>(kGames)) << j.dump();
  int pinsDown = 0;
  for (const auto& g : j["games"]) {
    SCOPED_TRACE(g.dump());
    EXPECT_EQ(g["mode"], "bowling");
    EXPECT_EQ(g["car"], r.car);
    EXPECT_EQ(g["hero"], r.hero);
    EXPECT_TRUE(g["finished"].get<bool>());
    const auto& throws = g["throws"];
    // Four attempts (seven with the extra life), and one more per life caught.
    const size_t attempts = r.hero == 4 ? 7u : 4u;
    EXPECT_EQ(throws.size(), attempts + static_cast<size_t>(g["met"]["lives"].get<int>()));
    // Frames: a first throw starts the count, the second adds to it and
    // scores the frame with its bonus; the total moves only then.
    int framePins = 0, total = 0;
    bool second = false;
    for (const auto& t : throws) {
      const int pins = t["pins"];
      ASSERT_GE(pins, 0);
      ASSERT_LE(pins, 10);
      pinsDown += pins;
      framePins = second ? framePins + pins : pins;
      EXPECT_EQ(t["framePins"], framePins);
      EXPECT_EQ(t.contains("frameScore"), second);
      EXPECT_EQ(t.contains("bonus"), second);
      if (second) {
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
    EXPECT_EQ(g["record"].get<int>() >= total, true);
    // The score goes to the bowling board once per game.
    ASSERT_EQ(g["leaderboard"].size(), 1u);
    EXPECT_EQ(g["leaderboard"][0]["board"], "leaderboard_roll_the_doll");
    EXPECT_EQ(g["leaderboard"][0]["score"], total);
  }
  // The bot plays like a player who knows the lane, not one who misses it.
  EXPECT_GT(pinsDown, 0);
}

INSTANTIATE_TEST_SUITE_P(CarHeroSeed, AutoplayBowling, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<BowlingRun>& i) {
                           return "car" + std::to_string(i.param.car) + "_hero" + std::to_string(i.param.hero) +
                                  "_seed" + std::to_string(i.param.seed);
                         });
