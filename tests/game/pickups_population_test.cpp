// The level laid out afresh for every round: ten coins in two wavy rows, the
// power-ups and webs at random spots, the breakables, the wasp's patrol and
// the fresh shelf. The controller sits switched off with its fields wired by
// hand, so only the population runs.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/data/random.h"
#include "engine/physics/physics.h"
#include "engine/runtime/runtime.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "game/round/game_play_manager.h"

using namespace engine;
using namespace game;

namespace {

// Calls the manager's layout methods directly and reads back positions, active flags, colliders
// and child objects. Most tests first spoil the objects the way a played round would, then lay the
// level out again and check that all is restored. Coins, power-ups and breakables are checked
// straight after the call, without a frame; only the webs and the wasp need frames, because they
// are animated over time.
constexpr double kStep = 0.02;

class Level : public ::testing::Test {
 protected:
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  GameObject& off = s.createObject("offstage");
  gamePlayManager* gm = nullptr;
  std::vector<GameObject*> coins, carB, manB;
  GameObject* mines[2] = {};

  // The trigger collider and the children are the two things a taken or broken object loses: tests
  // switch off the collider or child 0, and the next layout has to bring them back.
  GameObject& armedThing(const std::string& name, const std::string& tag, int children = 1) {
    GameObject& o = s.createObject(name);
    o.setTag(tag);
    o.addComponent<BoxCollider>().isTrigger = true;
    for (int i = 0; i < children; ++i) s.createObject(name + "_child" + std::to_string(i), &o);
    return o;
  }

  void SetUp() override {
    // Switched off before the manager is added beneath it, so the manager is at no point active in
    // the scene.
    off.setActive(false);
    gm = &s.createObject("GamePlayManager", &off).addComponent<gamePlayManager>();
    gm->txtScore = &s.createObject("txtScore").addComponent<Text>();
    for (int i = 0; i < 10; ++i) {
      coins.push_back(&armedThing("coin" + std::to_string(i), "PU_Gold"));
      gm->goldCoins.emplace_back(coins.back());
    }
    gm->PU_Jetpack1 = &armedThing("jet1", "PU_JetPack");
    gm->PU_Jetpack2 = &armedThing("jet2", "PU_JetPack");
    gm->PU_Life1 = &armedThing("life1", "PU_Life");
    gm->PU_Life2 = &armedThing("life2", "PU_Life");
    gm->PU_Rocket1 = &armedThing("rocket1", "PU_Rocket");
    gm->PU_Rocket2 = &armedThing("rocket2", "PU_Rocket");
    for (int m = 0; m < 2; ++m) {
      GameObject& mine = s.createObject("mine" + std::to_string(m));
      mine.setTag("PU_Mine");
      // Child order matters, because the tests reach these parts by index: spider 0 and thread 1
      // under the mine, web 0 under the spider. The thread's x scale of 0.5 is the length its
      // growth is measured from. The mine itself has no collider.
      GameObject& spider = s.createObject("spider", &mine);
      s.createObject("web", &spider).setTag("Net");
      s.createObject("thread", &mine).setLocalScale({0.5f, 1, 1});
      mines[m] = &mine;
    }
    gm->PU_Mine1 = mines[0];
    gm->PU_Mine2 = mines[1];
    gm->PU_Obstacle = &s.createObject("Wasp");
    for (int i = 0; i < 2; ++i) {
      carB.push_back(&armedThing("carBreak" + std::to_string(i), "BreakableCar"));
      gm->carBreakables.emplace_back(carB.back());
      manB.push_back(&armedThing("manBreak" + std::to_string(i), "BreakableMan"));
      gm->manBreakables.emplace_back(manB.back());
    }
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) rt.frame(kStep);
  }
  // Needs an object with a BoxCollider, so it must not be used on the mines.
  static bool armed(GameObject& o) { return o.activeSelf() && o.getComponent<BoxCollider>()->enabled(); }
  static bool whole(float v) { return v == std::floor(v); }
};

