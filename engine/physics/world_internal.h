#pragma once
// The world's internals, shared by the files of engine/physics and included
// by nothing outside it: the Bullet side of each component (its handle), the
// world that holds them, and the small helpers more than one file needs.
// Each concept has its file: bodies, colliders, joints, the step (with the
// sync of the game's transforms), the sweep of fast bodies, the contacts and
// their events, the components' side, and the world that ties them together.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"

namespace engine {

// The files share these, so they cannot be file-local; a namespace of their
// own keeps names such as Event and Pair apart from the rest of the engine's.
namespace physics_detail {

constexpr float kMinSize = 1e-4f;
constexpr float kMinMass = 1e-6f;
const glm::vec3 kDefaultGravity{0, -9.81f, 0};

// Our own filter groups: Bullet's defaults never let a kinematic body meet a
// static object, and the magnet and a landed torso must still meet triggers.
enum Group : int {
  kStaticSolid = 1 << 0,
  kStaticTrigger = 1 << 1,
  kDynamic = 1 << 2,
  kKinematic = 1 << 3,
  kBodyTrigger = 1 << 4,
};
constexpr int kAllGroups = kStaticSolid | kStaticTrigger | kDynamic | kKinematic | kBodyTrigger;

inline int maskOf(int group) {
  switch (group) {
    case kStaticSolid: return kDynamic | kBodyTrigger;
    case kStaticTrigger: return kDynamic | kKinematic | kBodyTrigger;
    case kKinematic: return kStaticTrigger | kDynamic | kBodyTrigger;
    default: return kAllGroups;
  }
}

// What a btCollisionObject's user pointer is.
enum Kind : int { kBodyObject = 1, kColliderObject = 2 };

inline btVector3 bt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 gl(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
inline btQuaternion bt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline glm::quat gl(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

inline btTransform bodyPose(const GameObject& o) { return btTransform(bt(o.rotation()), bt(o.position())); }
inline btMatrix3x3 fromColumns(const glm::vec3& x, const glm::vec3& y, const glm::vec3& z) {
  return btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
}

// The world lengths of an object's own axes: how much its shapes stretch.
inline glm::vec3 axisScale(const glm::mat4& m) {
  return glm::vec3(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2])));
}

// Straight from the cached world matrix: moving pick-ups and shelves make
// this the most frequent question of a step.
inline btTransform colliderPose(const Collider& c, const glm::mat4& m, const glm::vec3& s) {
  glm::vec3 x = s.x > 1e-12f ? glm::vec3(m[0]) / s.x : glm::vec3(1, 0, 0);
  glm::vec3 y = glm::vec3(m[1]) - x * glm::dot(x, glm::vec3(m[1]));
  const float ly = glm::length(y);
  y = ly > 1e-12f ? y / ly : glm::normalize(glm::cross(glm::abs(x.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0), x));
  const glm::vec3 z = glm::cross(x, y);
  return btTransform(fromColumns(x, y, z), bt(glm::vec3(m * glm::vec4(c.center, 1))));
}
inline btTransform colliderPose(const Collider& c) {
  const glm::mat4& m = c.gameObject().localToWorld();
  return colliderPose(c, m, axisScale(m));
}

// Cheap "did this object or one above it move, or change parents" test.
struct Stamp {
  uint64_t sum = 0, chain = 0;
  bool operator==(const Stamp&) const = default;
};
inline Stamp stampOf(const GameObject* o, const GameObject* stop) {
  Stamp s{0, 1469598103934665603ull};
  for (; o && o != stop; o = o->parent()) {
    s.sum += o->transformVersion();
    s.chain = (s.chain ^ reinterpret_cast<uintptr_t>(o)) * 1099511628211ull;
  }
  return s;
}

// The numbers a collider's shape is made of; a change means a new shape.
struct ShapeKey {
  glm::vec4 dims{0};
  glm::vec3 scale{0};
  glm::vec3 center{0};  // not part of the shape, but of where it sits in its body
  const void* mesh = nullptr;  // a mesh collider's mesh and its revision
  uint64_t revision = 0;
  // The scale is read back from a world matrix, and turning an object moves
  // it in the last bits: that is no new size (a spinning pick-up would be
  // resized every step).
  bool operator==(const ShapeKey& o) const {
    if (dims != o.dims || center != o.center || mesh != o.mesh || revision != o.revision) return false;
    for (int i = 0; i < 3; ++i)
      if (std::abs(scale[i] - o.scale[i]) > 1e-5f * std::max(std::abs(scale[i]), std::abs(o.scale[i]))) return false;
    return true;
  }
};

inline ShapeKey shapeKeyOf(const Collider& c, const glm::vec3& scale) {
  ShapeKey k;
  k.scale = scale;
  k.center = c.center;
  switch (c.shape()) {
    case ShapeKind::Box: k.dims = glm::vec4(static_cast<const BoxCollider&>(c).size, 0); break;
    case ShapeKind::Sphere: k.dims = glm::vec4(static_cast<const SphereCollider&>(c).radius, 0, 0, 1); break;
    case ShapeKind::Capsule: {
      const auto& cap = static_cast<const CapsuleCollider&>(c);
      k.dims = glm::vec4(cap.radius, cap.height, static_cast<float>(cap.direction), 2);
      break;
    }
    case ShapeKind::Mesh: {
      const std::shared_ptr<Mesh> m = static_cast<const MeshCollider&>(c).mesh();
      k.dims = glm::vec4(0, 0, 0, 3);
      k.mesh = m.get();
      k.revision = m ? m->revision : 0;
      break;
    }
  }
  return k;
}
inline ShapeKey shapeKeyOf(const Collider& c) { return shapeKeyOf(c, axisScale(c.gameObject().localToWorld())); }

inline glm::vec3 boxHalf(const ShapeKey& k) { return glm::max(glm::abs(glm::vec3(k.dims)) * k.scale * 0.5f, glm::vec3(kMinSize)); }

// Bullet keeps the margin inside the box; a thin box needs a thin one.
inline void sizeBox(btBoxShape& box, const glm::vec3& half) {
  const float m = std::min({half.x, half.y, half.z});
  const float margin = m < 0.2f ? m * 0.2f : 0.04f;
  box.setMargin(margin);
  box.setImplicitShapeDimensions(bt(half) - btVector3(margin, margin, margin));
}

inline float sphereRadius(const ShapeKey& k) {
  return std::max(std::abs(k.dims.x) * std::max({k.scale.x, k.scale.y, k.scale.z}), kMinSize);
}

// A triangle mesh shape of a mesh collider, scaled (mesh_collider.cpp).
std::unique_ptr<btCollisionShape> makeMeshShape(const Mesh* mesh, const glm::vec3& scale);
// Whether a convex shape and a triangle mesh overlap (a body's trigger
// passing a mesh ground); false when neither is a mesh.
bool meshOverlaps(const btCollisionShape& a, const btTransform& ta, const btCollisionShape& b, const btTransform& tb);

inline Rigidbody* findOwner(const Collider& c) {
  for (GameObject* o = &c.gameObject(); o; o = o->parent())
    if (auto* rb = o->getComponent<Rigidbody>()) return rb;
  return nullptr;
}

template <class T>
void eraseValue(std::vector<T*>& v, T* x) {
  auto it = std::find(v.begin(), v.end(), x);
  if (it != v.end()) v.erase(it);
}

}  // namespace physics_detail

