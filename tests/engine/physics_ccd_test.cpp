// Fast bodies: a thrown torso neither passes through a thin wall nor skips a
// trigger it crosses within one step.
#include <gtest/gtest.h>

#include "engine/physics_helpers.h"

using namespace engine;
using namespace physics_test;

TEST(PhysicsFastBodies, TorsoAt80StopsAtAThinWallAndEntersEveryTriggerOnTheWay) {
  struct Case {
    int direction;  // the capsule's axis: 2 along the flight, 1 across it
  };
  for (const Case c : {Case{1}, Case{2}}) {
    Runtime rt;
    Scene& s = rt.newEmptyScene();
    GameObject& deep = staticBox(s, "deep", {0, 0, -10}, {4, 4, 2}, true);
    GameObject& thin = staticBox(s, "thin", {0, 0, -20}, {4, 4, 0.2f}, true);
    // Placed so that the discrete positions (every 1.6) straddle it.
    GameObject& wall = staticBox(s, "colCrossWall", {0, 0, -40.9f}, {10, 10, 1}, false, "Ground");
    (void)deep;
    (void)thin;
    (void)wall;
    GameObject& torso = s.createObject("torso");
    auto& cap = torso.addComponent<CapsuleCollider>();
    cap.radius = 0.25f;
    cap.height = 1.0f;
    cap.direction = c.direction;
    auto& rb = torso.addComponent<Rigidbody>();
    rb.useGravity = false;
    rb.continuousCollision = true;
    rb.setVelocity({0, 0, -80});
    auto& rec = torso.addComponent<Recorder>();
    float minZ = 0;
    for (int i = 0; i < 60; ++i) {
      steps(rt, 1);
      minZ = std::min(minZ, torso.position().z);
    }
    const std::string what = "axis " + std::to_string(c.direction);
    EXPECT_EQ(rec.count("triggerEnter", "deep"), 1) << what;
    EXPECT_EQ(rec.count("triggerExit", "deep"), 1) << what;
    EXPECT_EQ(rec.count("triggerEnter", "thin"), 1) << what;
    EXPECT_EQ(rec.count("triggerExit", "thin"), 1) << what;
    EXPECT_EQ(rec.count("collisionEnter", "colCrossWall"), 1) << what;
    // The wall's face is at z = -40.4; the torso never gets past its middle.
    EXPECT_GT(minZ, -40.9f) << what;
    EXPECT_GT(torso.position().z, -40.4f) << what;
    EXPECT_TRUE(finite(torso.position()));
  }
}

TEST(PhysicsFastBodies, SweepsDoNotStopBodiesSlidingAlongTheFloor) {
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  floor(s);
  Rigidbody& car = boxBody(s, "car", {0, 0.25f, 0}, {1, 0.5f, 2});
  car.freezeRotation = glm::bvec3(true);
  car.continuousCollision = true;
  steps(rt, 20);
  car.setVelocity({0, 0, -30});
  steps(rt, 25);
  // Friction slows it down a little; a false hit on the floor would stop it dead.
  EXPECT_LT(car.gameObject().position().z, -10);
  EXPECT_NEAR(car.gameObject().position().y, 0.25f, 0.05f);
}
