// Whole wall games played by the autoplay bot on the real game scene: what
// the heroes meet in the air across many throws, the gold magnet's worth,
// and the wasp on its patrol.
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "engine/data/random.h"
#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "engine/tween/tween.h"
#include "game/app_support.h"
#include "game/hero/man_collisions.h"
#include "game/hero/man_controller.h"
#include "game/report.h"
#include "game/round/game_play_manager.h"

using namespace engine;
using namespace game;

namespace {

enum Hero { kWerewolf = 0, kAsimov = 3 };

// What the flights of a run met, as its --report tells it, and the extra
// attempts the round controller counted on the way.
struct RunTally {
  int flights = 0, scored = 0, coins = 0, severalCoins = 0, boosted = 0, webs = 0, lives = 0;
  int extraAttempts = 0;
  std::vector<int> coinsPerFlight;
  void add(const RunTally& o) {
    flights += o.flights;
    scored += o.scored;
    coins += o.coins;
    severalCoins += o.severalCoins;
    boosted += o.boosted;
    webs += o.webs;
    lives += o.lives;
    extraAttempts += o.extraAttempts;
    coinsPerFlight.insert(coinsPerFlight.end(), o.coinsPerFlight.begin(), o.coinsPerFlight.end());
  }
  double share(int n) const { return flights ? static_cast<double>(n) / flights : 0; }
};

RunTally play(uint64_t seed, int car, int hero, int games) {
  RuntimeConfig cfg;
  cfg.assetDir = TOYLAUNCH_ASSET_DIR;
  cfg.dataDir = std::filesystem::path(::testing::TempDir()) /
                ("pickups_" + std::to_string(seed) + "_" + std::to_string(car) + "_" + std::to_string(hero) + "_" +
                 std::to_string(::getpid()));
  std::filesystem::remove_all(cfg.dataDir);
  cfg.seed = seed;
  Runtime rt(cfg);
  Random::seed(seed);
  bootGame(rt);
  rt.setSceneTable(gameSceneTable());
  prepareWallGame(rt.prefs(), car, hero);
  BotStyle style;
  style.seed = seed;
  rt.input().addSource(makeAutoplayBot(style));
  GameReport report(rt, seed);

  RunTally tally;
  GameSequence seq(rt, games);
  seq.begin();
  Ref<gamePlayManager> watched;
  int attempts = 0;
  while (!seq.done() && rt.clock().time() < 900.0 * games) {
    rt.frame();
    auto* o = rt.scene().tryFindWithTag("GameManager");
    auto* gm = o ? o->getComponent<gamePlayManager>() : nullptr;
    // Within one game an attempt only ever comes back by an extra life.
    if (gm && watched == gm && gm->attempt > attempts) tally.extraAttempts += gm->attempt - attempts;
    watched = gm;
    attempts = gm ? gm->attempt : 0;
    seq.afterFrame();
  }
  EXPECT_TRUE(seq.done()) << "seed " << seed;
  const auto j = report.toJson();
  for (const auto& g : j["games"]) {
    int coins = 0, jetpacks = 0, rockets = 0, webs = 0, lives = 0;
    for (const auto& t : g["throws"]) {
      ++tally.flights;
      const int c = t["coins"].get<int>();
      EXPECT_LE(c, 10);
      EXPECT_FALSE(t["jetpack"].get<bool>() && t["rocket"].get<bool>());
      // a coin counts 1 gold for this hero (no double gold)
      EXPECT_EQ(t["gold"].get<int>(), c);
      tally.coinsPerFlight.push_back(c);
      tally.coins += c;
      tally.severalCoins += c >= 2;
      tally.scored += t["multiplier"].get<int>() > 0;
      tally.boosted += t["jetpack"].get<bool>() || t["rocket"].get<bool>();
      tally.webs += t["webs"].get<int>() > 0;
      tally.lives += t["lives"].get<int>();
      coins += c;
      jetpacks += t["jetpack"].get<bool>();
      rockets += t["rocket"].get<bool>();
      webs += t["webs"].get<int>();
      lives += t["lives"].get<int>();
    }
    EXPECT_EQ(g["met"]["coins"], coins);
    EXPECT_EQ(g["met"]["jetpacks"], jetpacks);
    EXPECT_EQ(g["met"]["rockets"], rockets);
    EXPECT_EQ(g["met"]["webs"], webs);
    EXPECT_EQ(g["met"]["lives"], lives);
  }
  return tally;
}

void print(const char* who, const RunTally& t) {
  std::printf("%s: %d flights, %.0f%% scoring, coins %.2f a flight (%.0f%% with two or more), jetpack or rocket "
              "%.0f%%, web %.0f%%, lives %d\n",
              who, t.flights, 100 * t.share(t.scored), t.share(t.coins), 100 * t.share(t.severalCoins),
              100 * t.share(t.boosted), 100 * t.share(t.webs), t.lives);
}

// Whole games of the bot over the same seeds, as its reports tell them: a
// decent player takes several coins in most flights, a jetpack or a rocket in
// a good share of them, an extra life now and then, is caught in a web only
// now and then, and scores most throws; the magnet hero comes home with more
// gold than the plain one. A bot that stops lining its throws up, steers
// into the webs or falls short, or pick-ups that no longer trigger, fall out
// of these bounds. Eight seeds give some eighty flights a hero, so that the
// bounds sit two standard errors or more below what the bot does and a change
// that only moves a flight or two does not cross them.
TEST(PickupsAutoplay, TheBotMeetsThePickUpsAtAPlayersRates) {
  RunTally plain, magnet;
  for (uint64_t seed : {1, 2, 3, 4, 5, 6, 7, 8}) {
    plain.add(play(seed, 0, kWerewolf, 2));
    magnet.add(play(seed, 0, kAsimov, 2));
  }
  print("werewolf", plain);
  print("asimov  ", magnet);
  for (const RunTally* t : {&plain, &magnet}) {
    ASSERT_GE(t->flights, 80);
    EXPECT_EQ(t->lives, t->extraAttempts);
    EXPECT_GE(t->share(t->scored), 0.5);
    EXPECT_GE(t->share(t->boosted), 0.05);
    EXPECT_LE(t->share(t->webs), 0.25);
    EXPECT_LE(t->lives, t->flights / 4);
  }
  EXPECT_GE(plain.share(plain.coins), 1.5);
  EXPECT_GE(plain.share(plain.severalCoins), 0.45);
  EXPECT_GE(plain.share(plain.boosted), 0.08);
  EXPECT_GE(plain.webs + magnet.webs, 1);
  EXPECT_GE(plain.lives + magnet.lives, 1);
  EXPECT_GT(magnet.coins, plain.coins * 2);
}

TEST(PickupsAutoplay, TheWaspPatrolsPausesInTheSlowAreaAndGoesOnAtTheThrow) {
  RuntimeConfig cfg;
  cfg.assetDir = TOYLAUNCH_ASSET_DIR;
  cfg.dataDir = std::filesystem::path(::testing::TempDir()) / ("pickups_wasp_" + std::to_string(::getpid()));
  std::filesystem::remove_all(cfg.dataDir);
  Runtime rt(cfg);
  Random::seed(21);
  bootGame(rt);
  rt.setSceneTable(gameSceneTable());
  prepareWallGame(rt.prefs(), 0, kWerewolf);
  BotStyle style;
  style.holdTime = 2.0;  // a long aim, so the pause shows
  rt.input().addSource(makeAutoplayBot(style));
  rt.loadSceneNow(1);
  auto& gm = rt.scene().findWithTag("GameManager").component<gamePlayManager>();
  GameObject& wasp = rt.scene().findWithTag("PU_Obstacle");

  // Distance the wasp covers per state, over whole frames spent in it.
  std::map<int, float> travel;
  std::map<int, int> frames;
  bool thrown = false;
  float afterThrow = 0;
  glm::vec3 last = wasp.position();
  while (rt.clock().time() < 60 && !(thrown && gm.state == 0)) {
    const int state = gm.state;
    rt.frame();
    const float moved = glm::distance(wasp.position(), last);
    last = wasp.position();
    if (state == gm.state) {
      travel[state] += moved;
      frames[state] += 1;
    }
    if (state == 3) {
      thrown = true;
      afterThrow += moved;
    }
  }
  ASSERT_TRUE(thrown);
  ASSERT_GT(frames[1], 30);
  ASSERT_GT(frames[2], 30);
  EXPECT_GT(travel[0] / frames[0], 0.05f);  // on patrol before the drive
  EXPECT_GT(travel[1] / frames[1], 0.05f);
  EXPECT_LT(travel[2], 1e-3f);              // held still in the slow area
  EXPECT_GT(afterThrow / frames[3], 0.05f);  // and on again once the hero is away
  EXPECT_TRUE(rt.tweens().isTweening(wasp));
}

}  // namespace
