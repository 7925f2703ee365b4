// Scripted rounds of the real wall level, checked by what the player sees.
#include <gtest/gtest.h>

#include <cstdio>

#include "wall_support.h"

using walle2e::Game;

namespace {
// One decimal, a space and the degree sign as its two UTF-8 bytes, to match the label exactly:
// 12.34 becomes "12.3 °".
std::string angleText(float a) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f \xC2\xB0", a);
  return buf;
}
}  // namespace

TEST(WallRound, TheCountdownThrowsNineteenSecondsAfterTheTapAndShowsNineAtTen) {
  Game g;
  g.load();
  // A mouse click starts the drive without holding the stick: the car never
  // gets going.
  g.script("3.5 click 50% 40%\n");
  ASSERT_TRUE(g.runUntil([&] { return g.gm().state == 1; }, 5));
  // Every later time is measured from the frame on which state 1 is first seen. The label shows 19
  // minus the seconds passed: 9 after 10 seconds, 1 after 18, and the throw at 19.
  const double tap = g.now();
  EXPECT_EQ(g.text("txtNotif"), "");
  ASSERT_TRUE(g.runUntil([&] { return g.text("txtNotif") == "9"; }, 12));
  EXPECT_NEAR(g.now() - tap, 10.0, 0.02);
  EXPECT_TRUE(g.shown("txtNotif"));
  ASSERT_TRUE(g.runUntil([&] { return g.text("txtNotif") == "1"; }, 10));
  EXPECT_NEAR(g.now() - tap, 18.0, 0.02);
  ASSERT_TRUE(g.runUntil([&] { return g.gm().state == 3; }, 2));
  EXPECT_NEAR(g.now() - tap, 19.0, 0.02);
  EXPECT_FALSE(g.shown("txtNotif"));
  EXPECT_FALSE(g.car().gameObject().activeSelf());
  EXPECT_TRUE(g.hero().gameObject().activeSelf());
}

TEST(WallRound, ATapInTheTopStripIsIgnored) {
  Game g;
  g.load();
  const int h = g.rt->screenHeight();
  // Heights grow upwards and the strip is the top 5 percent. On a screen 800 high it starts at
  // 760, so the first click at 762 is ignored and the second at 758 counts.
  g.script("3.5 click 50% " + std::to_string(h - 0.05 * h + 2) + "\n" + "4.5 click 50% " +
           std::to_string(h - 0.05 * h - 2) + "\n");
  // This stop falls between the two clicks, so the state still shows the effect of the first one
  // alone.
  g.rt->runFor(4.4);
  EXPECT_EQ(g.gm().state, 0);
  EXPECT_TRUE(g.shown("txtStartText"));
  g.rt->runFor(0.2);
  EXPECT_EQ(g.gm().state, 1);
  EXPECT_FALSE(g.shown("txtStartText"));
}

// Holding to the limit: the dial shows the rise; 20 degrees a second, or
// 15.5 with the golf cart; thrown on the frame after the first value of 65.
class WallAngle : public ::testing::TestWithParam<int> {};

TEST_P(WallAngle, HoldingToTheLimitThrowsJustAboveSixtyFive) {
  const int car = GetParam();
  Game g(car);
  g.load();
  g.startDriving();
  // On the way to the slow area neither the dial nor its text is up.
  ASSERT_TRUE(g.runUntil([&] { return g.gm().state == 1; }, 2));
  g.rt->runFor(0.5);
  EXPECT_FALSE(g.shown("angleBase"));
  EXPECT_FALSE(g.shown("angleText"));
  ASSERT_TRUE(g.runUntil([&] { return g.gm().state == 2; }, 20)) << "never reached the slow area";
  EXPECT_TRUE(g.shown("angleBase"));
  EXPECT_TRUE(g.shown("angleText"));
  const double entered = g.now();
  // Index 5 is the golf cart, the one car in this suite with the slower rise.
  const float rate = car == 5 ? 15.5f : 20.0f;
  g.rt->runFor(1.0);
  // The angle has already risen for one frame when state 2 is first seen, hence the extra frame
  // time. With frames of 0.02 s, one second at 20 degrees gives 20 * 1.02 = 20.4.
  EXPECT_NEAR(g.gm().throwAngle, rate * (g.now() - entered + g.rt->config().frameTime), 0.05);
  EXPECT_EQ(g.text("angleText"), angleText(g.gm().throwAngle));
  // Leaving state 2 also ends the wait, so a car that runs out of the area early fails with its
  // angle in the message instead of a plain timeout.
  ASSERT_TRUE(g.runUntil([&] { return g.gm().throwAngle >= 65 || g.gm().state != 2; }, 6));
  ASSERT_EQ(g.gm().state, 2) << "the car left the slow area before the limit, at " << g.gm().throwAngle;
  const float top = g.gm().throwAngle;
  // The angle grows in whole frames, so it can pass 65 by no more than one frame's rise.
  EXPECT_LT(top, 65 + rate * g.rt->config().frameTime + 1e-3);
  // The limit takes 65 / 20 = 3.25 s, or 65 / 15.5 = about 4.19 s for the golf cart, less the
  // frame already counted on entry.
  EXPECT_NEAR(g.now() - entered, 65.0 / rate - g.rt->config().frameTime, 0.04);
  g.rt->frame();
  EXPECT_EQ(g.gm().state, 3);
  // The hero must get the very angle last shown on the dial, with no further rise on the throwing
  // frame.
  EXPECT_FLOAT_EQ(g.hero().throwAngle, top);
  EXPECT_FALSE(g.shown("angleBase"));
}

