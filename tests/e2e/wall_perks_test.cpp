// Every car's perk, seen in a run on the real level; and the heroes' perks
// that change the flight.
#include <gtest/gtest.h>

#include "wall_support.h"

using walle2e::Game;

namespace {

// The order matters: each value is the car index passed to Game and the index into kModelNames, so
// Mustang is 0 and Murat is 7. Moving an entry makes the tests drive a different car from the one
// they name.
enum Car { Mustang, GClass, Cobra, Panzer, Lotus, GolfCart, Anadol, Murat };

// Drives from the tap for `seconds` with the stick held at `stick`.
void drive(Game& g, double seconds, glm::vec2 stick = {0, 0}) {
  // startDriving returns with the finger already down, so the event pushed next only has to say
  // where the stick points.
  g.startDriving();
  engine::InputEvents e;
  e.stick = stick;
  g.push(e);
  g.rt->runFor(seconds);
}

// Every call builds a fresh Game with the same default hero and seed, so two results differ by the
// car alone.
float carSpeedAfter(int car, double seconds) {
  Game g(car);
  g.load();
  drive(g, seconds);
  return g.car().myRigbody->speed();
}

float sideSpeedAfter(int car, double seconds) {
  Game g(car);
  g.load();
  drive(g, seconds, {1, 0});
  // The absolute value leaves the test free of which way along x a right-hand stick moves the car.
  return std::abs(g.car().myRigbody->velocity().x);
}

}  // namespace

TEST(CarPerks, EachModelNameGivesItsPerk) {
  using P = game::carController::CarPerks;
  // Each row holds a pointer to the one flag the car must set; nullptr stands for a car without a
  // perk.
  const std::vector<std::pair<bool P::*, int>> table = {
      {nullptr, Mustang},          {&P::easySteer, GClass},      {&P::stableCar, Cobra},  {&P::autoBreak, Panzer},
      {&P::fasterCar, Lotus},      {&P::slowAngleRise, GolfCart}, {&P::fasterThrow, Anadol}, {&P::breakablesX2, Murat}};
  for (auto [flag, car] : table) {
    Game g(car);
    g.load();
    const P& p = g.car().perks;
    // Bools add up as 0 or 1, so the sum counts the flags that are set. A sum of 1 together with
    // the named flag being true proves that the others are false.
    const int set = p.slowAngleRise + p.easySteer + p.breakablesX2 + p.stableCar + p.autoBreak + p.fasterThrow +
                    p.fasterCar;
    EXPECT_EQ(set, flag ? 1 : 0) << "car " << car;
    if (flag) {
      EXPECT_TRUE(p.*flag) << "car " << car;
    }
    EXPECT_EQ(g.car().selectedCar->name(), game::carController::kModelNames[car]);
    EXPECT_TRUE(g.car().selectedCar->activeSelf());
  }
}

TEST(CarPerks, TheLotusPullsHarder) {
  EXPECT_GT(carSpeedAfter(Lotus, 1.0), carSpeedAfter(Mustang, 1.0) * 1.1f);
}

TEST(CarPerks, TheCobraSteersHardestThenTheGClassThenTheRest) {
  // With a Mustang at 1.0 sideways, the GClass must pass 1.3, while the Cobra only has to beat
  // whatever the GClass reached.
  const float mustang = sideSpeedAfter(Mustang, 0.15), gclass = sideSpeedAfter(GClass, 0.15),
              cobra = sideSpeedAfter(Cobra, 0.15);
  EXPECT_GT(gclass, mustang * 1.3f);
  EXPECT_GT(cobra, gclass);
}

TEST(CarPerks, TheAnadolHandsTheHeroTwiceItsSpeed) {
  for (int car : {Mustang, Anadol}) {
    Game g(car);
    g.load();
    g.startDriving();
    ASSERT_TRUE(g.runUntil([&] { return g.gm().state == 2; }, 20));
    g.rt->runFor(1.5);
    // Lifting the finger in state 2 must throw within a single frame, which the assertion on state
    // 3 checks before the speeds are compared.
    g.finger(false);
    g.rt->frame();
    ASSERT_EQ(g.gm().state, 3);
    const float speed = g.car().myRigbody->speed();
    // Near zero, the speed and its double would both fall within the 1e-3 tolerance, and the
    // comparison could not tell the cars apart.
    ASSERT_GT(speed, 0.5f);
    EXPECT_NEAR(g.hero().CarSpeed, car == Anadol ? 2 * speed : speed, 1e-3f) << "car " << car;
  }
}

TEST(CarPerks, TheMuratCountsEachBreakableItSmashesTwice) {
  int broken[2] = {0, 0};
  int looks[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    // Both runs share hero 11 and the default seed, so the two cars should smash equally many
    // breakables and differ only in how they are counted.
    Game g(k == 0 ? Mustang : Murat, 0, 11);
    g.load();
    g.startDriving();
    ASSERT_TRUE(g.runUntil([&] { return g.gm().state == 2; }, 20));
    broken[k] = g.gm().brokenObjCount;
    // A smashed breakable stays active itself while its first child is switched off. This gives a
    // count independent of brokenObjCount: three smashed must read 3 for the Mustang and 6 for the
    // Murat.
    for (auto& b : g.gm().carBreakables)
      if (b && b->activeSelf() && !b->child(0).activeSelf()) ++looks[k];
  }
  ASSERT_GT(looks[0], 0) << "the car met no breakable on the track";
  EXPECT_EQ(looks[0], looks[1]);
  EXPECT_EQ(broken[0], looks[0]);
  EXPECT_EQ(broken[1], 2 * looks[1]);
}

