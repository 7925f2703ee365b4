// Bowling played as a player plays it: a tap and the finger held down to
// drive, held on in the slow area to raise the angle, lifted to throw; the
// pins fall by the physics of the scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/bowling_support.h"
#include "engine/data/log.h"
#include "engine/media/render.h"
#include "game/hero/man_collisions.h"

using bowlinge2e::Game;

namespace {

struct Throw {
  std::string notif;
  int pinsStanding = 0;
  int state = 0;
};

// Plays throws until the game is over, holding the finger `hold` seconds in
// the slow area each time; the summary is left to go by itself.
std::vector<Throw> playByFinger(Game& g, double hold, int limit = 10) {
  std::vector<Throw> out;
  auto& gm = g.gm();
  for (int t = 0; t < limit && !gm.gameOver; ++t) {
    if (!g.runUntil([&] { return gm.state == 0 && gm.canPlay && !gm.paused; }, 20)) break;
    g.rt->frame();
    g.finger(true);
    if (!g.runUntil([&] { return gm.state == 2; }, 10)) break;
    g.run(hold);
    g.finger(false);
    const int attempts = gm.attempt;
    if (!g.runUntil([&] { return gm.attempt < attempts; }, 25)) break;
    out.push_back({gm.txtNotif->text, g.standing(), gm.state});
  }
  return out;
}

TEST(BowlingPlayed, FourThrowsByFingerMakeTwoFramesAndAGameOver) {
  Game g;
  const auto throws = playByFinger(g, 1.2);
  auto& gm = g.gm();
  ASSERT_EQ(throws.size(), 4u);
  for (size_t i = 0; i < throws.size(); ++i) {
    const std::string& n = throws[i].notif;
    EXPECT_TRUE(n == "FAIL !!" || n.find(" PINS") != std::string::npos || n.find("Points") != std::string::npos)
        << i << ": " << n;
  }
  EXPECT_EQ(throws[0].state, 0) << "after the first throw of a frame the start waits at once";
  EXPECT_LT(throws[0].pinsStanding, 10) << "a good throw knocks pins, and they are gone at its end";
  EXPECT_NE(throws[0].notif.find(" PINS"), std::string::npos);
  EXPECT_EQ(throws[1].pinsStanding, 10) << "the rack is set up again after a frame";
  EXPECT_TRUE(gm.gameOver);
  EXPECT_TRUE(gm.pnlGameOver->activeInHierarchy());
  game::GamePrefs prefs(g.rt->prefs());
  EXPECT_EQ(prefs.getNumber(game::PrefKeys::DashM), gm.totalGoldCoins);
  EXPECT_NE(gm.txtFinal->text.find("Score : <color=#ffff00>" + std::to_string(gm.totalScore)), std::string::npos);
  g.run(3.5);
  EXPECT_EQ(g.requestsOf("score", "leaderboard_roll_the_doll"), 1);
}

// The lane's numbers make a skill curve: a throw let go at once knocks
// nothing or little, a good one most of the rack.
TEST(BowlingPlayed, DISABLED_HoldTable) {
  for (double hold : {0.0, 0.3, 0.6, 0.9, 1.2, 1.5, 2.0, 2.5}) {
    for (uint64_t seed : {1, 2, 3}) {
      Game g(0, 0, seed);
      auto& gm = g.gm();
      std::string line;
      for (auto& t : playByFinger(g, hold)) line += "[" + t.notif + "|" + std::to_string(t.pinsStanding) + "] ";
      std::printf("hold %.1f seed %d: %s total %d\n", hold, static_cast<int>(seed), line.c_str(), gm.totalScore);
    }
  }
}

}  // namespace

