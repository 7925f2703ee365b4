// One seed, one level: the coin rows, power-ups and webs that a seed lays
// out are the same whichever compiler built the game (a recorded run or a
// bug report names a seed and must find the same level).
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/data/random.h"
#include "engine/physics/physics.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/ui.h"
#include "game/round/game_play_manager.h"

using namespace engine;
using namespace game;

TEST(PickupsGoldenLayout, SeedFortyTwoLaysOutTheRecordedLevel) {
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  GameObject& off = s.createObject("offstage");
  off.setActive(false);
  auto& gm = s.createObject("GamePlayManager", &off).addComponent<gamePlayManager>();
  gm.txtScore = &s.createObject("txtScore").addComponent<Text>();
  auto thing = [&](const std::string& name) -> GameObject& {
    GameObject& o = s.createObject(name);
    o.addComponent<BoxCollider>();
    s.createObject(name + "_look", &o);
    return o;
  };
  std::vector<GameObject*> placed;
  for (int i = 0; i < 10; ++i) {
    gm.goldCoins.emplace_back(&thing("coin" + std::to_string(i)));
    if (i % 5 == 0) placed.push_back(gm.goldCoins.back().get());
  }
  for (auto* field : {&gm.PU_Jetpack1, &gm.PU_Jetpack2, &gm.PU_Life1, &gm.PU_Life2, &gm.PU_Rocket1, &gm.PU_Rocket2}) {
    *field = &thing("pickup");
    placed.push_back(field->get());
  }
  for (auto* field : {&gm.PU_Mine1, &gm.PU_Mine2}) {
    GameObject& mine = s.createObject("mine");
    GameObject& spider = s.createObject("spider", &mine);
    s.createObject("web", &spider);
    s.createObject("thread", &mine);
    *field = &mine;
    placed.push_back(&mine);
  }
  gm.PU_Obstacle = &s.createObject("Wasp");

  Random::seed(42);
  gm.createPowerups();
  std::string layout;
  for (GameObject* o : placed) {
    const glm::vec3 p = o->position();
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.2f %.2f %.2f) ", p.x, p.y, p.z);
    layout += buf;
  }
  // The first coin of each row, the jetpacks, lives and rockets, the two webs.
  EXPECT_EQ(layout,
            "(51.00 56.45 -10.00) (27.00 58.45 -52.00) (47.00 49.00 0.00) (17.00 65.00 -47.00) "
            "(32.00 16.00 -80.00) (32.00 28.00 -99.00) (39.00 10.00 -66.00) (27.00 15.00 -29.00) "
            "(48.00 73.00 -88.00) (20.00 73.00 -74.00) ");
}