using namespace physics_detail;

// --- handles: the Bullet side of each component ---

enum class Attach { Unresolved, Static, Body, Dormant };

struct ColliderHandle {
  PhysicsWorld::Impl* w = nullptr;
  Collider* comp = nullptr;
  uint32_t id = 0;  // new for every switch-on; orders events
  bool registered = false;
  bool trigger = false;
  Attach attach = Attach::Unresolved;
  BodyHandle* owner = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  ShapeKey key;
  float bound = 0;  // radius of the ball round the shape
  btVector3 fatMin{1, 1, 1}, fatMax{-1, -1, -1};  // the broadphase's box once it moves
  btTransform local = btTransform::getIdentity();  // in the owner's frame
  std::unique_ptr<btCollisionObject> object;       // static collider, or a trigger riding on a body
  bool objectInWorld = false;
  Stamp stamp;
  uint64_t seenWorld = ~0ull;  // the object's world version when a static last followed it
  // A moved static's pose is worked out when something first needs it in the
  // step: most moving statics (spinning pick-ups) have nothing near them.
  bool posePending = false;
  glm::vec3 poseScale{1};
  bool warned = false;  // a mesh collider under a body, or set as a trigger
  ~ColliderHandle();
};

struct BodyHandle {
  PhysicsWorld::Impl* w = nullptr;
  Rigidbody* comp = nullptr;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCollisionShape> ownShape;  // a compound; null when one collider's shape serves
  bool registered = false, inWorld = false, shapeDirty = true;
  std::vector<ColliderHandle*> solids, sensors;
  bool sensorBody = false;  // only triggers: the body itself is the trigger
  // Settings as handed to Bullet.
  float mass = 1, drag = 0, angularDrag = 0;
  bool useGravity = true, kinematic = false, ccd = false;
  glm::bvec3 freezePosition{false}, freezeRotation{false};
  glm::vec3 scale{1};
  float ccdRadius = 0;
  btVector3 ccdCenter{0, 0, 0};
  float extent = 0;  // half the diagonal of its box
  int joints = 0;
  const BodyHandle* heldBy = nullptr;  // the held body this one hangs from (itself if held)
  float heldFor = 0;                   // seconds since it was held
  Stamp stamp;
  BodyHandle* parentBody = nullptr;
  int depth = 0;
  // Per step.
  btVector3 preVelocity{0, 0, 0};
  btTransform start = btTransform::getIdentity();
  bool wasActive = false, touching = false, written = false;
  bool placed = false;  // put into the world or moved by the game since the last step
  std::vector<ColliderHandle*> swept;
  // Triggers near the swept path, cast against once the step's overlaps are
  // known (one the body ends up in is met anyway), with their pose of then.
  std::vector<std::pair<ColliderHandle*, btTransform>> sweepLater;
  btVector3 sweepFrom{0, 0, 0}, sweepTo{0, 0, 0};
  float sweepRadius = 0, sweepFraction = 1;
  ~BodyHandle();
};

