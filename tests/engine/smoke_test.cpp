/*
 * Runs one component through a second of game time and counts its lifecycle calls: awake and
 * onEnable come inside addComponent, start once afterwards, then 60 updates and 50 fixed updates,
 * one each 1/60 s and 1/50 s.
 */
#include <gtest/gtest.h>

#include "engine/scene/runtime.h"

using namespace engine;

namespace {
struct Counter : Behaviour<Counter> {
  int awakes = 0, enables = 0, starts = 0, updates = 0, fixed = 0;
  void awake() override { ++awakes; }
  void onEnable() override { ++enables; }
  void start() override { ++starts; }
  void update() override { ++updates; }
  void fixedUpdate() override { ++fixed; }
};
}  // namespace

TEST(Smoke, RuntimeRunsFramesAndLifecycle) {
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  GameObject& o = s.createObject("a");
  auto& c = o.addComponent<Counter>();
  EXPECT_EQ(c.awakes, 1);
  EXPECT_EQ(c.enables, 1);
  rt.runFor(1.0);
  EXPECT_EQ(c.starts, 1);
  EXPECT_EQ(c.updates, 60);
  EXPECT_EQ(c.fixed, 50);
}