TEST(CarPerks, ThePanzerDrivesWithItsWideBoxAndFiresAtWhatItBreaks) {
  Game g(Panzer, 0, 11);
  g.load();
  auto boxes = g.car().gameObject().getComponents<engine::BoxCollider>();
  ASSERT_EQ(boxes.size(), 2u);
  // The second box is off before the drive, on during it and off again once the round reaches
  // state 4.
  EXPECT_FALSE(boxes[1]->enabled());
  g.startDriving();
  g.rt->runFor(0.5);
  EXPECT_TRUE(boxes[1]->enabled());
  auto& shot = g.object("PanzerShot").component<engine::ParticleSystem>();
  ASSERT_TRUE(g.runUntil([&] { return g.gm().state == 2; }, 20));
  EXPECT_GE(shot.playSerial(), static_cast<uint64_t>(g.gm().brokenObjCount));
  EXPECT_GT(g.gm().brokenObjCount, 0);
  // Both of its boxes pass through each tower; a tower still counts once.
  int looks = 0;
  for (auto& b : g.gm().carBreakables)
    if (b && b->activeSelf() && !b->child(0).activeSelf()) ++looks;
  EXPECT_EQ(g.gm().brokenObjCount, looks);
  g.finger(false);
  ASSERT_TRUE(g.runUntil([&] { return g.gm().state == 4; }, 16));
  EXPECT_FALSE(boxes[1]->enabled());
}

TEST(CarPerks, TheCobrasCameraDrawsFurtherBack) {
  // Halfway through the camera's four-second move, still short of the slow
  // area: the Cobra's runs to 4.5 where the others run to 2.5.
  float offset[2];
  for (int k = 0; k < 2; ++k) {
    Game g(k == 0 ? Mustang : Cobra);
    g.load();
    drive(g, 1.5);
    ASSERT_EQ(g.gm().state, 1);
    offset[k] = g.car().cam2->followOffset.z;
  }
  // Besides showing that the camera has moved, this keeps the divisor below well away from zero.
  EXPECT_GT(offset[0], 2.0f);
  // Taking off the starting offset of 2 leaves the distance moved so far. The ratio must be 4.5 /
  // 2.5 = 1.8, so 1.0 for the Mustang means 1.8 for the Cobra.
  EXPECT_NEAR((offset[1] - 2) / (offset[0] - 2), 4.5f / 2.5f, 0.01f);
}

TEST(HeroPerks, EachBodyGivesItsPerk) {
  using P = game::manController::ManPerks;
  // The position in the list is the hero number; heroes 0, 2 and 9 must have no perk.
  const std::vector<bool P::*> flags = {nullptr,          &P::smoothFly, nullptr,        &P::goldMagnet,
                                        &P::extraLife,    &P::ignoreMine, &P::goldX2,    &P::aerodynamic,
                                        &P::flytimeX10,   nullptr,       &P::scoreX2,    &P::constantJetpack};
  for (int hero = 0; hero < 12; ++hero) {
    Game g(0, hero);
    g.load();
    const P& p = g.hero().perks;
    // heavyBody and bouncy are counted although no row names them, so a hero that set either would
    // fail.
    const int set = p.goldMagnet + p.ignoreMine + p.constantJetpack + p.goldX2 + p.smoothFly + p.heavyBody +
                    p.aerodynamic + p.flytimeX10 + p.bouncy + p.scoreX2 + p.extraLife;
    EXPECT_EQ(set, flags[hero] ? 1 : 0) << "hero " << hero << " " << g.hero().activeMan->name();
    if (flags[hero]) {
      EXPECT_TRUE(p.*flags[hero]) << "hero " << hero;
    }
    EXPECT_EQ(g.gm().attempt, hero == 4 ? 7 : 5);
  }
}

TEST(HeroPerks, TheOilWrestlerFliesWithHisJetpackOn) {
  Game g(0, 11);
  g.load();
  // The click does not hold the stick, so the throw comes from the countdown; hence the limit of
  // 25 seconds.
  g.script("3.5 click 50% 40%\n");
  ASSERT_TRUE(g.runUntil([&] { return g.gm().state == 3; }, 25));
  g.rt->frame();
  auto& hero = g.hero();
  EXPECT_EQ(hero.modifier, game::manController::kJetpackSteer);
  EXPECT_TRUE(hero.jetpackNozzle->activeSelf());
  for (size_t i = 0; i < 6; ++i)
    EXPECT_FALSE(hero.activeMan->child(i).component<engine::Rigidbody>().useGravity) << "part " << i;
}

TEST(HeroPerks, NoStoredHeroMeansTheFirstBody) {
  Game g;
  // The constructor has already passed a hero to prepareWallGame, so the key has to go before load
  // for the scene to find none.
  g.rt->prefs().deleteKey("char");
  g.load();
  EXPECT_EQ(g.hero().activeMan->name(), "Werewolf(Clone)");
}
