// `toylaunch` with no options is how a player starts the game: it must open
// a game that can be played, not a scene waiting for a mode that never comes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/temp_dir.h"

TEST(PlainStart, OpensAWallGameWithTheStoredCarAndHero) {
  testsupport::TempDir dir;
  // A store that holds a car, a hero and the bowling level: the plain start
  // keeps the car and hero, and plays the wall game.
  {
    const std::string store = std::string(TOYLAUNCH_BINARY) + " --headless --quiet --seconds 0.5 --level bowling --car 3 --hero 5 --data-dir " +
                             dir.path().string() + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(store.c_str()), 0);
  }
  const auto report = dir / "report.json";
  const std::string cmd = std::string(TOYLAUNCH_BINARY) + " --headless --quiet --seconds 2 --data-dir " + dir.path().string() +
                          " --report " + report.string() + " > /dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream in(report);
  ASSERT_TRUE(in);
  const auto j = nlohmann::json::parse(in);
  // The report counts a game only for a scene that opened the wall mode.
  ASSERT_EQ(j["games"].size(), 1u) << j.dump();
  EXPECT_EQ(j["games"][0]["car"], 3);
  EXPECT_EQ(j["games"][0]["hero"], 5);
}
