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
#include "engine/scene/runtime.h"
#include "engine/tween/tween.h"
#include "game/app_support.h"
#include "game/hero/man_collisions.h"
#include "game/hero/man_controller.h"
#include "game/round/game_play_manager.h"

using namespace engine;
using namespace game;

namespace {

enum Hero { kWerewolf = 0, kAsimov = 3 };

// What one flight met, read from its handler when the throw is summed up
// (the body and its handler are still there then).
struct FlightTally {
  int gold = 0;
  bool jetpack = false, rocket = false, web = false;
};

struct RunTally {
  std::vector<FlightTally> flights;
  int lives = 0;
  int total(int FlightTally::*f) const {
    int n = 0;
    for (auto& t : flights) n += t.*f;
    return n;
  }
  int count(bool FlightTally::*f) const {
    int n = 0;
    for (auto& t : flights) n += t.*f ? 1 : 0;
    return n;
  }
};

RunTally play(uint64_t seed, int hero, int games) {
  RuntimeConfig cfg;
  cfg.assetDir = TOYLAUNCH_ASSET_DIR;
  cfg.dataDir = std::filesystem::path(::testing::TempDir()) /
                ("pickups_" + std::to_string(seed) + "_" + std::to_string(hero) + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(cfg.dataDir);
  cfg.seed = seed;
  Runtime rt(cfg);
  Random::seed(seed);
  bootGame(rt);
  rt.setSceneTable(gameSceneTable());
  prepareWallGame(rt.prefs(), 0, hero);
  BotStyle style;
  style.seed = seed;
  rt.input().addSource(makeAutoplayBot(style));

  RunTally tally;
  gamePlayManager::onThrowSummary = [&](const gamePlayManager& gm, const ThrowRecord& r) {
    FlightTally f;
    f.gold = r.gold;
    if (manCollisions* col = gm.manCont ? gm.manCont->manCol.get() : nullptr) {
      f.jetpack = col->jetPackOn;
      f.rocket = col->gotRocket;
      f.web = col->webStop > 0;
    }
    tally.flights.push_back(f);
  };
  WallGameSequence seq(rt, games);
  seq.begin();
  Ref<gamePlayManager> watched;
  int attempts = 0;
  while (!seq.done() && rt.clock().time() < 900.0 * games) {
    rt.frame();
    auto* o = rt.scene().tryFindWithTag("GameManager");
    auto* gm = o ? o->getComponent<gamePlayManager>() : nullptr;
    // Within one game an attempt only ever comes back by an extra life.
    if (gm && watched == gm && gm->attempt > attempts) tally.lives += gm->attempt - attempts;
    watched = gm;
    attempts = gm ? gm->attempt : 0;
    seq.afterFrame();
  }
  gamePlayManager::onThrowSummary = nullptr;
  EXPECT_TRUE(seq.done()) << "seed " << seed;
  return tally;
}

void print(const char* who, const RunTally& t) {
  std::printf("%s: %zu flights, gold %d, jetpacks %d, rockets %d, webs %d, lives %d\n", who, t.flights.size(),
              t.total(&FlightTally::gold), t.count(&FlightTally::jetpack), t.count(&FlightTally::rocket),
              t.count(&FlightTally::web), t.lives);
}

// The bot aims at the baskets and leaves the pick-ups to chance, so what it
// meets is what a player meets who does not go for them; the table is printed
// for balancing. The magnet hero must still come home with more gold than the
// plain one over the same games.
TEST(PickupsAutoplay, OverTheSameGamesTheMagnetHeroCollectsMoreGold) {
  RunTally plain, magnet;
  for (uint64_t seed : {1, 2, 3, 4}) {
    for (auto [hero, into] : {std::pair{kWerewolf, &plain}, std::pair{kAsimov, &magnet}}) {
      RunTally t = play(seed, hero, 2);
      into->flights.insert(into->flights.end(), t.flights.begin(), t.flights.end());
      into->lives += t.lives;
    }
  }
  print("werewolf", plain);
  print("asimov  ", magnet);
  for (const RunTally* t : {&plain, &magnet}) {
    ASSERT_GE(t->flights.size(), 40u);
    for (auto& f : t->flights) {
      EXPECT_LE(f.gold, 10);
      EXPECT_FALSE(f.jetpack && f.rocket);
    }
    EXPECT_LE(t->lives, static_cast<int>(t->flights.size()) * 2);
  }
  EXPECT_GT(magnet.total(&FlightTally::gold), plain.total(&FlightTally::gold));
  EXPECT_GT(magnet.total(&FlightTally::gold), static_cast<int>(magnet.flights.size()) / 2);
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
