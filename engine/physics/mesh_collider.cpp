// The static triangle-mesh collider: its Bullet shape (a bounding-volume
// tree over the triangles, the object's scale baked into the vertices), a
// new mesh taking effect before the next step, and the overlap test for a
// body's trigger that passes one.
#include "engine/physics/world_internal.h"

#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

namespace engine {

namespace {

// The triangle data must outlive the tree built over it: it is a base, so
// it is filled before the tree's constructor reads it.
struct MeshStore {
  btTriangleMesh triangles{true, false};
  MeshStore(const Mesh& m, const glm::vec3& scale) {
    for (const glm::vec3& v : m.vertices) triangles.findOrAddVertex(bt(v * scale), false);
    for (const auto& sub : m.subMeshes)
      for (size_t i = 0; i + 2 < sub.size(); i += 3) triangles.addTriangleIndices(sub[i], sub[i + 1], sub[i + 2]);
  }
};

class OwnedMeshShape : public MeshStore, public btBvhTriangleMeshShape {
 public:
  OwnedMeshShape(const Mesh& m, const glm::vec3& scale)
      : MeshStore(m, scale), btBvhTriangleMeshShape(&triangles, true, true) {}
};

bool isMesh(const btCollisionShape& s) { return s.getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE; }

struct TouchTest : btTriangleCallback {
  const btConvexShape* convex;
  btTransform convexPose, meshPose;
  bool hit = false;
  void processTriangle(btVector3* t, int, int) override {
    if (hit) return;
    btTriangleShape tri(t[0], t[1], t[2]);
    tri.setMargin(0);
    btGjkEpaSolver2::sResults r;
    if (!btGjkEpaSolver2::Distance(convex, convexPose, &tri, meshPose, meshPose.getOrigin() - convexPose.getOrigin(), r) ||
        r.distance < convex->getMargin())
      hit = true;
  }
};

}  // namespace

std::unique_ptr<btCollisionShape> physics_detail::makeMeshShape(const Mesh* mesh, const glm::vec3& scale) {
  // Bullet builds no tree over nothing: a collider without triangles is a
  // shape that meets nothing.
  if (!mesh || mesh->triangleCount() == 0 || mesh->vertices.empty()) return std::make_unique<btEmptyShape>();
  return std::make_unique<OwnedMeshShape>(*mesh, scale);
}

bool physics_detail::meshOverlaps(const btCollisionShape& a, const btTransform& ta, const btCollisionShape& b,
                                  const btTransform& tb) {
  const bool aMesh = isMesh(a);
  const btCollisionShape& mesh = aMesh ? a : b;
  const btCollisionShape& other = aMesh ? b : a;
  if (!isMesh(mesh) || !other.isConvex()) return false;
  TouchTest test;
  test.convex = static_cast<const btConvexShape*>(&other);
  test.convexPose = aMesh ? tb : ta;
  test.meshPose = aMesh ? ta : tb;
  btVector3 lo, hi;
  other.getAabb(test.meshPose.inverse() * test.convexPose, lo, hi);
  static_cast<const btBvhTriangleMeshShape&>(mesh).processAllTriangles(&test, lo, hi);
  return test.hit;
}

void PhysicsWorld::Impl::remesh(ColliderHandle& c) {
  if (!c.registered) return;
  // What rests on the old shape must wake to find the new one.
  if (c.objectInWorld)
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      if (m->getBody0() == c.object.get()) const_cast<btCollisionObject*>(m->getBody1())->activate(true);
      if (m->getBody1() == c.object.get()) const_cast<btCollisionObject*>(m->getBody0())->activate(true);
    }
  detach(c);
  ownershipDirty = true;
}

std::shared_ptr<Mesh> MeshCollider::mesh() const {
  if (*shared_) return *shared_;
  if (auto* holder = gameObject().getComponent<MeshHolder>()) return holder->sharedMesh();
  return nullptr;
}

void MeshCollider::setSharedMesh(std::shared_ptr<Mesh> m) {
  *shared_ = std::move(m);
  if (ColliderHandle* h = handle(); h && h->w) h->w->remesh(*h);
}

}  // namespace engine
