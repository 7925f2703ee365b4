/*
 * Checks the maths under every placed object: Euler angles to quaternions and back, world and
 * local values through a parent, and the ranges of the random numbers. The rotation tests call the
 * conversion functions directly, while the transform test builds a small parent and child in an
 * empty scene and reads each value back after a change. Rotations and positions are compared with
 * a small tolerance. The random tests seed the shared generator first, so that each run draws the
 * same numbers.
 */
#include <gtest/gtest.h>

#include "engine/data/random.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/math.h"

using namespace engine;

namespace {
void expectVec(glm::vec3 a, glm::vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

// y and z read back from 0 up to 360, so -20 becomes 340, while x keeps its sign. An x of 180
// comes back as the same rotation written with x 0 and half turns about y and z.
TEST(Euler, HalfTurnsAndRoundTripsReadBackInTheEngineRanges) {
  struct Case {
    glm::vec3 in, out;
  } cases[] = {
      {{0, 180, 0}, {0, 180, 0}},   {{180, 0, 0}, {0, 180, 180}}, {{0, 0, 180}, {0, 0, 180}},
      {{0, -90, 0}, {0, 270, 0}},   {{30, 45, 60}, {30, 45, 60}}, {{-30, 10, -20}, {-30, 10, 340}},
      {{90, 0, 0}, {90, 0, 0}},     {{0, 0, 0}, {0, 0, 0}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
    expectVec(quatToEuler(eulerToQuat(c.in)), c.out);
  }
  EXPECT_FLOAT_EQ(signedAngle(350), -10);
  EXPECT_FLOAT_EQ(signedAngle(180), 180);
}

TEST(Euler, AppliedZThenXThenY) {
  // Rotating +x by z 90 gives +y; then x 90 takes +y to +z; then y 90 takes +z to +x.
  const glm::vec3 v = eulerToQuat({90, 90, 90}) * glm::vec3(1, 0, 0);
  expectVec(v, {1, 0, 0});
  expectVec(eulerToQuat({0, 0, 90}) * glm::vec3(1, 0, 0), {0, 1, 0});
}

TEST(Transform, WorldAndLocalThroughParents) {
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  GameObject& p = s.createObject("p");
  GameObject& c = s.createObject("c", &p);
  p.setPosition({10, 0, 0});
  p.setEulerAngles({0, 90, 0});
  p.setLocalScale({2, 2, 2});
  c.setLocalPosition({0, 0, 1});
  // The parent's scale makes the local (0, 0, 1) two units long, its quarter turn about y points
  // that along +x, and its position adds 10.
  expectVec(c.position(), {12, 0, 0});
  c.setPosition({10, 5, 0});
  // The way back: (10, 5, 0) less the parent's position is (0, 5, 0), the turn about y leaves it
  // alone, and the scale halves it to 2.5.
  expectVec(c.localPosition(), {0, 2.5f, 0});
  expectVec(c.lossyScale(), {2, 2, 2});
  // Leaving the parent keeps the world pose, so the child's own scale has to take over the
  // parent's 2.
  c.setParent(nullptr);
  expectVec(c.position(), {10, 5, 0});
  expectVec(c.localScale(), {2, 2, 2});
  GameObject& d = s.createObject("d");
  d.lookAt({0, 0, -5});
  expectVec(d.forward(), {0, 0, -1});
  d.setLocalRotation(glm::quat(2, 0, 0, 0));  // written raw: normalised
  EXPECT_NEAR(glm::length(d.localRotation()), 1.0f, 1e-6f);
}

TEST(RandomRange, BothOrdersOfBoundsAndEquality) {
  Random::seed(42);
  int lo = 1000, hi = -1000;
  for (int i = 0; i < 20000; ++i) {
    const int v = Random::range(60, 45);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  // The first bound can be drawn and the second cannot, whichever is larger: range(60, 45) gives
  // 46 to 60, and range(49, 60) below gives 49 to 59.
  EXPECT_EQ(lo, 46);
  EXPECT_EQ(hi, 60);
  lo = 1000, hi = -1000;
  for (int i = 0; i < 20000; ++i) {
    const int v = Random::range(49, 60);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_EQ(lo, 49);
  EXPECT_EQ(hi, 59);
  EXPECT_EQ(Random::range(7, 7), 7);
  for (int i = 0; i < 1000; ++i) {
    const float f = Random::range(-1.0f, 1.0f);
    EXPECT_GE(f, -1.0f);
    EXPECT_LE(f, 1.0f);
    const float u = Random::value();
    EXPECT_GE(u, 0.0f);
    EXPECT_LE(u, 1.0f);
  }
  Random::seed(5);
  const int a = Random::range(0, 1000000);
  Random::seed(5);
  EXPECT_EQ(Random::range(0, 1000000), a);
}
