// The slow area, the rising angle and the throw, and the three ends of a
// flight.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene.h"
#include "game/car/car_controller.h"
#include "game/hero/man_collisions.h"
#include "game/hero/man_controller.h"
#include "wall_fixture.h"

using wallfixture::Room;

namespace {

// Holds the finger (Space-like: the start tap and the stick's touch) from
// 3.5 s on and runs until the car is in the slow area.
void driveIntoSlowArea(Room& room) {
  auto& rt = *room.rt;
  rt.input().addSource(engine::makeScriptSourceFromText("3.5 button down\n"));
  ASSERT_TRUE(rt.runUntil([&] { return room.gm().state == 2; }, 10)) << "the car never reached the slow area";
}

void release(Room& room) {
  engine::InputEvents up;
  up.stickTouch = false;
  room.rt->input().push(up);
}

uint64_t throws(Room& room) {
  return room.object("PE_CarBrokenGlass").component<engine::ParticleSystem>().playSerial();
}

// Taps once at 3.5 s and lets the countdown throw the parked car's hero.
bool tapAndAwaitTheThrow(Room& room) {
  room.rt->input().addSource(engine::makeScriptSourceFromText("3.5 click 50% 50%\n"));
  return room.rt->runUntil([&] { return room.gm().state == 3; }, 25);
}

}  // namespace

// Car 0 rises at 20 degrees a second, the golf cart (car 5, slowAngleRise)
// at 15.5; both stop at the first frame value of at least 65 and throw on the
// frame after.
class AngleLimit : public ::testing::TestWithParam<std::pair<int, double>> {};

TEST_P(AngleLimit, StopsAtTheFirstValueAboveTheLimitAndThrowsOnTheNextFrame) {
  const auto [car, rate] = GetParam();
  Room room({}, car);
  room.load();
  driveIntoSlowArea(room);
  auto& rt = *room.rt;
  auto& gm = room.gm();
  const double start = rt.clock().time();
  ASSERT_TRUE(rt.runUntil([&] { return gm.throwAngle >= 65; }, 10));
  const double took = rt.clock().time() - start;
  // The frame that entered the area already rose once.
  EXPECT_NEAR(took, 65.0 / rate - rt.config().frameTime, 2 * rt.config().frameTime);
  EXPECT_LT(gm.throwAngle, 65 + rate * rt.config().frameTime + 1e-3);
  EXPECT_EQ(gm.state, 2);
  EXPECT_TRUE(gm.carCont->leftSlowArea);
  const float atLimit = gm.throwAngle;
  rt.frame();
  EXPECT_EQ(gm.state, 3);
  EXPECT_TRUE(gm.carCont->manLaunched);
  auto& hero = rt.scene().findWithTag("Man").component<game::manController>();
  EXPECT_FLOAT_EQ(hero.throwAngle, atLimit);
  char shown[32];
  std::snprintf(shown, sizeof shown, "%.1f \xC2\xB0", atLimit);
  EXPECT_EQ(room.txt("angleText").text, shown);
  EXPECT_FALSE(room.shown("/Canvas/angleBase"));
}

INSTANTIATE_TEST_SUITE_P(Cars, AngleLimit, ::testing::Values(std::pair{0, 20.0}, std::pair{5, 15.5}));

TEST(Throw, FingerLiftedAsTheCarLeavesTheSlowAreaThrowsOnce) {
  Room room;
  room.load();
  driveIntoSlowArea(room);
  auto& rt = *room.rt;
  auto& gm = room.gm();
  rt.runFor(0.5);
  const uint64_t before = throws(room);
  // Put the car past the area's end and lift the finger for the same frame:
  // the exit comes in that frame's physics step, the release in its update.
  auto& car = gm.carCont->gameObject();
  car.setPosition({car.position().x, car.position().y, -50});
  release(room);
  rt.frame(rt.clock().fixedDeltaTime());  // a frame long enough for a physics step
  EXPECT_EQ(gm.state, 3);
  EXPECT_TRUE(gm.carCont->launchedWithExit);
  EXPECT_FALSE(gm.carCont->launchedWithFinger);
  EXPECT_EQ(throws(room), before + 1);
  rt.runUntil([&] { return gm.state == 4; }, 20);
  EXPECT_EQ(gm.attempt, 4);
  EXPECT_EQ(throws(room), before + 1);
}