struct JointHandle {
  PhysicsWorld::Impl* w = nullptr;
  Joint* comp = nullptr;
  bool registered = false, inWorld = false, framesSet = false, warned = false;
  bool slack = false;  // holds a part of a settled held body where it lies
  std::unique_ptr<btTypedConstraint> c;
  BodyHandle* a = nullptr;
  BodyHandle* b = nullptr;  // null: joined to the world
  btTransform fa = btTransform::getIdentity(), fb = btTransform::getIdentity();
  ~JointHandle();
};

namespace physics_detail {

// Bullet's world with the step's integration our own (step.cpp).
class StepWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  PhysicsWorld::Impl* impl = nullptr;
  void baseIntegrate(btScalar dt) { btDiscreteDynamicsWorld::integrateTransforms(dt); }

 protected:
  void integrateTransforms(btScalar dt) override;
};

inline BodyHandle* ownerOf(const btCollisionObject* o) {
  if (o->getUserIndex() == kBodyObject) return static_cast<BodyHandle*>(o->getUserPointer());
  if (o->getUserIndex() == kColliderObject) return static_cast<ColliderHandle*>(o->getUserPointer())->owner;
  return nullptr;
}

inline ColliderHandle* colliderOf(const btCollisionObject* o, int index) {
  if (o->getUserIndex() == kColliderObject) return static_cast<ColliderHandle*>(o->getUserPointer());
  if (o->getUserIndex() != kBodyObject) return nullptr;
  const auto* b = static_cast<const BodyHandle*>(o->getUserPointer());
  const auto& parts = b->sensorBody ? b->sensors : b->solids;
  if (parts.empty()) return nullptr;
  if (index >= 0 && index < static_cast<int>(parts.size())) return parts[index];
  return parts[0];
}

struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
    BodyHandle* b0 = ownerOf(o0);
    if (b0 && b0 == ownerOf(o1)) return false;
    return o0->checkCollideWith(o1) && o1->checkCollideWith(o0);
  }
};

struct Pair {
  uint64_t key = 0;
  ColliderHandle* a = nullptr;  // the lower id
  ColliderHandle* b = nullptr;
  uint32_t idA = 0, idB = 0;
  bool trigger = false;
  float depth = 0;
  btVector3 point{0, 0, 0};
  btVector3 normal{0, 1, 0};  // from b towards a
};

// Brings a static's pose up to date before it is read.
inline void freshen(const btCollisionObject* o) {
  if (o->getUserIndex() != kColliderObject) return;
  auto* c = static_cast<ColliderHandle*>(o->getUserPointer());
  if (!c->posePending) return;
  c->posePending = false;
  c->object->setWorldTransform(colliderPose(*c->comp, c->comp->gameObject().localToWorld(), c->poseScale));
}

