// Scripted motion: the movers of coins, the wasp and the shelf, and the gold
// magnet that turns a coin's mover on. Frames of one physics step each, so
// every expectation is a whole number of steps.
#include <gtest/gtest.h>

#include "engine/runtime/runtime.h"
#include "engine/scene/contact.h"
#include "game/effects/generic_move.h"
#include "game/hero/magnet.h"

using namespace engine;
using game::genericMove;

namespace {

constexpr double kStep = 0.02;

class Motion : public ::testing::Test {
 protected:
  Runtime rt;
  Scene& s = rt.newEmptyScene();

  genericMove& mover(const char* name, glm::vec3 at) {
    GameObject& o = s.createObject(name);
    o.setPosition(at);
    auto& m = o.addComponent<genericMove>();
    m.startPosition = at;
    return m;
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) rt.frame(kStep);
  }
  static float x(const genericMove& m) { return m.gameObject().position().x; }
};

TEST_F(Motion, PingPongFirstTravelsAlongMirroredXThenFlipsEveryPeriod) {
  auto& m = mover("wasp", {10, 5, 0});
  m.startPosition = {-99, -99, -99};  // a ping-pong mover keeps where the scene put it
  m.pingPong = true;
  m.pingPongTime = 1;
  m.direction = {1, 0, 0};
  m.speed = 10;
  steps(1);
  EXPECT_NEAR(x(m), 9.8f, 1e-4);
  EXPECT_FLOAT_EQ(m.gameObject().position().y, 5);
  // It started in the first step (t = 0.02), so the next flip is due at
  // t = 1.02, after that frame's step.
  steps(49);
  EXPECT_FLOAT_EQ(m.direction.x, -1);
  steps(1);
  EXPECT_NEAR(x(m), -0.2f, 1e-3);
  EXPECT_FLOAT_EQ(m.direction.x, 1);
  steps(50);
  EXPECT_NEAR(x(m), 9.8f, 1e-3);
  EXPECT_FLOAT_EQ(m.direction.x, -1);

  m.StopMovement();
  steps(100);
  EXPECT_FLOAT_EQ(m.direction.x, -1);
  EXPECT_NEAR(x(m), -10.2f, 1e-3);
}

TEST_F(Motion, PlainMoverGoesBackToItsStartAtTheEndLine) {
  // End line behind the start: back at the start after every step.
  auto& behind = mover("behind", {20, 0, 0});
  behind.direction = {1, 0, 0};
  behind.speed = 5;
  behind.endPosition = {10, 0, 0};
  // End line ahead: travels until it reaches the line, then starts over.
  auto& ahead = mover("ahead", {0, 0, 0});
  ahead.direction = {1, 0, 0};
  ahead.speed = 10;
  ahead.endPosition = {0.9f, 0, 0};
  GameObject& at = ahead.gameObject();
  at.setPosition({50, 50, 50});  // the start takes it to startPosition first
  for (int i = 1; i <= 4; ++i) {
    steps(1);
    EXPECT_FLOAT_EQ(x(behind), 20) << "step " << i;
    EXPECT_NEAR(x(ahead), 0.2f * i, 1e-4) << "step " << i;
  }
  steps(1);  // the line crossed: back to the start
  EXPECT_FLOAT_EQ(x(ahead), 0);
  EXPECT_FLOAT_EQ(at.position().y, 0);
}

TEST_F(Motion, LimitedMoverBouncesAtTheLinesAndFlipsEveryStepWhileBeyond) {
  struct Case {
    float startX, dirX, speed;
    std::vector<float> dirAfterSteps;
  };
  const Case cases[] = {
      // crossing 68 within one step: one flip, then back inside
      {67.9f, 1, 10, {-1, -1, -1}},
      // crossing -15 within one step
      {-14.9f, -1, 10, {1, 1, 1}},
      // placed well beyond 68: the flip comes at every step
      {70, 1, 10, {-1, 1, -1, 1}},
      {-20, -1, 10, {1, -1, 1, -1}},
  };
  for (const Case& c : cases) {
    Runtime r;
    Scene& sc = r.newEmptyScene();
    GameObject& o = sc.createObject("bee");
    auto& m = o.addComponent<genericMove>();
    m.startPosition = {c.startX, 0, 0};
    m.oneShot = true;
    m.limit = true;
    m.direction = {c.dirX, 0, 0};
    m.speed = c.speed;
    for (size_t i = 0; i < c.dirAfterSteps.size(); ++i) {
      r.frame(kStep);
      EXPECT_FLOAT_EQ(m.direction.x, c.dirAfterSteps[i]) << "start " << c.startX << " step " << i + 1;
    }
  }

  // Once something brings a stuck mover back inside, the flipping stops.
  auto& m = mover("stuck", {70, 0, 0});
  m.oneShot = true;
  m.limit = true;
  m.direction = {1, 0, 0};
  m.speed = 10;
  steps(3);
  m.gameObject().setPosition({60, 0, 0});
  const float dir = m.direction.x;
  steps(5);
  EXPECT_FLOAT_EQ(m.direction.x, dir);
}