TEST_F(Level, TenCoinsInTwoWavyRowsEveryRoundAllCollectable) {
  for (int round = 0; round < 30; ++round) {
    // What the hero left of the last round: coins taken, one switched off.
    for (auto* c : coins) {
      c->child(0).setActive(false);
      c->getComponent<BoxCollider>()->setEnabled(false);
    }
    // A different coin is off each round, so over 30 rounds every coin is switched off three
    // times.
    coins[round % 10]->setActive(false);
    gm->createPowerups();
    for (int row = 0; row < 2; ++row) {
      // The origin is worked back from this coin. The second row starts 40 further along -z, so a
      // first coin at z -52 gives an origin z of -12.
      const glm::vec3 first = coins[row * 5]->position();
      // The first coin sits one step up the wave, not at the row's origin.
      const glm::vec3 origin = first - glm::vec3(0, 6 * std::sin(0.42f), row == 0 ? 0 : -40);
      SCOPED_TRACE("round " + std::to_string(round) + " row " + std::to_string(row));
      EXPECT_TRUE(whole(origin.x) && whole(origin.z));
      // The wave height, about 2.45 for the first coin, was added and taken off again in floats,
      // so y is only nearly whole.
      EXPECT_NEAR(origin.y, std::round(origin.y), 1e-4);
      if (row == 0) {
        EXPECT_TRUE(origin.x >= 49 && origin.x <= 59 && origin.y >= 50 && origin.y <= 59.001f && origin.z >= -10 &&
                    origin.z <= -1);
      } else {
        EXPECT_TRUE(origin.x >= 13 && origin.x <= 28 && origin.y >= 55 && origin.y <= 64.001f && origin.z >= -20 &&
                    origin.z <= -1);
      }
      for (int i = 0; i < 5; ++i) {
        GameObject& c = *coins[row * 5 + i];
        const float gap = row == 0 ? 0.0f : 40.0f;
        // Coins are 8 apart along -z and each is 0.42 rad further along the sine. The fifth, at
        // 2.1 rad, hangs about 5.18 above the origin and 32 behind the first.
        EXPECT_NEAR(glm::distance(c.position(), origin + glm::vec3(0, 6 * std::sin(0.42f * (i + 1)), -gap - 8.0f * i)),
                    0, 1e-4);
        EXPECT_TRUE(armed(c));
        EXPECT_TRUE(c.child(0).activeSelf());
      }
    }
  }
}

TEST_F(Level, PowerUpsLandAnywhereInTheirRangesBothEndsIncluded) {
  struct Range {
    GameObject* o;
    glm::vec3 lo, hi;
  };
  const Range ranges[] = {
      {gm->PU_Jetpack1.get(), {46, 45, -25}, {60, 64, 9}},
      {gm->PU_Jetpack2.get(), {10, 40, -49}, {24, 69, -30}},
      {gm->PU_Life1.get(), {20, 10, -89}, {39, 19, -40}},
      {gm->PU_Life2.get(), {0, 10, -109}, {59, 29, -70}},
      {gm->PU_Rocket1.get(), {30, 10, -69}, {44, 14, -55}},
      {gm->PU_Rocket2.get(), {25, 15, -39}, {54, 19, -25}},
      {mines[0], {43, 73, -89}, {56, 73, -40}},
      {mines[1], {10, 73, -79}, {26, 73, -45}},
  };
  // Lowest and highest coordinate seen for each object, kept axis by axis, so the two corners need
  // not be places where it ever stood.
  std::map<GameObject*, std::pair<glm::vec3, glm::vec3>> seen;
  Random::seed(11);
  // The widest range has 60 values on an axis, so in 1500 rounds each end is expected about 25
  // times; the fixed seed makes the outcome repeatable.
  for (int round = 0; round < 1500; ++round) {
    for (const Range& r : ranges) {
      r.o->setActive(false);
      // The mines carry no collider of their own, hence the check.
      if (auto* box = r.o->getComponent<BoxCollider>()) box->setEnabled(false);
    }
    gm->createPowerups();
    for (const Range& r : ranges) {
      const glm::vec3 p = r.o->position();
      ASSERT_TRUE(whole(p.x) && whole(p.y) && whole(p.z));
      ASSERT_TRUE(r.o->activeSelf());
      if (auto* box = r.o->getComponent<BoxCollider>()) {
        ASSERT_TRUE(box->enabled());
      }
      // The first position seen becomes both minimum and maximum; later rounds find that entry
      // unchanged and widen it.
      auto it = seen.try_emplace(r.o, p, p).first;
      it->second.first = glm::min(it->second.first, p);
      it->second.second = glm::max(it->second.second, p);
    }
  }
  for (const Range& r : ranges) {
    // Exact comparison is sound here because whole numbers of this size are exact in a float.
    EXPECT_EQ(seen[r.o].first, r.lo) << r.o->name();
    EXPECT_EQ(seen[r.o].second, r.hi) << r.o->name();
  }
  EXPECT_TRUE(gm->PU_Obstacle->activeSelf());
}

TEST_F(Level, AWebDropsOnItsThreadAndOpensAndStartsAfreshEachRound) {
  for (int round = 0; round < 3; ++round) {
    gm->createPowerups();
    for (int m = 0; m < 2; ++m) {
      GameObject& mine = *mines[m];
      // No frame has run since the layout, so from the second round on this shows that the open
      // web and dropped spider of the round before were put back.
      EXPECT_EQ(mine.child(0).localPosition(), glm::vec3(0));
      EXPECT_EQ(mine.child(0).child(0).localScale(), glm::vec3(0.01f));
    }
    steps(150);  // 3 s: the web is open, the thread still growing on the second mine
    EXPECT_NEAR(mines[0]->child(0).child(0).localScale().x, 1, 1e-5);
    steps(100);  // 5 s: all done
    for (int m = 0; m < 2; ++m) {
      GameObject& mine = *mines[m];
      // Thread growth in units of x scale. The spider moves 0.07 along -x for each unit, so a drop
      // of 300 puts it 21 from the mine.
      const float drop = mine.child(1).localScale().x - 0.5f;
      SCOPED_TRACE("round " + std::to_string(round) + " mine " + std::to_string(m));
      EXPECT_GE(drop, 250 - 1e-2);
      // Also catches a thread that is not reset: three drops of at least 250 would add up to 750
      // or more.
      EXPECT_LT(drop, 600);
      EXPECT_NEAR(drop, std::round(drop), 2e-2);
      // The spider hangs at the end of this round's thread, wherever the
      // mine was placed.
      EXPECT_NEAR(mine.child(0).position().x - mine.position().x, -0.07f * drop, 1e-2);
      EXPECT_EQ(mine.child(1).localPosition(), glm::vec3(0));
    }
  }
}

