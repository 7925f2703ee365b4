// Bowling frames in the real scene: each test chooses what each throw knocks
// down (pins tipped by hand at the end of the throw) and checks what the
// player is shown: the pins line, the summary rows, the rack and the score.
#include <gtest/gtest.h>

#include <cmath>

#include "e2e/bowling_support.h"

using bowlinge2e::Game;

namespace {

// The summary of a frame, from the figures the Part gives it.
int frameScore(int pins, float flyTime, int gold, int broken, bool flytimeX10 = false) {
  if (pins == 0) return 0;
  return static_cast<int>(std::trunc(static_cast<float>(pins) + flyTime * (flytimeX10 ? 1000.0f : 100.0f) +
                                     static_cast<float>(gold * 200) + static_cast<float>(broken * 100)));
}

struct FrameCase {
  const char* name;
  int first, second;
  const char* firstNotif;
  const char* secondNotif;
  int bonus;
  int standingAfterFirst;
};

class BowlingFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(BowlingFrame, PinsOfBothThrowsScoreTogether) {
  const FrameCase& c = GetParam();
  Game g;
  ASSERT_TRUE(g.runUntil([&] { return g.gm().canPlay && g.gm().state == 0; }, 10));
  auto& gm = g.gm();
  ASSERT_EQ(gm.pins.size(), 10u);

  g.knock(c.first);
  g.endThrow(4.7f, 2);
  EXPECT_EQ(g.notif(), c.firstNotif);
  EXPECT_EQ(gm.state, 0) << "the first throw of a frame goes straight back to the start";
  EXPECT_FALSE(gm.pnlSummary->activeInHierarchy());
  EXPECT_TRUE(gm.txtStartText->activeInHierarchy());
  EXPECT_EQ(g.standing(), c.standingAfterFirst);
  EXPECT_EQ(gm.totalScore, 0);
  EXPECT_EQ(gm.txtCar->text, "3");

  g.knock(c.second);
  g.endThrow(2.2f, 3);
  EXPECT_EQ(g.notif(), c.secondNotif);
  EXPECT_EQ(gm.state, 4);
  EXPECT_TRUE(gm.pnlSummary->activeInHierarchy());
  EXPECT_EQ(g.standing(), 10) << "the rack is set up again after the frame";

