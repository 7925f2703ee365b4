// `toylaunch` with no options is how a player starts the game: it opens the
// main menu, and the menu's bot plays through it into a game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/temp_dir.h"

TEST(PlainStart, OpensTheMenuAndAGamesOptionsStillOpenTheGame) {
  testsupport::TempDir dir;
  const auto report = dir / "report.json";
  auto run = [&](const std::string& args) {
    const std::string cmd = std::string(TOYLAUNCH_BINARY) + " --headless --quiet --data-dir " + dir.path().string() +
                            " --report " + report.string() + " " + args + " > /dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << args;
    std::ifstream in(report);
    return nlohmann::json::parse(in);
  };
  // A plain start is a first visit of the menu: no game, and the menu's
  // first refill of a new player's stock.
  auto j = run("--seconds 2 --clock 2027-01-04T15:04:05");
  EXPECT_TRUE(j["games"].empty()) << j.dump();
  ASSERT_FALSE(j["menu"].empty()) << j.dump();
  EXPECT_EQ(j["menu"][0]["event"], "refill");
  // The game's options without a scene play the wall game with that car and hero.
  j = run("--seconds 0.5 --car 3 --hero 5");
  ASSERT_EQ(j["games"].size(), 1u) << j.dump();
  EXPECT_EQ(j["games"][0]["car"], 3);
  EXPECT_EQ(j["games"][0]["hero"], 5);
}

TEST(MenuAutoplay, TheBotEarnsBuysAcceptsAndPlaysTheWallGame) {
  testsupport::TempDir dir;
  const auto report = dir / "report.json";
  const std::string cmd = std::string(TOYLAUNCH_BINARY) + " --headless --quiet --scene MainMenu --autoplay --seed 3 --clock 2027-01-04T15:04:05 --data-dir " +
                          dir.path().string() + " --report " + report.string() + " > /dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream in(report);
  const auto j = nlohmann::json::parse(in);
  const auto& menu = j["menu"];
  // A new player: two videos pay for the wall level, then the cheapest car and hero.
  std::vector<std::string> buys;
  for (auto& e : menu)
    if (e["event"] == "buy") buys.push_back(e["item"].get<std::string>() + std::to_string(e["index"].get<int>()));
  EXPECT_EQ(buys, (std::vector<std::string>{"level1", "car1", "hero1"})) << menu.dump();
  ASSERT_FALSE(menu.empty());
  const auto& start = menu.back();
  EXPECT_EQ(start["event"], "start");
  EXPECT_EQ(start["level"], 1);
  EXPECT_EQ(start["car"], 1);
  EXPECT_EQ(start["hero"], 1);
  EXPECT_EQ(start["carsLeft"], 8);
  ASSERT_EQ(j["games"].size(), 1u);
  EXPECT_TRUE(j["games"][0]["finished"].get<bool>());
  EXPECT_EQ(j["games"][0]["car"], 1);
}

// A recorded visit of the menu replays the same: the same refill, the same
// purchases and the same start, though the replay runs at another hour.
TEST(MenuAutoplay, ARecordedVisitReplaysTheSameMenu) {
  testsupport::TempDir dir;
  auto run = [&](const std::string& data, const std::string& args) {
    const auto report = dir / (data + ".json");
    const std::string cmd = std::string(TOYLAUNCH_BINARY) + " --headless --quiet --data-dir " + (dir / data).string() +
                            " --report " + report.string() + " " + args + " > /dev/null 2>&1";
    const int rc = std::system(cmd.c_str());
    std::ifstream in(report);
    return std::make_pair(rc, nlohmann::json::parse(in));
  };
  const auto rec = dir / "menu.jsonl";
  const auto [recorded, a] = run("a", "--scene MainMenu --autoplay --seed 4 --record " + rec.string());
  ASSERT_EQ(recorded, 0);
  const auto [replayed, b] = run("b", "--replay " + rec.string());
  EXPECT_EQ(replayed, 0);
  ASSERT_GE(a["menu"].size(), 3u) << a.dump();
  EXPECT_EQ(a["menu"], b["menu"]);
  ASSERT_EQ(a["games"].size(), 1u);
  ASSERT_EQ(b["games"].size(), 1u);
  EXPECT_EQ(a["games"][0]["totalScore"], b["games"][0]["totalScore"]);
}
