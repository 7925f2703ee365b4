// The start of a round: the tap that starts the drive, the drive countdown
// and the throw it forces.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "game/car/car_controller.h"
#include "game/hero/man_controller.h"
#include "wall_fixture.h"

using wallfixture::Room;

namespace {

// Runs until `pred` holds; the time it took, or -1.
double timeUntil(engine::Runtime& rt, const std::function<bool()>& pred, double limit) {
  const double t0 = rt.clock().time();
  return rt.runUntil(pred, limit) ? rt.clock().time() - t0 : -1;
}

}  // namespace

TEST(RoundStart, SetUpShowsTheCountersAndWaitsForTheCarCamera) {
  Room room;
  room.load();
  auto& gm = room.gm();
  EXPECT_EQ(gm.attempt, 5);
  EXPECT_EQ(room.txt("txtScore").text, "0");
  EXPECT_EQ(room.txt("txtCar").text, "5");
  EXPECT_FALSE(room.shown("/Canvas/pnlSummary"));
  EXPECT_FALSE(room.shown("/Canvas/pnlGameOver"));
  EXPECT_FALSE(room.shown("/Canvas/angleBase"));
  EXPECT_TRUE(room.shown("/CandleWall"));
  EXPECT_FALSE(room.rt->scene().findPath("/Man")->activeSelf());
  EXPECT_EQ(game::levelSelect::currentLevel, "level1");
  // For three seconds taps do nothing and the start line stays hidden.
  room.rt->input().addSource(engine::makeScriptSourceFromText("1.0 click 50% 50%\n2.9 click 50% 50%\n"));
  room.rt->runFor(2.95);
  EXPECT_FALSE(gm.canPlay);
  EXPECT_EQ(gm.state, 0);
  EXPECT_FALSE(room.shown("/Canvas/txtStartText"));
  room.rt->runFor(0.2);
  EXPECT_TRUE(gm.canPlay);
  EXPECT_TRUE(room.shown("/Canvas/txtStartText"));
}

TEST(RoundStart, ATapInTheTopStripIsIgnoredAndOneJustBelowStartsTheDrive) {
  Room room;
  room.load();
  auto& rt = *room.rt;
  const int h = rt.screenHeight();
  // Pixel rows from the bottom: the strip starts above 95 % of the height.
  const std::string script = "3.5 click 50% " + std::to_string(h - 0.05 * h + 1) + "\n" +  //
                             "4.0 click 50% " + std::to_string(h - 0.05 * h) + "\n";
  rt.input().addSource(engine::makeScriptSourceFromText(script));
  rt.runFor(3.9);
  EXPECT_EQ(room.gm().state, 0);
  rt.runFor(0.2);
  EXPECT_EQ(room.gm().state, 1);
  EXPECT_FALSE(room.shown("/Canvas/txtStartText"));
  EXPECT_FALSE(room.shown("/Canvas/Hud"));
  EXPECT_FALSE(room.shown("/Canvas/btnPause"));
  EXPECT_TRUE(room.gm().isInvoking("carCountDownTick"));
}

TEST(RoundStart, AnUnfinishedDriveShowsNineAtTenSecondsAndThrowsAtNineteen) {
  Room room;
  room.load();
  auto& rt = *room.rt;
  auto& gm = room.gm();
  rt.runFor(3.5);
  // A mouse tap starts the drive but never holds the joystick: the car waits.
  rt.input().addSource(engine::makeScriptSourceFromText("3.6 click 50% 50%\n"));
  ASSERT_GE(timeUntil(rt, [&] { return gm.state == 1; }, 1), 0);
  const double tap = rt.clock().time();
  auto& notif = room.txt("txtNotif");
  ASSERT_GE(timeUntil(rt, [&] { return notif.text == "9"; }, 12), 0);
  EXPECT_NEAR(rt.clock().time() - tap, 10.0, 0.02);
  EXPECT_TRUE(notif.gameObject().activeInHierarchy());
  ASSERT_GE(timeUntil(rt, [&] { return gm.state == 3; }, 10), 0);
  EXPECT_NEAR(rt.clock().time() - tap, 19.0, 0.02);
  EXPECT_TRUE(gm.carCont->manLaunched);
  EXPECT_FALSE(gm.carCont->gameObject().activeSelf());
  EXPECT_TRUE(rt.scene().findPath("/Man")->activeSelf());
  EXPECT_FALSE(notif.gameObject().activeInHierarchy());
  EXPECT_EQ(gm.carCountDown, 20);
  EXPECT_FALSE(gm.isInvoking("carCountDownTick"));
}