  const int pins = c.first + c.second;
  const int frame = frameScore(pins, 2.2f, 5, 0);
  EXPECT_EQ(g.row(0), "FLY TIME X 2") << "the second throw's fly time";
  EXPECT_EQ(g.row(1), "GOLD X 5") << "the gold of both throws";
  EXPECT_EQ(g.row(2), "MULTIPLY X " + std::to_string(pins));
  EXPECT_EQ(g.row(4), "FINAL SCORE X " + std::to_string(frame)) << "without the bonus";
  EXPECT_EQ(gm.totalScore, frame + c.bonus);
  EXPECT_EQ(gm.txtSummary->text, "TOTAL SCORE : " + std::to_string(frame + c.bonus));
  EXPECT_EQ(gm.totalGoldCoins, 5 + (frame + c.bonus) / 10);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, BowlingFrame,
    ::testing::Values(FrameCase{"ThreeThenSeven", 3, 7, "3 PINS", "/ \n 10000 Points!", 10000, 7},
                      FrameCase{"StrikeThenStrike", 10, 10, "/ \n 10000 Points!", "X \n 40000 Points!!", 50000, 10},
                      FrameCase{"StrikeThenFour", 10, 4, "/ \n 10000 Points!", "14 PINS", 10000, 10},
                      FrameCase{"NothingTwice", 0, 0, "FAIL !!", "FAIL !!", 0, 10},
                      FrameCase{"FiveThenTwo", 5, 2, "5 PINS", "7 PINS", 0, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BowlingFrameRules, TwoFailsIncrementTheFailureAchievementsTwice) {
  Game g;
  ASSERT_TRUE(g.runUntil([&] { return g.gm().canPlay; }, 10));
  g.endThrow(3.0f);
  g.endThrow(3.0f);
  EXPECT_EQ(g.row(4), "FINAL SCORE X 0");
  EXPECT_EQ(g.gm().totalScore, 0);
  EXPECT_EQ(g.requestsOf("increment", "achievement_failure_is_an_option"), 2);
  EXPECT_EQ(g.requestsOf("increment", "achievement_failure_is_a_real_option"), 2);
}

// A pin leaning 10 degrees either way about x or z stands; 16 is down. The
// engine reads a lean of -10 back as 350: the check must take it as -10.
TEST(BowlingPins, LeanDecidesDown) {
  Game g;
  ASSERT_TRUE(g.runUntil([&] { return g.gm().canPlay; }, 10));
  struct Lean {
    float degrees;
    bool aboutZ;
    bool down;
  };
  const Lean cases[] = {{10, false, false}, {-10, false, false}, {10, true, false}, {-10, true, false},
                        {16, false, true},  {-16, false, true},  {16, true, true},  {-16, true, true},
                        {0, false, false},  {180, true, true}};
  for (const Lean& c : cases) {
    auto& gm = g.gm();
    gm.OrderPins();
    gm.PinsScored = 0;
    gm.pins[4]->setRotation(bowlinge2e::leaning(c.degrees, c.aboutZ));
    gm.checkPins();
    EXPECT_EQ(gm.PinsScored, c.down ? 1 : 0) << c.degrees << (c.aboutZ ? " about z" : " about x");
    EXPECT_EQ(gm.pins[4]->activeSelf(), !c.down) << "a pin counted down is switched off";
    gm.checkPins();
    EXPECT_EQ(gm.PinsScored, c.down ? 1 : 0) << "counted once";
  }
}

// Breakables broken in the first frame still count in the second; the game's
// last frame is in the payout and the record.
TEST(BowlingFrameRules, BrokenCarriesOverAndTheLastFrameIsPaidOut) {
  Game g;
  ASSERT_TRUE(g.runUntil([&] { return g.gm().canPlay; }, 10));
  auto& gm = g.gm();
  gm.brokenObjCount += 2;
  g.knock(4);
  g.endThrow(1.0f, 1);
  g.knock(2);
  g.endThrow(1.5f);
  const int first = frameScore(6, 1.5f, 1, 2);
  EXPECT_EQ(g.row(3), "BROKEN X 2");
  EXPECT_EQ(gm.totalScore, first);
  const int goldAfterFirst = 1 + first / 10;
  EXPECT_EQ(gm.totalGoldCoins, goldAfterFirst);

  g.knock(1);
  g.endThrow(2.0f, 4);
  EXPECT_FALSE(gm.gameOver);
  g.knock(2);
  g.endThrow(3.0f);
  const int second = frameScore(3, 3.0f, 4, 2);
  EXPECT_EQ(g.row(3), "BROKEN X 2") << "never cleared";
  EXPECT_EQ(gm.totalScore, first + second);
  const int gold = goldAfterFirst + 4 + (first + second) / 10;
  EXPECT_EQ(gm.totalGoldCoins, gold);
  EXPECT_TRUE(gm.gameOver);
  EXPECT_TRUE(gm.pnlGameOver->activeInHierarchy());
  EXPECT_FALSE(gm.pnlSummary->activeInHierarchy());
  game::GamePrefs prefs(g.rt->prefs());
  EXPECT_EQ(prefs.getNumber(game::PrefKeys::DashM), gold);
  EXPECT_EQ(prefs.getNumber(game::PrefKeys::RecordP), first + second);
  EXPECT_NE(gm.txtFinal->text.find(std::to_string(first + second)), std::string::npos);
  EXPECT_EQ(g.requestsOf("unlock", "achievement_record_breaker"), 1);
  g.run(3.5);
  EXPECT_EQ(g.requestsOf("score", "leaderboard_roll_the_doll"), 1);
  EXPECT_EQ(g.requestsOf("score", "leaderboard_hit_the_wall"), 0);
}

// The same frames: a hero with the double-score perk scores as one without;
// the fly-time perk multiplies the fly time by ten.
TEST(BowlingFrameRules, PerksThatTouchTheScore) {
  auto play = [](int hero) {
    Game g(0, hero);
    g.runUntil([&] { return g.gm().canPlay; }, 10);
    g.knock(6);
    g.endThrow(1.0f, 1);
    g.knock(4);
    g.endThrow(2.5f, 1);
    return g.gm().totalScore;
  };
  const int plain = play(0);  // Werewolf
  EXPECT_EQ(plain, frameScore(10, 2.5f, 2, 0) + 10000);
  EXPECT_EQ(play(10), plain) << "Janissary's double score has no effect here";
  EXPECT_EQ(play(8), frameScore(10, 2.5f, 2, 0, true) + 10000) << "Ra's fly time counts ten times";
}

// Seven throws with the extra-life hero: the seventh opens a fourth frame
// whose pins are announced but never scored.
TEST(BowlingFrameRules, ExtraLifePlaysSevenThrows) {
  Game g(0, 4);  // Legoman
  ASSERT_TRUE(g.runUntil([&] { return g.gm().canPlay; }, 10));
  auto& gm = g.gm();
  EXPECT_EQ(gm.attempt, 7);
  int scoreBeforeLast = 0;
  for (int t = 0; t < 7; ++t) {
    EXPECT_FALSE(gm.gameOver) << t;
    scoreBeforeLast = gm.totalScore;
    g.knock(1);
    g.endThrow(1.0f);
  }
  EXPECT_TRUE(gm.gameOver);
  EXPECT_EQ(g.notif(), "1 PINS");
  EXPECT_EQ(gm.totalScore, scoreBeforeLast) << "the fourth frame is never scored";
  EXPECT_EQ(gm.totalScore, 3 * frameScore(2, 1.0f, 0, 0));
}

// A pin knocked over, and switched off while still moving, must come back
// still when the rack is set up again: with its old motion it fell again and
// was counted for the next throw.
TEST(BowlingPins, ARackSetUpAgainStandsStill) {
  Game g;
  ASSERT_TRUE(g.runUntil([&] { return g.gm().canPlay; }, 10));
  auto& gm = g.gm();
  engine::GameObject& pin = *gm.pins[0];
  auto& body = pin.component<engine::Rigidbody>();
  pin.setRotation(bowlinge2e::leaning(60, false));
  body.setVelocity({0, -2, -6});
  body.setAngularVelocity({9, 0, 0});
  g.endThrow(2.0f);  // the falling pin is counted and switched off
  ASSERT_FALSE(pin.activeSelf());
  g.endThrow(2.0f);  // the frame ends: the rack is set up again
  ASSERT_TRUE(pin.activeSelf());
  g.run(3);
  g.endThrow(2.0f);
  EXPECT_EQ(g.notif(), "FAIL !!") << "a pin of the new rack fell by itself";
  EXPECT_EQ(g.standing(), 10);
}

}  // namespace