namespace {

void click(Game& g, const std::string& path) {
  g.object(path).component<engine::Button>().onClick.invoke(*g.rt);
}

// Pause button 2 pauses this mode and shows its own card; the card's resume
// is the toggle, so the next start tap is taken; its menu button goes back
// to the main menu.
TEST(BowlingPause, TheBowlingCardResumesAndItsMenuButtonGoesToTheMenu) {
  Game g;
  auto& gm = g.gm();
  ASSERT_TRUE(g.runUntil([&] { return gm.canPlay && gm.state == 0; }, 10));
  EXPECT_TRUE(g.shown("/Canvas/btnPauseBowling"));
  EXPECT_FALSE(g.shown("/Canvas/btnPause"));

  click(g, "/Canvas/btnPauseBowling");
  EXPECT_TRUE(gm.paused);
  EXPECT_TRUE(g.shown("/Canvas/pnlPause/PauseCardBowling"));
  EXPECT_FALSE(g.shown("/Canvas/pnlPause/PauseCard"));
  click(g, "/Canvas/pnlPause/PauseCardBowling/btnResume");
  EXPECT_FALSE(gm.paused);
  EXPECT_FALSE(g.shown("/Canvas/pnlPause"));
  g.rt->frame();
  g.finger(true);
  EXPECT_TRUE(g.runUntil([&] { return gm.state == 1; }, 1)) << "the start tap is taken after resume";
  g.finger(false);

  click(g, "/Canvas/btnPauseBowling");
  ASSERT_TRUE(gm.paused);
  const int loads = g.rt->sceneLoads();
  click(g, "/Canvas/pnlPause/PauseCardBowling/btnMenu");
  g.rt->frame();
  EXPECT_EQ(g.rt->sceneLoads(), loads + 1);
  EXPECT_EQ(g.rt->scene().buildIndex(), 0);
  EXPECT_EQ(g.rt->errorsCaught(), 0);
}

}  // namespace

namespace {

// The hero's handling reaches the bowling controller: a wagon of the train
// broken in flight counts and is neither drawn nor met again until the next
// throw mends it; the gold of the flight is added to the frame's gold.
TEST(BowlingPlayed, TheHeroBreaksAWagonAndBringsItsGoldToTheFrame) {
  Game g;
  auto& gm = g.gm();
  ASSERT_TRUE(g.runUntil([&] { return gm.state == 0 && gm.canPlay; }, 10));
  gm.goldCoinsCollected = 3;  // as if an earlier flight of the frame had brought them
  g.rt->frame();
  g.finger(true);
  ASSERT_TRUE(g.runUntil([&] { return gm.state == 2; }, 10));
  g.run(1.2);
  g.finger(false);
  ASSERT_TRUE(g.runUntil([&] { return gm.manCont->torso.get() != nullptr; }, 2));
  g.run(0.3);
  engine::GameObject& wagon = gm.train->child(0);
  engine::GameObject& coin = *gm.goldCoins[0];
  auto meet = [&](engine::GameObject& o) {
    return g.runUntil(
        [&] {
          auto* torso = gm.manCont->torso.get();
          if (torso) o.setPosition(torso->position());
          return false;
        },
        0.1);
  };
  meet(wagon);
  EXPECT_EQ(gm.brokenObjCount, 1);
  EXPECT_FALSE(wagon.component<engine::MeshRenderer>().enabled());
  EXPECT_FALSE(wagon.component<engine::BoxCollider>().enabled());
  meet(coin);
  const int attempts = gm.attempt;
  int flightGold = 0;
  ASSERT_TRUE(g.runUntil(
      [&] {
        if (auto* torso = gm.manCont->torso.get())
          if (auto* mc = torso->getComponent<game::manCollisions>()) flightGold = mc->goldCoins;
        return gm.attempt < attempts;
      },
      25));
  EXPECT_GE(flightGold, 1);
  EXPECT_EQ(gm.goldCoinsCollected, 3 + flightGold) << "the flight's gold is added to the frame's gold";
  EXPECT_TRUE(wagon.component<engine::MeshRenderer>().enabled()) << "mended for the next throw";
  EXPECT_TRUE(wagon.component<engine::BoxCollider>().enabled());
  EXPECT_EQ(gm.brokenObjCount, 1) << "kept for the frame's score";
}

}  // namespace