TEST(Throw, FasterThrowHandsTheHeroTwiceTheCarsSpeed) {
  for (int car : {0, 6}) {  // Ford_Mustang, Anadol
    Room room({}, car);
    room.load();
    driveIntoSlowArea(room);
    auto& rt = *room.rt;
    auto& gm = room.gm();
    rt.runFor(1.0);
    auto& body = gm.carCont->gameObject().component<engine::Rigidbody>();
    release(room);
    rt.frame();
    ASSERT_EQ(gm.state, 3);
    // The body keeps its speed while the car object is switched off.
    const float carSpeed = body.speed();
    ASSERT_GT(carSpeed, 1);
    auto& hero = rt.scene().findWithTag("Man").component<game::manController>();
    EXPECT_NEAR(hero.CarSpeed, car == 6 ? 2 * carSpeed : carSpeed, 1e-3) << "car " << car;
    EXPECT_EQ(gm.carCont->perks.fasterThrow, car == 6);
  }
}

TEST(FlightEnd, TheFloorEndsTheFlightFourSecondsAfterTheLandingAndStopsTheFlyTime) {
  Room room;
  room.load();
  auto& rt = *room.rt;
  auto& gm = room.gm();
  ASSERT_TRUE(tapAndAwaitTheThrow(room));
  auto& hero = rt.scene().findWithTag("Man").component<game::manController>();
  auto* col = hero.manCol.get();
  ASSERT_NE(col, nullptr);
  // Off the table, over the floor.
  hero.torso->setPosition({0, 4, 40});
  ASSERT_TRUE(rt.runUntil([&] { return col->stopTime; }, 10)) << "never landed";
  const double landed = rt.clock().time();
  const float flyAtLanding = col->flyTime;
  EXPECT_TRUE(hero.torso->component<engine::Rigidbody>().isKinematic);
  float flyTime = -1;
  auto& events = *game::RoundEvents::of(rt);
  const int sub = events.subscribeThrowSummary(
      [&](const game::gamePlayManager&, const game::ThrowRecord& t) { flyTime = t.flyTime; });
  ASSERT_TRUE(rt.runUntil([&] { return gm.state == 4; }, 6));
  events.unsubscribe(sub);
  EXPECT_NEAR(rt.clock().time() - landed, 4.0, 0.05);
  EXPECT_FLOAT_EQ(flyTime, flyAtLanding);
  EXPECT_EQ(gm.attempt, 4);
  EXPECT_FALSE(rt.scene().findPath("/Man")->activeSelf());
}

TEST(FlightEnd, AFlightThatTouchesNothingEndsFifteenSecondsAfterTheThrow) {
  wallfixture::Options weightless;
  weightless.gravity = {0, 0, 0};
  Room room(weightless);
  room.load();
  auto& rt = *room.rt;
  auto& gm = room.gm();
  // Without gravity the thrown hero drifts.
  ASSERT_TRUE(tapAndAwaitTheThrow(room));
  const double thrown = rt.clock().time();
  ASSERT_TRUE(rt.runUntil([&] { return gm.state == 4; }, 16));
  EXPECT_NEAR(rt.clock().time() - thrown, 15.0, 0.05);
}

// Each bound ends the flight in the frame the torso reaches it.
class Bounds : public ::testing::TestWithParam<glm::vec3> {};

TEST_P(Bounds, ATorsoOnTheBoundEndsTheFlightAtOnce) {
  Room room;
  room.load();
  auto& rt = *room.rt;
  auto& gm = room.gm();
  ASSERT_TRUE(tapAndAwaitTheThrow(room));
  rt.runFor(0.1);
  auto& hero = rt.scene().findWithTag("Man").component<game::manController>();
  auto& torso = *hero.torso;
  auto* body = torso.getComponent<engine::Rigidbody>();
  body->setKinematic(true);
  glm::vec3 p = torso.position();
  const glm::vec3 bound = GetParam();
  for (int i = 0; i < 3; ++i)
    if (!std::isnan(bound[i])) p[i] = bound[i];
  torso.setPosition(p);
  rt.frame();
  EXPECT_EQ(gm.state, 4);
  EXPECT_EQ(gm.attempt, 4);
}

INSTANTIATE_TEST_SUITE_P(PlayArea, Bounds,
                         ::testing::Values(glm::vec3(NAN, -1, NAN), glm::vec3(NAN, NAN, -172), glm::vec3(-73, NAN, NAN),
                                           glm::vec3(73, NAN, NAN)));