// Bullet's near phase for every pair the broadphase keeps (contacts.cpp).
void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info);

enum class EventType { Exit, Enter, Stay };
struct Event {
  EventType type;
  Pair p;
};

}  // namespace physics_detail

// The world's state. Its member functions are defined by concept, each in the
// file named above its group.
struct PhysicsWorld::Impl {
  explicit Impl(SceneHost& r);
  ~Impl();

  SceneHost& rt;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  StepWorld world;
  PairFilter filter;
  btEmptyShape placeholder;
  glm::vec3 gravity = kDefaultGravity;
  float dt = 0.02f;

  std::vector<BodyHandle*> allBodies;
  std::vector<ColliderHandle*> allColliders;
  std::vector<JointHandle*> allJoints;
  std::vector<BodyHandle*> bodies;         // switched on, in the order they were
  std::vector<BodyHandle*> bodyOrder;      // the same, parents before children
  std::vector<ColliderHandle*> colliders;  // switched on, in the order they were
  std::vector<ColliderHandle*> statics;    // static ones in the world
  std::vector<JointHandle*> joints;        // switched on
  bool ownershipDirty = false, shapesDirty = false, jointsDirty = false, orderDirty = false;
  uint32_t nextId = 1;
  const Scene* syncedScene = nullptr;
  uint64_t syncedEpoch = 0;
  int moveMark = 1;      // stamps the statics moved before this step
  bool moved = false;
  std::vector<std::pair<ColliderHandle*, float>> sweepHits;
  std::vector<Pair> prev, cur, enterBuf, stayBuf;
  struct SortKey {
    uint64_t key;
    float depth;
    uint32_t index;
  };
  std::vector<SortKey> order;  // the step's pairs, sorted (contacts.cpp)
  std::vector<Pair> sorted;
  std::vector<Event> events;
  int64_t steps = 0;

  // --- bodies.cpp ---
  void registerBody(BodyHandle& b);
  void unregisterBody(BodyHandle& b);
  void destroyBody(BodyHandle& b);
  void rebuild(BodyHandle& b);
  void applySettings(BodyHandle& b);
  void addBody(BodyHandle& b);
  void removeBody(BodyHandle& b);
  void setKinematicNow(BodyHandle& b);
  btVector3 clearanceFromStatics(const BodyHandle& b);
  void rebuildOrder();

  // --- colliders.cpp ---
  void registerCollider(ColliderHandle& c);
  void unregisterCollider(ColliderHandle& c);
  void destroyCollider(ColliderHandle& c);
  void reassign(ColliderHandle& c);
  void detach(ColliderHandle& c);
  void makeStatic(ColliderHandle& c);
  void ensureShape(ColliderHandle& c);
  void remesh(ColliderHandle& c);  // mesh_collider.cpp

  // --- joints.cpp ---
  void registerJoint(JointHandle& j);
  void unregisterJoint(JointHandle& j);
  void destroyJoint(JointHandle& j);
  void tryBuild(JointHandle& j);
  void dropConstraint(JointHandle& j);
  void removeConstraint(JointHandle& j);
  void markHeld();
  // Held bodies are looked up every step: the list is kept, not remade.
  std::vector<BodyHandle*> jointed;
  const std::vector<BodyHandle*>& jointedTo(BodyHandle& k);

  // --- world.cpp ---
  void resolve();  // brings what was switched on, off or reshaped into the Bullet world

  // --- step.cpp ---
  void step(double dt);
  void syncSettings();
  void refresh(BodyHandle& b);  // fields written directly take effect
  void syncTransforms();
  void teleport(BodyHandle& b);
  void moveMember(BodyHandle& b, ColliderHandle& c, bool sensor, size_t index);
  void moveStatic(ColliderHandle& c);
  void restKinematics();
  void wakeTouched();
  void syncSensors();
  void integrate(btScalar dt);
  void writeBack();

  // --- sweep.cpp ---
  void sweep(BodyHandle& b);
  void sweepTriggers(BodyHandle& b);

  // --- contacts.cpp ---
  void gather();
  void diff();
  void deliver();
  void deliverSide(size_t index, bool flipped);
  void purge(const ColliderHandle& c);
  glm::vec3 velocityOf(const ColliderHandle& c) const;
  btVector3 centreOf(const ColliderHandle& c) const;
  void pushPair(ColliderHandle* c0, ColliderHandle* c1, const btManifoldPoint* pt);
};

}  // namespace engine
