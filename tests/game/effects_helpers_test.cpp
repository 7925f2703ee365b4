// The level's small effect helpers: the puff of a projectile entering a
// trigger, the random turn of an effect switched on, the scheduled spin,
// and the mesh turned inside out.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/data/random.h"
#include "engine/media/media.h"
#include "engine/media/mesh_filter.h"
#include "engine/physics/physics.h"
#include "engine/runtime/runtime.h"
#include "game/effects/particle_helpers.h"
#include "game/effects/reverse_normals.h"
#include "game/register.h"

using namespace engine;

namespace {

constexpr double kStep = 0.02;

void frames(Runtime& rt, int n, double dt = kStep) {
  for (int i = 0; i < n; ++i) rt.frame(dt);
}

// Turn about y in degrees, 0..360, of an object turned about y alone.
float yTurn(const GameObject& o) { return o.localEulerAngles().y; }

}  // namespace

TEST(EffectsHelpers, MakePEPuffsForAProjectileOnlyWithTheEffectOfItsParentsThirdChild) {
  struct Case {
    const char* tag;
    int plays;
  } cases[] = {{"Projectile", 1}, {"Man", 0}, {"Untagged", 0}, {"projectile", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    Runtime rt;
    Scene& s = rt.newEmptyScene();
    GameObject& basket = s.createObject("Basket");
    GameObject& goal = s.createObject("goal", &basket);
    auto& box = goal.addComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = glm::vec3(4);
    goal.addComponent<game::makePE>();
    auto& wrong = s.createObject("PE_Other", &basket).addComponent<ParticleSystem>();
    auto& puff = s.createObject("PE_Goal", &basket).addComponent<ParticleSystem>();
    GameObject& thrown = s.createObject("thrown");
    thrown.setTag(c.tag);
    thrown.setPosition({0, 6, 0});
    thrown.addComponent<SphereCollider>().radius = 0.5f;
    thrown.addComponent<Rigidbody>();
    frames(rt, 100);  // falls through the goal
    EXPECT_LT(thrown.position().y, -3);
    EXPECT_EQ(puff.playSerial(), static_cast<uint64_t>(c.plays));
    EXPECT_EQ(wrong.playSerial(), 0u);
  }
}

TEST(EffectsHelpers, RandomParticleRotationAddsAFreshDrawOnTheChosenAxesAtEachActivation) {
  struct Case {
    bool x, y, z;
  } cases[] = {{false, true, false}, {false, false, true}, {false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + std::to_string(c.y) + std::to_string(c.z));
    Runtime rt;
    Scene& s = rt.newEmptyScene();
    // The draws the turns should be made of: the looks' own generator, seeded
    // from the run's seed, so that the game's own draws stay as they were.
    Random::seed(99 ^ Random::kLooksSalt);
    std::vector<float> draws;
    for (int i = 0; i < 4; ++i) draws.push_back(Random::value());
    Random::seed(99);
    const float gameFirst = Random::value();
    Random::seed(99);
    GameObject& burst = s.createObject("PE_Burst");
    burst.setActive(false);
    auto& rpr = burst.addComponent<game::randomParticleRotation>();
    rpr.x = c.x;
    rpr.y = c.y;
    rpr.z = c.z;
    float expected = 0;
    size_t next = 0;
    for (int round = 0; round < 4; ++round) {
      burst.setActive(true);
      frames(rt, 2);
      const glm::vec3 e = burst.localEulerAngles();
      if (c.y || c.z) expected = std::fmod(expected + draws[next++] * 360, 360.0f);
      EXPECT_NEAR(e.x, 0, 1e-3);
      EXPECT_NEAR(c.y ? e.y : e.z, expected, 0.05f);
      EXPECT_NEAR(c.y ? e.z : e.y, 0, 1e-3);
      EXPECT_LT(c.y ? e.y : e.z, 360.0f);
      burst.setActive(false);
    }
    EXPECT_EQ(Random::value(), gameFirst) << "a turned effect moved the game's random sequence";
  }
}

TEST(EffectsHelpers, RotationStepsTwoDegreesOnItsScheduleUntilClickOffOrSwitchedOff) {
  // A 144 Hz display and a 60 Hz one spin alike: about 120 degrees a second.
  for (double dt : {1.0 / 60, 1.0 / 144}) {
    SCOPED_TRACE(dt);
    Runtime rt;
    Scene& s = rt.newEmptyScene();
    GameObject& fan = s.createObject("Fan");
    auto& spin = fan.addComponent<game::rotation>();
    spin.yRotation = 2;
    rt.frame(dt);
    EXPECT_NEAR(yTurn(fan), 2, 1e-3);  // the first step at once
    double t = dt;
    float last = yTurn(fan);
    float turned = 0;
    while (t < 1.0 - 1e-9) {
      rt.frame(dt);
      t += dt;
      const float now = yTurn(fan);
      const float step = std::fmod(now - last + 360.0f, 360.0f);
      EXPECT_TRUE(std::abs(step) < 1e-3 || std::abs(step - 2) < 1e-3) << step;
      turned += step;
      last = now;
    }
    EXPECT_NEAR(turned + 2, 120, 4);

    spin.clickOff();
    const float stopped = yTurn(fan);
    frames(rt, 30, dt);
    EXPECT_NEAR(yTurn(fan), stopped, 1e-3);
    spin.clickOn();
    frames(rt, static_cast<int>(0.5 / dt), dt);
    EXPECT_NEAR(std::fmod(yTurn(fan) - stopped + 360.0f, 360.0f), 60, 4);

    // Switched off, it stops, and switched on again it stays still until
    // told to spin: only the scene's start and clickOn start it.
    for (bool object : {true, false}) {
      if (object) fan.setActive(false); else spin.setEnabled(false);
      const float held = yTurn(fan);
      frames(rt, 30, dt);
      if (object) fan.setActive(true); else spin.setEnabled(true);
      frames(rt, 30, dt);
      EXPECT_NEAR(yTurn(fan), held, 1e-3);
      spin.clickOn();
      frames(rt, 2, dt);
    }
  }
}

TEST(EffectsHelpers, ReverseNormalsTurnsTheMeshInsideOutAndGivesItToTheCollider) {
  game::registerGameComponents();
  Runtime rt;
  rt.loadSceneFile(std::string(TOYLAUNCH_FIXTURE_DIR) + "/effects_reverse_normals.json");
  Scene& s = rt.scene();
  const Mesh before = s.find("Shell").component<MeshFilter>().mesh;
  frames(rt, 1);

  auto mesh = s.find("Shell").component<MeshFilter>().sharedMesh();
  ASSERT_EQ(mesh->normals.size(), before.normals.size());
  for (size_t i = 0; i < mesh->normals.size(); ++i) EXPECT_EQ(mesh->normals[i], -before.normals[i]);
  EXPECT_EQ(mesh->subMeshes, (std::vector<std::vector<uint32_t>>{{2, 0, 1, 3, 0, 2}, {1, 0, 4}}));
  EXPECT_EQ(mesh->vertices, before.vertices);
  EXPECT_GT(mesh->revision, before.revision);
  EXPECT_EQ(s.find("Shell").component<MeshCollider>().mesh(), mesh);

  // No mesh: nothing to turn, and nothing goes wrong. A mesh without a
  // collider is turned all the same.
  EXPECT_EQ(rt.errorsCaught(), 0);
  auto lone = s.find("Uncollided").component<MeshFilter>().sharedMesh();
  EXPECT_EQ(lone->normals[0], glm::vec3(0, -1, 0));
  EXPECT_EQ(lone->subMeshes[0], (std::vector<uint32_t>{2, 0, 1}));

  // The turned shell still holds what falls on it.
  frames(rt, 150);
  EXPECT_NEAR(s.find("ball").position().y, 0.5f, 0.05f);
}
