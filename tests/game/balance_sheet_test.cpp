// The balance sheet's arithmetic on games made by hand: pairs by seed, the
// paired interval, the verdicts, the prices as games.
#include <gtest/gtest.h>

#include <cmath>

#include "game/balance/balance.h"

using J = nlohmann::ordered_json;

namespace {

J played(const char* mode, int car, int hero, uint64_t seed, int score, int payout) {
  J t = {{"flyTime", 5.0}, {"multiplier", 1}, {"coins", 2}, {"coinGold", 2}, {"webs", 0}, {"broken", 0}};
  return {{"mode", mode},   {"car", car},         {"hero", hero},       {"seed", seed},
          {"throws", {t}},  {"attempts", 1},      {"totalScore", score}, {"payout", payout},
          {"finished", true}};
}

const J& row(const J& sheet, const char* item, int index, const char* mode, const char* figure) {
  for (const auto& p : sheet["perks"])
    if (p["item"] == item && p["index"] == index && p["mode"] == mode && p["figure"] == figure) return p;
  static const J none;
  return none;
}

}  // namespace

TEST(BalanceSheet, APerkIsTheMeanOfItsPairedDifferencesWithAStudentInterval) {
  // Ra (hero 8) against the plain car 0 and hero 0 on seeds 1..3; seed 4 was
  // lost for the plain one, so it has no pair. A game of car 2 stays out of
  // the hero's comparison.
  std::vector<J> games = {played("wall", 0, 0, 1, 100, 10),  played("wall", 0, 0, 2, 300, 30),
                          played("wall", 0, 0, 3, 200, 20),  played("wall", 0, 8, 1, 150, 40),
                          played("wall", 0, 8, 2, 330, 40),  played("wall", 0, 8, 3, 260, 40),
                          played("wall", 0, 8, 4, 9999, 40), played("wall", 2, 8, 1, 0, 40)};
  const J sheet = game::balance::sheet({"wall"}, 4, games, {});
  const J& ra = row(sheet, "hero", 8, "wall", "score");
  ASSERT_FALSE(ra.is_null());
  EXPECT_EQ(ra["pairs"], 3);
  EXPECT_NEAR(ra["difference"].get<double>(), 46.667, 0.001);
  // sd of (50, 30, 60) is 15.275; 4.303 x 15.275 / sqrt(3) = 37.95
  EXPECT_NEAR(ra["ciLow"].get<double>(), 8.72, 0.01);
  EXPECT_NEAR(ra["ciHigh"].get<double>(), 84.61, 0.01);
  EXPECT_EQ(ra["confirmed"], "yes");
  // Nothing of the kind in either game: no verdict either way.
  EXPECT_EQ(row(sheet, "hero", 5, "wall", "webs")["confirmed"], "nothing to measure");

  const auto& heroes = sheet["summary"]["wall"]["heroes"];
  EXPECT_EQ(heroes[8]["games"], 5);
  EXPECT_EQ(heroes[0]["score"]["mean"], 200.0);
  EXPECT_EQ(heroes[0]["score"]["sd"], 100.0);

  // 8 games of mean payout 32.5: the Cobra's 5000 takes 153.8 games, 250 for
  // the plain car and hero's mean of 20.
  for (const auto& it : sheet["economy"]["items"])
    if (it["item"] == "car" && it["index"] == 2) {
      EXPECT_NEAR(it["games_wall"].get<double>(), 5000 / 32.5, 0.001);
      EXPECT_EQ(it["gamesPlain_wall"], 250.0);
    }
}

TEST(BalanceSheet, AWrongDirectionIsNotConfirmed) {
  // Ra scoring less than the plain hero on every seed.
  std::vector<J> games = {played("bowling", 0, 0, 1, 300, 0), played("bowling", 0, 0, 2, 310, 0),
                          played("bowling", 0, 8, 1, 200, 0), played("bowling", 0, 8, 2, 205, 0)};
  const J sheet = game::balance::sheet({"bowling"}, 2, games, {});
  EXPECT_EQ(row(sheet, "hero", 8, "bowling", "score")["confirmed"], "no");
  EXPECT_NE(game::balance::markdown(sheet).find("**no**"), std::string::npos);
}

TEST(BalanceSheet, AJobLineReadsBackOrIsRefused) {
  game::balance::Job j;
  ASSERT_TRUE(game::balance::parseJobLine(game::balance::jobLine({"bowling", 7, 11, 18446744073709551615ull}), j));
  EXPECT_EQ(j.mode, "bowling");
  EXPECT_EQ(j.car, 7);
  EXPECT_EQ(j.hero, 11);
  EXPECT_EQ(j.seed, 18446744073709551615ull);
  for (const char* bad : {"", "wall 8 0 1", "wall 0 12 1", "golf 0 0 1", "wall 0 0 1 extra", "wall -1 0 1"})
    EXPECT_FALSE(game::balance::parseJobLine(bad, j)) << bad;
}
