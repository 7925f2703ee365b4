// Flights steered by hand through the real game scene: the bot drives and
// throws, then the test takes the hero's body and glides it through the
// level, so the pick-ups are met through the physics' own trigger events.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>

#include "engine/data/random.h"
#include "engine/input/input.h"
#include "engine/media/media.h"
#include "engine/media/render.h"
#include "engine/physics/physics.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/ui.h"
#include "game/app_support.h"
#include "game/effects/screen_effect.h"
#include "game/hero/man_collisions.h"
#include "game/hero/man_controller.h"
#include "game/round/game_play_manager.h"

using namespace engine;
using namespace game;

namespace {

enum Hero { kWerewolf = 0, kAsimov = 3 };

class GlidedFlight : public ::testing::Test {
 protected:
  std::unique_ptr<Runtime> rt;
  gamePlayManager* gm = nullptr;
  manController* man = nullptr;

  // Boots the game scene with `hero` and plays until the hero is thrown.
  void throwHero(int hero, uint64_t seed = 7) {
    RuntimeConfig cfg;
    cfg.assetDir = TOYLAUNCH_ASSET_DIR;
    cfg.dataDir = std::filesystem::path(::testing::TempDir()) /
                  (std::string("glide_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                   std::to_string(hero) + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(cfg.dataDir);
    cfg.seed = seed;
    rt = std::make_unique<Runtime>(cfg);
    Random::seed(seed);
    bootGame(*rt);
    rt->setSceneTable(gameSceneTable());
    prepareWallGame(rt->prefs(), 0, hero);
    BotStyle style;
    style.steer = false;
    rt->input().addSource(makeAutoplayBot(style));
    rt->loadSceneNow(1);
    gm = &rt->scene().findWithTag("GameManager").component<gamePlayManager>();
    // The hero object waits switched off until the throw.
    man = &rt->scene().findPath("/Hero")->component<manController>();
    ASSERT_TRUE(rt->runUntil([&] { return gm->state == 3; }, 40));
    // The drive countdown's next tick sees the throw and clears the
    // notification line; let it pass before the pick-ups write to it.
    ASSERT_TRUE(rt->runUntil([&] { return !gm->isInvoking("carCountDownTick"); }, 1.5));
    rt->input().clearSources();
  }
  manCollisions& col() { return *man->manCol; }
  GameObject& torso() { return *man->torso; }
  bool flying() const { return gm->state == 3 && man->activeMan; }

  // Carries the whole rag doll towards `to` at `speed`, gravity off, until the
  // torso is there (true) or the flight ends or time runs out.
  bool glideTo(glm::vec3 to, float speed = 30, double maxTime = 6) {
    return glideTo([to] { return to; }, speed, maxTime);
  }
  bool glideTo(GameObject& o, float speed = 30, double maxTime = 6) {
    return glideTo([&o] { return o.position(); }, speed, maxTime);
  }
  bool glideTo(const std::function<glm::vec3()>& where, float speed, double maxTime) {
    const double end = rt->clock().time() + maxTime;
    while (rt->clock().time() < end && flying()) {
      const glm::vec3 d = where() - torso().position();
      if (glm::length(d) < 0.5f) return true;
      const glm::vec3 v = glm::normalize(d) * std::min(speed, glm::length(d) * 60);
      for (size_t i = 0; i < manController::kBodyParts; ++i)
        if (auto* rb = man->activeMan->child(i).getComponent<Rigidbody>()) {
          rb->setUseGravity(false);
          rb->setVelocity(v);
        }
      rt->frame();
    }
    return false;
  }
  // Takes the body to `from` without meeting anything on the way there.
  void placeAt(glm::vec3 from) {
    man->activeMan->setPosition(man->activeMan->position() + from - torso().position());
    rt->frame();
  }
  // The same layout and the same glide past the first row, out of reach of the
  // coins' own volumes: only the magnet can bring them in.
  int coinsPassedBy(glm::vec3 offset) {
    std::vector<glm::vec3> row;
    for (size_t i = 0; i < 5; ++i) row.push_back(gm->goldCoins[i]->position());
    placeAt(row[0] + offset + glm::vec3(0, 0, 12));
    glideTo(row[4] + offset + glm::vec3(0, 0, -12), 25, 4);
    rt->runFor(0.5);
    return man->manCol ? man->manCol->goldCoins : -1;
  }
  bool flashed(const std::string& picture) {
    auto& fx = *rt->scene().findObjectOfType<ScreenEffect>();
    for (auto& slot : *fx.effectSlot)
      if (slot && slot->picture == picture && slot->enabled()) return true;
    return false;
  }
};

TEST_F(GlidedFlight, AFlightThroughTheFirstRowTakesItsFiveCoins) {
  throwHero(kWerewolf);
  std::vector<GameObject*> row;
  for (size_t i = 0; i < 5; ++i) row.push_back(gm->goldCoins[i].get());
  const auto& sparkle = rt->scene().findWithTag("PE").child(3).component<ParticleSystem>();
  const uint64_t sparkles = sparkle.playSerial();
  placeAt(row[0]->position() + glm::vec3(0, 0, 12));
  for (size_t i = 0; i < 5; ++i) {
    ASSERT_TRUE(glideTo(row[i]->position())) << "coin " << i;
    rt->frame();
    EXPECT_EQ(col().goldCoins, static_cast<int>(i + 1));
    EXPECT_FALSE(row[i]->child(0).activeSelf()) << i;
    EXPECT_FALSE(row[i]->getComponent<BoxCollider>()->enabled()) << i;
  }
  EXPECT_TRUE(flashed("coins"));
  EXPECT_EQ(sparkle.playSerial(), sparkles + 5);
  EXPECT_TRUE(row[4]->getComponent<AudioSource>()->isPlaying());
  // The second row is still there.
  for (size_t i = 5; i < 10; ++i) EXPECT_TRUE(gm->goldCoins[i]->child(0).activeSelf());

  // Flown out of the room: the flight ends, the round is summed up with the
  // five, and the next round lays out all ten again, every one collectable.
  glideTo(torso().position() + glm::vec3(0, -80, 0), 60, 4);
  ASSERT_TRUE(rt->runUntil([&] { return gm->state == 0; }, 10));
  EXPECT_EQ(gm->totalGoldCoins, 5);
  for (auto& coin : gm->goldCoins) {
    EXPECT_TRUE(coin->activeSelf() && coin->child(0).activeSelf());
    EXPECT_TRUE(coin->getComponent<BoxCollider>()->enabled());
  }
}

TEST_F(GlidedFlight, AWebCatchesTheHeroAndTheFlightEndsTwoSecondsLater) {
  throwHero(kWerewolf);
  GameObject& web = gm->PU_Mine1->child(0).child(0);
  ASSERT_TRUE(web.compareTag("Net"));
  EXPECT_NEAR(web.localScale().x, 1, 1e-3);  // opened a while after the round began
  placeAt(web.position() + glm::vec3(0, 0, 10));
  const float flownBefore = col().flyTime;
  const double start = rt->clock().time();
  glideTo(web.position(), 30, 3);
  ASSERT_TRUE(col().stopTime);
  EXPECT_GE(col().webStop, 1);
  EXPECT_EQ(gm->txtNotif->text, "Caught In the WEB!!");
  EXPECT_TRUE(flashed("web"));
  EXPECT_TRUE(gm->PU_Mine1->component<AudioSource>().isPlaying());
  const double caught = rt->clock().time();
  EXPECT_LT(caught - start, 1.0);
  const float flown = col().flyTime;
  EXPECT_GE(flown, flownBefore);
  // Fly time stands still while the hero hangs in the web.
  rt->runFor(1.0);
  ASSERT_TRUE(flying());
  EXPECT_FLOAT_EQ(col().flyTime, flown);
  float summed = -1;
  auto& events = *RoundEvents::of(*rt);
  const int sub =
      events.subscribeThrowSummary([&](const gamePlayManager&, const ThrowRecord& r) { summed = r.flyTime; });
  const bool ended = rt->runUntil([&] { return gm->state == 4; }, 2);
  events.unsubscribe(sub);
  ASSERT_TRUE(ended);
  EXPECT_NEAR(rt->clock().time() - caught, 2.0, 0.1);
  EXPECT_NEAR(summed, flown, 1e-4);
}

TEST_F(GlidedFlight, TheGoldMagnetPullsInCoinsTheHeroOnlyPassesBy) {
  const glm::vec3 aside(9, 3, 0);
  throwHero(kWerewolf);
  const int plain = coinsPassedBy(aside);
  throwHero(kAsimov);
  ASSERT_TRUE(man->perks.goldMagnet);
  ASSERT_TRUE(man->magnet->activeSelf());
  const int pulled = coinsPassedBy(aside);
  EXPECT_EQ(plain, 0);
  EXPECT_GE(pulled, 3);
}

TEST_F(GlidedFlight, PowerUpsBreakablesAndTheWaspMetOnTheWay) {
  throwHero(kWerewolf);
  const int attempts = gm->attempt;
  const int broken = gm->brokenObjCount;
  GameObject& life = *gm->PU_Life1;
  GameObject& balloon = *gm->manBreakables[0];
  GameObject& pack = *gm->PU_Jetpack1;
  GameObject& rocket = *gm->PU_Rocket1;
  GameObject& wasp = *gm->PU_Obstacle;

  placeAt(life.position() + glm::vec3(0, 0, 8));
  ASSERT_TRUE(glideTo(life));
  rt->frame();
  EXPECT_EQ(gm->attempt, attempts + 1);
  EXPECT_EQ(gm->txtNotif->text, "EXTRA LIFE!!");
  EXPECT_TRUE(flashed("heart"));
  EXPECT_FALSE(life.getComponent<BoxCollider>()->enabled());

  placeAt(balloon.position() + glm::vec3(0, 0, 8));
  ASSERT_TRUE(glideTo(balloon));
  rt->frame();
  EXPECT_EQ(gm->brokenObjCount, broken + 1);
  EXPECT_FALSE(balloon.child(0).activeSelf());
  EXPECT_TRUE(balloon.getComponent<BoxCollider>()->enabled());

  placeAt(pack.position() + glm::vec3(0, 0, 8));
  ASSERT_TRUE(glideTo(pack));
  rt->frame();
  EXPECT_TRUE(col().jetPackOn);
  EXPECT_FLOAT_EQ(man->modifier, manController::kJetpackSteer);
  EXPECT_EQ(gm->txtNotif->text, "JETPACK !!");
  placeAt(rocket.position() + glm::vec3(0, 0, 8));
  ASSERT_TRUE(glideTo(rocket));
  rt->frame();
  EXPECT_FALSE(col().gotRocket);
  EXPECT_TRUE(rocket.getComponent<BoxCollider>()->enabled());

  // Only the torso's touch counts: come at the wasp from the side the torso
  // sticks out on, so that no limb meets it first.
  glm::vec3 middle(0);
  for (size_t i = 0; i < manController::kBodyParts; ++i) middle += man->activeMan->child(i).position();
  middle /= static_cast<float>(manController::kBodyParts);
  const glm::vec3 lead = glm::normalize(torso().position() - middle);
  placeAt(wasp.position() - lead * 10.0f);
  glideTo(wasp, 30, 1.5);
  EXPECT_EQ(gm->txtNotif->text, "HIT THE WASP!!");
  EXPECT_TRUE(flying());  // the wasp does not end the flight
}

}  // namespace