INSTANTIATE_TEST_SUITE_P(Cars, WallAngle, ::testing::Values(0, 5));

TEST(WallRound, LiftingTheFingerAsTheCarLeavesTheSlowAreaThrowsOnce) {
  Game g;
  g.load();
  g.startDriving();
  ASSERT_TRUE(g.runUntil([&] { return g.gm().state == 2; }, 20));
  g.rt->runFor(0.5);
  auto& glass = g.object("/PE_CarBrokenGlass").component<engine::ParticleSystem>();
  const uint64_t before = glass.playSerial();
  auto& area = g.rt->scene().findWithTag("SlowArea");
  // The car leaves at the low z end, half the box's length below its centre: a centre of 10 and a
  // length of 20 put the end at 0, and the car is then set at -3.
  const float end = area.position().z - area.component<engine::BoxCollider>().size.z / 2;
  auto& car = g.car().gameObject();
  car.setPosition({car.position().x, car.position().y, end - 3});
  g.finger(false);
  // A frame exactly one fixed step long lets the physics notice the exit in the same frame that
  // brings the lifted finger, so both reasons to throw meet.
  g.rt->frame(g.rt->clock().fixedDeltaTime());
  EXPECT_EQ(g.gm().state, 3);
  EXPECT_EQ(glass.playSerial(), before + 1);
  // Of the two reasons the exit wins, and the finger's flag stays unset, which shows that the
  // launch ran once.
  EXPECT_TRUE(g.car().launchedWithExit);
  EXPECT_FALSE(g.car().launchedWithFinger);
  ASSERT_TRUE(g.runUntil([&] { return g.gm().state == 4; }, 16));
  EXPECT_EQ(g.text("txtCar"), "4");
  // Checked again at the end of the flight, because a late second launch would play the glass once
  // more.
  EXPECT_EQ(glass.playSerial(), before + 1);
}

// The three ends of a flight, as the player sees them: the summary comes.
TEST(WallRound, AFlightEndsFourSecondsAfterItLandsOnTheFloor) {
  Game g;
  g.load();
  g.startDriving();
  ASSERT_TRUE(g.runUntil([&] { return g.gm().state == 2; }, 20));
  g.rt->runFor(1.5);
  g.finger(false);
  ASSERT_TRUE(g.runUntil([&] { return g.gm().state == 3; }, 1));
  auto* col = g.hero().manCol.get();
  // stopTime marks the landing. The state is watched too, so a flight that ends for another reason
  // is caught by the next assertion.
  ASSERT_TRUE(g.runUntil([&] { return col->stopTime || g.gm().state != 3; }, 16));
  ASSERT_EQ(g.gm().state, 3) << "the flight ended before it landed";
  const double landed = g.now();
  // Kept from the moment of landing, since the summary must show this value with its fraction cut
  // off: 3.9 reads "FLY TIME X 3".
  const float fly = col->flyTime;
  ASSERT_TRUE(g.runUntil([&] { return g.gm().state == 4; }, 5));
  EXPECT_NEAR(g.now() - landed, 4.0, 0.05);
  EXPECT_TRUE(g.shown("pnlSummary"));
  EXPECT_EQ(g.gm().summaryItems[0]->child(0).component<engine::Text>().text,
            "FLY TIME X " + std::to_string(static_cast<int>(fly)));
}