TEST_F(Motion, LoopingMoverReturnsToItsStartEveryPeriod) {
  auto& m = mover("obstacle", {0, 0, 0});
  m.looping = true;
  m.loopTime = 0.5;
  m.direction = {0, 0, -1};
  m.speed = 4;
  // Started (and reset) in the first step at t = 0.02; the next reset is due
  // at t = 0.52, after that frame's step.
  steps(25);
  EXPECT_NEAR(m.gameObject().position().z, -2.0f, 1e-4);
  steps(1);
  EXPECT_FLOAT_EQ(m.gameObject().position().z, 0);
  steps(1);
  EXPECT_NEAR(m.gameObject().position().z, -0.08f, 1e-4);
}

TEST_F(Motion, ASpeedChangeTakesEffectAtTheNextStep) {
  auto& m = mover("shelfPart", {0, 0, 0});
  m.oneShot = true;
  m.direction = {1, 0, 0};
  m.speed = 10;
  steps(1);
  const float before = x(m);
  m.speed = 5;
  steps(1);
  EXPECT_NEAR(x(m) - before, 0.1f, 1e-5);
  m.speed = 10.0f / 1000;  // the slow area's cut
  const float slow = x(m);
  steps(1);
  EXPECT_NEAR(x(m) - slow, 0.0002f, 1e-6);
}

TEST_F(Motion, HomingMoverFliesAtItsTargetAndOtherModesTakePrecedence) {
  GameObject& hero = s.createObject("torso");
  hero.setPosition({0, 10, -20});

  auto& homing = mover("coin", {0, 10, 0});
  homing.targeted = true;
  homing.speed = 10;
  homing.direction = {1, 0, 0};
  auto& looping = mover("loopingCoin", {5, 10, 0});
  looping.targeted = true;
  looping.looping = true;
  looping.loopTime = 100;
  looping.speed = 10;
  looping.direction = {1, 0, 0};

  steps(5);  // no target yet: the homing coin waits
  EXPECT_EQ(homing.gameObject().position(), glm::vec3(0, 10, 0));

  homing.targetFly(&hero);
  looping.targetFly(&hero);
  steps(10);
  EXPECT_NEAR(glm::distance(homing.gameObject().position(), hero.position()), 18.0f, 1e-3);
  EXPECT_NEAR(homing.gameObject().position().x, 0, 1e-4);
  // The looping coin ignores the target and keeps to its own direction.
  EXPECT_NEAR(x(looping), 5 + 0.2f * 15, 1e-3);
  EXPECT_FLOAT_EQ(looping.gameObject().position().z, 0);

  // The target moves: the coin turns after it.
  hero.setPosition({20, 10, -2});
  const float d0 = glm::distance(homing.gameObject().position(), hero.position());
  steps(10);
  EXPECT_NEAR(glm::distance(homing.gameObject().position(), hero.position()), d0 - 2.0f, 1e-2);

  // The target gone (the body destroyed at the end of a flight): it stops.
  s.destroy(hero);
  steps(1);
  const glm::vec3 stopped = homing.gameObject().position();
  steps(5);
  EXPECT_EQ(homing.gameObject().position(), stopped);
}

// The hero body as the hero controller builds it: child 1 is the torso.
class Magnet : public Motion {
 protected:
  GameObject& body = s.createObject("Asimo(Clone)");
  GameObject& head = s.createObject("head", &body);
  GameObject& torso = s.createObject("torso", &body);
  GameObject& magnetObj = s.createObject("Magnet");
  game::magnet& mag = magnetObj.addComponent<game::magnet>();

  genericMove& coin(const char* name, glm::vec3 at, const char* tag = "PU_Gold") {
    auto& m = mover(name, at);
    m.gameObject().setTag(tag);
    m.targeted = true;
    m.speed = 30;
    m.setEnabled(false);  // coins wait until the magnet reaches them
    return m;
  }
  void touch(genericMove& m) {
    Contact c;
    c.other = &m.gameObject();
    c.self = &magnetObj;
    mag.onTriggerEnter(c);
  }
};

TEST_F(Magnet, RidesOnTheTorsoAndSetsTheCoinsItReachesHomingOnIt) {
  mag.activeMan = &body;
  torso.setPosition({30, 40, 10});
  steps(1);
  EXPECT_EQ(magnetObj.position(), torso.position());

  auto& gold = coin("gold", {30, 40, 0});
  auto& rocket = coin("rocket", {30, 45, 0}, "PU_Rocket");
  steps(3);
  EXPECT_EQ(gold.gameObject().position(), glm::vec3(30, 40, 0));  // not moving before the magnet

  touch(gold);
  touch(rocket);
  EXPECT_TRUE(gold.enabled());
  EXPECT_EQ(gold.target.get(), &torso);
  EXPECT_FALSE(rocket.enabled());
  EXPECT_FALSE(rocket.target);

  // Switched on wherever it floats, the coin does not jump to its start.
  steps(1);
  EXPECT_NEAR(gold.gameObject().position().z, 0.6f, 1e-4);
  // It follows the torso as the hero flies on.
  torso.setPosition({30, 40, 4});
  steps(5);
  EXPECT_NEAR(gold.gameObject().position().z, 3.6f, 1e-3);
  EXPECT_EQ(magnetObj.position(), torso.position());
}

TEST_F(Magnet, WithoutABodyItStaysAndPullsNothing) {
  magnetObj.setPosition({1, 2, 3});
  auto& gold = coin("gold", {0, 0, 0});
  steps(2);
  touch(gold);
  EXPECT_FALSE(gold.enabled());
  mag.activeMan = &body;
  s.destroy(body);
  steps(2);
  EXPECT_EQ(magnetObj.position(), glm::vec3(1, 2, 3));
}

}  // namespace