TEST_F(Level, OneOrTwoBreakablesOnTheCarsLaneAndTheRestLeftAsTheyWere) {
  gm->resetAllBreakables();
  for (auto* b : carB) EXPECT_FALSE(b->activeSelf());
  for (auto* b : manB) EXPECT_FALSE(b->activeSelf());
  int ones = 0, twos = 0;
  Random::seed(3);
  for (int round = 0; round < 40; ++round) {
    // The last round broke everything.
    for (auto* b : carB) b->child(0).setActive(false);
    for (auto* b : manB) b->child(0).setActive(false);
    // Noted before the call, since a round that uses one breakable must leave the second exactly
    // as it was.
    const glm::vec3 second = carB[1]->position();
    const bool secondWasOn = carB[1]->activeSelf();
    gm->createBreakables();
    // Child 0 was switched off just above, so finding it on means this round used the second
    // breakable. Its own active flag would not tell, as it may still be on from an earlier round.
    const bool two = carB[1]->child(0).activeSelf();
    (two ? twos : ones) += 1;
    for (int k = 0; k < (two ? 2 : 1); ++k) {
      const glm::vec3 p = carB[k]->position();
      EXPECT_TRUE(p.x == 36 || p.x == 37 || p.x == 38) << p.x;
      EXPECT_EQ(p.y, 12);
      // The first stands at z 70 and the second at 68.
      EXPECT_EQ(p.z, 70 - 2 * k);
      EXPECT_TRUE(carB[k]->activeSelf());
    }
    if (!two) {
      EXPECT_EQ(carB[1]->position(), second);
      EXPECT_EQ(carB[1]->activeSelf(), secondWasOn);
    }
    // The man breakables are all restored every round, whatever the number of cars.
    for (auto* b : manB) EXPECT_TRUE(b->activeSelf() && b->child(0).activeSelf());
  }
  // Both outcomes must turn up in the 40 seeded rounds; the low limit only rules out a choice that
  // is stuck or nearly so.
  EXPECT_GT(ones, 5);
  EXPECT_GT(twos, 5);
}

TEST_F(Level, TheWaspPatrolsItsPathAndLoops) {
  const glm::vec3 points[] = {{10, 30, 0}, {50, 30, -40}, {10, 30, -80}};
  // The waypoints carry the tag and must exist before createWaspPath is called. The pass runs
  // through them in the order they are created here.
  for (auto& p : points) {
    GameObject& wp = s.createObject("wp");
    wp.setTag("WaspPath");
    wp.setPosition(p);
  }
  GameObject& wasp = *gm->PU_Obstacle;
  gm->createWaspPath();
  steps(1);
  EXPECT_LT(glm::distance(wasp.position(), points[0]), 1.0f);
  // A pass takes 25 s, or 1250 frames. With the frame above this makes 1249, one short of the end.
  steps(1250 - 2);  // just before the end of the pass
  EXPECT_LT(glm::distance(wasp.position(), points[2]), 1.0f);
  // Turned to face along the path: heading away from the middle point.
  EXPECT_GT(glm::dot(wasp.forward(), glm::normalize(points[2] - points[1])), 0.5f);
  // This ends nine frames into the second pass, so the wasp has already left the first point a
  // little and the limit is wider.
  steps(10);  // round again from the first point
  EXPECT_LT(glm::distance(wasp.position(), points[0]), 1.5f);
  EXPECT_TRUE(rt.tweens().isTweening(wasp));
}

TEST_F(Level, EachNewShelfAddsExactlyTwentyThousand) {
  GameObject& shelf = s.createObject("Shelves_Open");
  // Both shelves share one name on purpose: after the swap a lookup by that name must give the
  // backup, as the old shelf is off.
  GameObject& backup = s.createObject("Shelves_Open");
  backup.setActive(false);
  gm->backupShelf = &backup;
  gm->totalScore = 777;
  gm->fallenGuys = 10;
  gm->OpenNewShelf();
  EXPECT_FALSE(shelf.activeSelf());
  EXPECT_TRUE(backup.activeSelf());
  EXPECT_EQ(&s.find("Shelves_Open"), &backup);
  EXPECT_EQ(gm->totalScore, 20777);
  EXPECT_EQ(gm->txtScore->text, "20777");
  EXPECT_EQ(gm->fallenGuys, 0);
  EXPECT_TRUE(gm->newShelfOpened);
  // The open shelf is now the backup itself. A second call must still add 20000, from 20777 to
  // 40777, and must not leave that shelf switched off.
  gm->OpenNewShelf();
  EXPECT_EQ(gm->totalScore, 40777);
  EXPECT_TRUE(backup.activeSelf());
}

}  // namespace
