// The static triangle-mesh collider: things land on a mesh ground whichever
// way its triangles wind, a new mesh takes over before the next step, and a
// body's trigger passing a mesh is told so.
#include <gtest/gtest.h>

#include <memory>

#include "engine/data/log.h"
#include "engine/media/mesh_filter.h"
#include "engine/scene/contact.h"
#include "physics_helpers.h"

using namespace physics_test;

namespace {

// A square of side 2 in xz at height y: two triangles, counter-clockwise
// seen from above (or from below when `flipped`).
std::shared_ptr<Mesh> square(float y = 0, bool flipped = false) {
  auto m = std::make_shared<Mesh>();
  m->vertices = {{-1, y, -1}, {1, y, -1}, {1, y, 1}, {-1, y, 1}};
  m->normals.assign(4, glm::vec3(0, flipped ? -1 : 1, 0));
  m->subMeshes = {{0, 2, 1}, {0, 3, 2}};
  if (flipped)
    for (auto& s : m->subMeshes) std::swap(s[0], s[1]);
  return m;
}

MeshCollider& meshGround(Scene& s, std::shared_ptr<Mesh> m, const glm::vec3& scale = glm::vec3(10)) {
  GameObject& o = s.createObject("meshGround");
  o.setLocalScale(scale);
  auto& c = o.addComponent<MeshCollider>();
  c.setSharedMesh(std::move(m));
  return c;
}

struct Trips : Behaviour<Trips> {
  int enters = 0;
  ShapeKind shape = ShapeKind::Box;
  void onTriggerEnter(const Contact& c) override {
    ++enters;
    shape = c.otherShape;
  }
};

}  // namespace

TEST(PhysicsMesh, ABallDroppedOnAMeshGroundRestsOnItWhicheverWayItWinds) {
  struct Case {
    const char* name;
    bool flipped;
    glm::vec3 scale;
    float radius;
  } cases[] = {
      {"up", false, glm::vec3(10), 0.5f},
      {"reversed", true, glm::vec3(10), 0.5f},
      {"stretched", false, glm::vec3(20, 1, 5), 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Runtime rt;
    Scene& s = rt.newEmptyScene();
    meshGround(s, square(0, c.flipped), c.scale);
    Rigidbody& b = ball(s, "ball", {1, 4, 2}, c.radius);
    steps(rt, 200);
    EXPECT_NEAR(b.gameObject().position().y, c.radius, 0.05f);
    EXPECT_LT(b.speed(), 0.05f);
    EXPECT_EQ(world(rt).stats().staticColliders, 1);
  }
}

TEST(PhysicsMesh, OffTheMeshOrWithoutAMeshNothingHoldsTheBall) {
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  meshGround(s, square(0), glm::vec3(1));           // a 2 x 2 square round the origin
  s.createObject("empty").addComponent<MeshCollider>();  // neither a mesh nor a filter
  Rigidbody& beside = ball(s, "beside", {3, 2, 0});
  steps(rt, 100);
  EXPECT_LT(beside.gameObject().position().y, -5);
}

TEST(PhysicsMesh, AMeshGivenAgainAfterAnEditTakesOverBeforeTheNextStep) {
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  std::shared_ptr<Mesh> m = square(0);
  MeshCollider& c = meshGround(s, m);
  Rigidbody& b = ball(s, "ball", {0, 1, 0});
  steps(rt, 100);
  ASSERT_NEAR(b.gameObject().position().y, 0.5f, 0.05f);
  // The ground drops away under the resting ball.
  for (auto& v : m->vertices) v.y = -0.3f;  // -3 once scaled
  m->markChanged();
  c.setSharedMesh(m);
  steps(rt, 150);
  EXPECT_NEAR(b.gameObject().position().y, -2.5f, 0.05f);
}

TEST(PhysicsMesh, MeshColliderTakesItsObjectsMeshFilterAndStaysStaticUnderABody) {
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  GameObject& g = s.createObject("filtered");
  g.setLocalScale(glm::vec3(10));
  // A body above the mesh would make it move with the body; it stays put.
  auto& carrier = g.addComponent<Rigidbody>();
  carrier.useGravity = false;
  carrier.isKinematic = true;
  g.addComponent<MeshFilter>().mesh = *square(0);
  auto& mc = g.addComponent<MeshCollider>();
  EXPECT_EQ(mc.mesh(), g.component<MeshFilter>().sharedMesh());
  LogCapture log;
  Rigidbody& b = ball(s, "ball", {0, 3, 0});
  steps(rt, 150);
  EXPECT_NEAR(b.gameObject().position().y, 0.5f, 0.05f);
  EXPECT_TRUE(log.containsSubstring("mesh collider on /filtered is static and solid only"));
}

TEST(PhysicsMesh, ABodysTriggerPassingAMeshIsToldOfIt) {
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  meshGround(s, square(0));
  GameObject& probe = s.createObject("probe");
  probe.setPosition({0, 3, 0});
  auto& sc = probe.addComponent<SphereCollider>();
  sc.isTrigger = true;
  auto& rb = probe.addComponent<Rigidbody>();
  rb.isKinematic = true;
  auto& trips = probe.addComponent<Trips>();
  steps(rt, 5);
  EXPECT_EQ(trips.enters, 0);
  for (int i = 0; i < 30; ++i) {
    probe.setPosition(probe.position() - glm::vec3(0, 0.2f, 0));
    steps(rt, 1);
  }
  EXPECT_EQ(trips.enters, 1);
  EXPECT_EQ(trips.shape, ShapeKind::Mesh);
}