TEST(WallRound, AFlightEndsAtOnceOutsideThePlayArea) {
  Game g;
  g.load();
  g.script("3.5 click 50% 40%\n");
  ASSERT_TRUE(g.runUntil([&] { return g.gm().state == 3; }, 25));
  g.rt->runFor(0.2);
  auto& torso = *g.hero().torso;
  // A kinematic body is not moved by gravity or contacts, so the torso stays where the test puts
  // it.
  torso.component<engine::Rigidbody>().setKinematic(true);
  torso.setPosition({73, 30, 0});
  // One frame must be enough here, without the four-second wait that follows a landing.
  g.rt->frame();
  EXPECT_EQ(g.gm().state, 4);
  EXPECT_TRUE(g.shown("pnlSummary"));
  EXPECT_FALSE(g.hero().gameObject().activeSelf());
}

TEST(WallRound, AFlightThatNeverComesDownEndsFifteenSecondsAfterTheThrow) {
  Game g;
  g.load();
  g.script("3.5 click 50% 40%\n");
  ASSERT_TRUE(g.runUntil([&] { return g.gm().state == 3; }, 25));
  const double thrown = g.now();
  g.rt->runFor(0.1);
  // Caught mid-air and held there: nothing is touched.
  auto& torso = *g.hero().torso;
  torso.component<engine::Rigidbody>().setKinematic(true);
  torso.setPosition({36, 60, 40});
  // The limit of 16 leaves one second beyond the expected 15, so a late end fails here or in the
  // time check.
  ASSERT_TRUE(g.runUntil([&] { return g.gm().state == 4; }, 16));
  EXPECT_NEAR(g.now() - thrown, 15.0, 0.05);
}

TEST(WallRound, BasketsHitInOneFlightMultiplyAndTheirFiguresFall) {
  Game g;
  g.load();
  g.script("3.5 click 50% 40%\n");
  ASSERT_TRUE(g.runUntil([&] { return g.gm().state == 3; }, 25));
  g.rt->runFor(0.1);
  auto& torso = *g.hero().torso;
  torso.component<engine::Rigidbody>().setKinematic(true);
  auto& shelf = g.rt->scene().find("Shelves_Open");
  // Looks only at the shelf's direct children and throws when the name is missing, so a changed
  // level fails with the basket's name.
  auto basket = [&](const std::string& name) -> engine::GameObject& {
    for (auto& c : shelf.children())
      if (c->name() == name) return *c;
    throw std::runtime_error("no basket " + name);
  };
  auto& b400 = basket("400");
  auto& b500 = basket("500");
  engine::GameObject& figure = b400.child(1);
  const std::string figureName = figure.name();
  auto hit = [&](engine::GameObject& b) {
    // The box centre is local to the basket and has to be turned into a world position before the
    // torso can be put there. The short run then gives the physics time to report the contact.
    auto& box = b.component<engine::BoxCollider>();
    torso.setPosition(b.transformPoint(box.center));
    g.rt->runFor(0.1);
  };
  hit(b400);
  EXPECT_FLOAT_EQ(g.gm().score, 400);
  EXPECT_EQ(g.gm().fallenGuys, 1);
  EXPECT_FALSE(b400.component<engine::BoxCollider>().enabled());
  // A hit moves the figure out of the basket and under an anchor named after it.
  EXPECT_EQ(figure.parent()->name(), "Anchor_" + figureName);
  hit(b500);
  // The second basket of the flight counts double: 400 + 2 * 500 = 1400.
  EXPECT_FLOAT_EQ(g.gm().score, 400 + 2 * 500);
  EXPECT_EQ(g.text("txtNotif"), "2 X SCORE!!");
  EXPECT_EQ(g.requestsOf("unlock", "achievement_another_brick_in_the_wall"), 1);
  // Scored once: staying in the basket adds nothing.
  g.rt->runFor(0.3);
  EXPECT_FLOAT_EQ(g.gm().score, 1400);
  torso.setPosition({73, 30, 0});
  ASSERT_TRUE(g.runUntil([&] { return g.gm().state == 4; }, 1));
  EXPECT_EQ(g.gm().summaryItems[2]->child(0).component<engine::Text>().text, "MULTIPLY X 2");
  EXPECT_EQ(g.text("txtSummary"), "TOTAL SCORE : " + std::to_string(g.gm().totalScore));
  // Only a lower bound, as the total may hold more than the baskets' score.
  EXPECT_GE(g.gm().totalScore, 1400);
}
