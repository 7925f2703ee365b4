#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "engine/data/log.h"
#include "engine/physics/physics_codecs.h"
#include "engine/scene/game_object.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene.h"

namespace engine {

namespace {

constexpr float kMinSize = 1e-4f;
constexpr float kMinMass = 1e-6f;
constexpr float kLinearSleep = 0.3f;
constexpr float kAngularSleep = 0.5f;
constexpr float kCcdPenetration = 0.04f;
constexpr float kRollingFriction = 0.01f;
constexpr float kLimitErp = 0.1f;
constexpr float kJointErp = 0.2f;  // how fast a joint pulls its parts back together (Bullet's own)
// How long the joints of a body held still pull what hangs from it into
// place before they leave it where it lies.
constexpr float kHeldSettleTime = 1.0f;
constexpr float kJointFriction = 0.1f;  // torque per kg of the lighter body
// A rag doll's joints settle in fewer solver passes than its contacts need;
// the passes after these go to the contacts alone (five let a limb slip past
// its limit on a hard landing).
constexpr int kJointIterations = 6;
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

int maskOf(int group) {
  switch (group) {
    case kStaticSolid: return kDynamic | kBodyTrigger;
    case kStaticTrigger: return kDynamic | kKinematic | kBodyTrigger;
    case kKinematic: return kStaticTrigger | kDynamic | kBodyTrigger;
    default: return kAllGroups;
  }
}

// What a btCollisionObject's user pointer is.
enum Kind : int { kBodyObject = 1, kColliderObject = 2 };

btVector3 bt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
glm::vec3 gl(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
btQuaternion bt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
glm::quat gl(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

btTransform bodyPose(const GameObject& o) { return btTransform(bt(o.rotation()), bt(o.position())); }
btMatrix3x3 fromColumns(const glm::vec3& x, const glm::vec3& y, const glm::vec3& z) {
  return btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
}

// The world lengths of an object's own axes: how much its shapes stretch.
glm::vec3 axisScale(const glm::mat4& m) {
  return glm::vec3(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2])));
}

// Straight from the cached world matrix: moving pick-ups and shelves make
// this the most frequent question of a step.
btTransform colliderPose(const Collider& c, const glm::mat4& m, const glm::vec3& s) {
  glm::vec3 x = s.x > 1e-12f ? glm::vec3(m[0]) / s.x : glm::vec3(1, 0, 0);
  glm::vec3 y = glm::vec3(m[1]) - x * glm::dot(x, glm::vec3(m[1]));
  const float ly = glm::length(y);
  y = ly > 1e-12f ? y / ly : glm::normalize(glm::cross(glm::abs(x.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0), x));
  const glm::vec3 z = glm::cross(x, y);
  return btTransform(fromColumns(x, y, z), bt(glm::vec3(m * glm::vec4(c.center, 1))));
}
btTransform colliderPose(const Collider& c) {
  const glm::mat4& m = c.gameObject().localToWorld();
  return colliderPose(c, m, axisScale(m));
}

btScalar averageFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) * 0.5f;
}
btScalar averageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getRestitution() + b->getRestitution()) * 0.5f;
}

// Bullet damps as v *= (1 - c)^dt; this gives v' = v / (1 + d dt) per step.
float dampingFor(float drag, float dt) {
  if (drag <= 0 || dt <= 0) return 0;
  return 1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt);
}

// Cheap "did this object or one above it move, or change parents" test.
struct Stamp {
  uint64_t sum = 0, chain = 0;
  bool operator==(const Stamp&) const = default;
};
Stamp stampOf(const GameObject* o, const GameObject* stop) {
  Stamp s{0, 1469598103934665603ull};
  for (; o && o != stop; o = o->parent()) {
    s.sum += o->transformVersion();
    s.chain = (s.chain ^ reinterpret_cast<uintptr_t>(o)) * 1099511628211ull;
  }
  return s;
}

bool isIdentity(const btTransform& t) {
  const btQuaternion q = t.getRotation();
  return t.getOrigin().length2() < 1e-12f && std::abs(std::abs(q.w()) - 1) < 1e-6f;
}

glm::vec3 anyPerpendicular(const glm::vec3& a) {
  const glm::vec3 t = std::abs(a.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  return glm::normalize(t - a * glm::dot(a, t));
}

float volumeOf(const btCollisionShape& s) {
  constexpr float kPi = 3.14159265f;
  switch (s.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      const btVector3 h = static_cast<const btBoxShape&>(s).getHalfExtentsWithMargin();
      return 8 * h.x() * h.y() * h.z();
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      const float r = static_cast<const btSphereShape&>(s).getRadius();
      return 4.0f / 3.0f * kPi * r * r * r;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& c = static_cast<const btCapsuleShape&>(s);
      const float r = c.getRadius();
      return kPi * r * r * 2 * c.getHalfHeight() + 4.0f / 3.0f * kPi * r * r * r;
    }
    default:
      return 0;
  }
}

// The numbers a collider's shape is made of; a change means a new shape.
struct ShapeKey {
  glm::vec4 dims{0};
  glm::vec3 scale{0};
  glm::vec3 center{0};  // not part of the shape, but of where it sits in its body
  // The scale is read back from a world matrix, and turning an object moves
  // it in the last bits: that is no new size (a spinning pick-up would be
  // resized every step).
  bool operator==(const ShapeKey& o) const {
    if (dims != o.dims || center != o.center) return false;
    for (int i = 0; i < 3; ++i)
      if (std::abs(scale[i] - o.scale[i]) > 1e-5f * std::max(std::abs(scale[i]), std::abs(o.scale[i]))) return false;
    return true;
  }
};

ShapeKey shapeKeyOf(const Collider& c, const glm::vec3& scale) {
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
  }
  return k;
}
ShapeKey shapeKeyOf(const Collider& c) { return shapeKeyOf(c, axisScale(c.gameObject().localToWorld())); }

glm::vec3 boxHalf(const ShapeKey& k) { return glm::max(glm::abs(glm::vec3(k.dims)) * k.scale * 0.5f, glm::vec3(kMinSize)); }

// Bullet keeps the margin inside the box; a thin box needs a thin one.
void sizeBox(btBoxShape& box, const glm::vec3& half) {
  const float m = std::min({half.x, half.y, half.z});
  const float margin = m < 0.2f ? m * 0.2f : 0.04f;
  box.setMargin(margin);
  box.setImplicitShapeDimensions(bt(half) - btVector3(margin, margin, margin));
}

float sphereRadius(const ShapeKey& k) {
  return std::max(std::abs(k.dims.x) * std::max({k.scale.x, k.scale.y, k.scale.z}), kMinSize);
}

std::unique_ptr<btCollisionShape> makeShape(const Collider& c, const ShapeKey& k) {
  const glm::vec3 s = k.scale;
  switch (c.shape()) {
    case ShapeKind::Box: {
      const glm::vec3 h = boxHalf(k);
      auto box = std::make_unique<btBoxShape>(bt(h));
      sizeBox(*box, h);
      return box;
    }
    case ShapeKind::Sphere:
      return std::make_unique<btSphereShape>(sphereRadius(k));
    case ShapeKind::Capsule: {
      const int dir = std::clamp(static_cast<int>(k.dims.z), 0, 2);
      const float radial = std::max(s[(dir + 1) % 3], s[(dir + 2) % 3]);
      const float r = std::max(std::abs(k.dims.x) * radial, kMinSize);
      const float cylinder = std::max(std::abs(k.dims.y) * s[dir] - 2 * r, 0.0f);
      if (dir == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
      if (dir == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
      return std::make_unique<btCapsuleShape>(r, cylinder);
    }
  }
  return std::make_unique<btSphereShape>(0.5f);
}

Rigidbody* findOwner(const Collider& c) {
  for (GameObject* o = &c.gameObject(); o; o = o->parent())
    if (auto* rb = o->getComponent<Rigidbody>()) return rb;
  return nullptr;
}

template <class T>
void eraseValue(std::vector<T*>& v, T* x) {
  auto it = std::find(v.begin(), v.end(), x);
  if (it != v.end()) v.erase(it);
}

}  // namespace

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

namespace {

class StepWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  PhysicsWorld::Impl* impl = nullptr;
  void baseIntegrate(btScalar dt) { btDiscreteDynamicsWorld::integrateTransforms(dt); }

 protected:
  void integrateTransforms(btScalar dt) override;
};

BodyHandle* ownerOf(const btCollisionObject* o) {
  if (o->getUserIndex() == kBodyObject) return static_cast<BodyHandle*>(o->getUserPointer());
  if (o->getUserIndex() == kColliderObject) return static_cast<ColliderHandle*>(o->getUserPointer())->owner;
  return nullptr;
}

ColliderHandle* colliderOf(const btCollisionObject* o, int index) {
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

// Far enough from a boundary that GJK's answer cannot differ.
constexpr float kOverlapSlack = 0.01f;

// Marks a trigger pair that Bullet would have tested this step.
constexpr int kTriggerDue = 0x7452;  // kept in btBroadphasePair::m_internalTmpValue

// Brings a static's pose up to date before it is read.
void freshen(const btCollisionObject* o) {
  if (o->getUserIndex() != kColliderObject) return;
  auto* c = static_cast<ColliderHandle*>(o->getUserPointer());
  if (!c->posePending) return;
  c->posePending = false;
  c->object->setWorldTransform(colliderPose(*c->comp, c->comp->gameObject().localToWorld(), c->poseScale));
}

// A trigger meeting only asks whether the two overlap: the engine answers
// that itself after the step, without Bullet's contact points (which cost
// a penetration depth for every body deep inside a trigger box).
// A body the game holds still (a landed torso) cannot give way, and what
// hangs from it by joints cannot go far: a leg pressed between it and the
// floor, or a head and an arm pressed together under it, would be fought over
// by the ground and the joints for good and shake there. While a body is
// held, it and the bodies jointed to it pass through each other.
bool heldApart(const btCollisionObject* o0, const btCollisionObject* o1) {
  if (o0->getUserIndex() != kBodyObject || o1->getUserIndex() != kBodyObject) return false;
  const auto* h0 = static_cast<const BodyHandle*>(o0->getUserPointer())->heldBy;
  return h0 && h0 == static_cast<const BodyHandle*>(o1->getUserPointer())->heldBy;
}

void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
  auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (o0->hasContactResponse() && o1->hasContactResponse()) {
    if (heldApart(o0, o1)) {
      if (pair.m_algorithm) {
        btManifoldArray manifolds;
        pair.m_algorithm->getAllContactManifolds(manifolds);
        for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
      }
      return;
    }
    if (d.needsCollision(o0, o1)) {
      freshen(o0);
      freshen(o1);
    }
    btCollisionDispatcher::defaultNearCallback(pair, d, info);
    return;
  }
  pair.m_internalTmpValue = d.needsCollision(o0, o1) ? kTriggerDue : 0;
}

// Calls fn(collider, world transform) for each collider an object carries.
template <class F>
void forParts(const btCollisionObject* o, F&& fn) {
  if (o->getUserIndex() == kColliderObject) {
    fn(static_cast<ColliderHandle*>(o->getUserPointer()), o->getWorldTransform());
  } else if (o->getUserIndex() == kBodyObject) {
    const auto* b = static_cast<const BodyHandle*>(o->getUserPointer());
    for (ColliderHandle* c : b->sensorBody ? b->sensors : b->solids) fn(c, o->getWorldTransform() * c->local);
  }
}

// Whether `at` lies well inside the core of box `c` (the box less its
// rounded margin): then anything around that point overlaps the box.
bool deepInsideBox(const ColliderHandle& c, const btTransform& t, const btVector3& at) {
  if (c.shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
  const auto& box = static_cast<const btBoxShape&>(*c.shape);
  const btVector3 core = box.getHalfExtentsWithoutMargin() - btVector3(kOverlapSlack, kOverlapSlack, kOverlapSlack);
  const btVector3 p = t.invXform(at);
  return std::abs(p.x()) < core.x() && std::abs(p.y()) < core.y() && std::abs(p.z()) < core.z();
}

bool overlaps(const ColliderHandle& a, const btTransform& ta, const ColliderHandle& b, const btTransform& tb) {
  // The clear cases without GJK, which costs most for a body deep inside a
  // trigger (every limb lying in the floor's trigger skin, every step). The
  // shapes are convex and hold their own centre; the balls hold the shapes.
  const float apart = (tb.getOrigin() - ta.getOrigin()).length();
  if (apart > a.bound + b.bound + kOverlapSlack) return false;
  if (deepInsideBox(a, ta, tb.getOrigin()) || deepInsideBox(b, tb, ta.getOrigin())) return true;
  const auto* sa = static_cast<const btConvexShape*>(a.shape.get());
  const auto* sb = static_cast<const btConvexShape*>(b.shape.get());
  btGjkEpaSolver2::sResults r;
  // Distance works on the shapes without their margins.
  if (!btGjkEpaSolver2::Distance(sa, ta, sb, tb, tb.getOrigin() - ta.getOrigin(), r)) return true;
  return r.distance < sa->getMargin() + sb->getMargin();
}

enum class EventType { Exit, Enter, Stay };
struct Event {
  EventType type;
  Pair p;
};

}  // namespace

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
  std::vector<Event> events;
  int64_t steps = 0;

  // --- components come and go ---
  void registerBody(BodyHandle& b);
  void unregisterBody(BodyHandle& b);
  void destroyBody(BodyHandle& b);
  void registerCollider(ColliderHandle& c);
  void unregisterCollider(ColliderHandle& c);
  void destroyCollider(ColliderHandle& c);
  void registerJoint(JointHandle& j);
  void unregisterJoint(JointHandle& j);
  void destroyJoint(JointHandle& j);

  // --- building the Bullet world ---
  void resolve();
  void reassign(ColliderHandle& c);
  void detach(ColliderHandle& c);
  void makeStatic(ColliderHandle& c);
  void ensureShape(ColliderHandle& c);
  void rebuild(BodyHandle& b);
  void applySettings(BodyHandle& b);
  void addBody(BodyHandle& b);
  void removeBody(BodyHandle& b);
  void setKinematicNow(BodyHandle& b);
  void markHeld();
  // Held bodies are looked up every step: the list is kept, not remade.
  std::vector<BodyHandle*> jointed;
  const std::vector<BodyHandle*>& jointedTo(BodyHandle& k);
  btVector3 clearanceFromStatics(const BodyHandle& b);
  void rebuildOrder();
  void tryBuild(JointHandle& j);
  void dropConstraint(JointHandle& j);
  void removeConstraint(JointHandle& j);

  // --- the step ---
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
  void sweep(BodyHandle& b);
  void sweepTriggers(BodyHandle& b);
  void writeBack();
  void gather();
  void diff();
  void deliver();
  void deliverSide(size_t index, bool flipped);
  void purge(const ColliderHandle& c);
  glm::vec3 velocityOf(const ColliderHandle& c) const;
  btVector3 centreOf(const ColliderHandle& c) const;
  void pushPair(ColliderHandle* c0, ColliderHandle* c1, const btManifoldPoint* pt);
};

void StepWorld::integrateTransforms(btScalar dt) { impl->integrate(dt); }

// --- handle lifetimes ---

ColliderHandle::~ColliderHandle() {
  if (w) w->destroyCollider(*this);
}
BodyHandle::~BodyHandle() {
  if (w) w->destroyBody(*this);
}
JointHandle::~JointHandle() {
  if (w) w->destroyJoint(*this);
}

PhysicsWorld::Impl::Impl(SceneHost& r)
    : rt(r), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
  world.impl = this;
  dispatcher.setNearCallback(&nearCallback);
  // Static colliders are moved by us only; their boxes need no refresh each step.
  world.setForceUpdateAllAabbs(false);
  world.setGravity(bt(gravity));
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
  gCalculateCombinedFrictionCallback = &averageFriction;
  gCalculateCombinedRestitutionCallback = &averageRestitution;
  // Half a second of stillness puts a body to sleep: a landed hero stops
  // costing steps while its round's summary shows.
  gDeactivationTime = 0.5f;
  world.getSolverInfo().m_numIterations = 10;
}

PhysicsWorld::Impl::~Impl() {
  for (JointHandle* j : allJoints) {
    if (j->inWorld) world.removeConstraint(j->c.get());
    j->inWorld = j->registered = false;
    j->c.reset();
    j->a = j->b = nullptr;
    j->w = nullptr;
  }
  for (ColliderHandle* c : allColliders) {
    if (c->objectInWorld) world.removeCollisionObject(c->object.get());
    c->objectInWorld = c->registered = false;
    c->owner = nullptr;
    c->w = nullptr;
  }
  for (BodyHandle* b : allBodies) {
    if (b->inWorld) world.removeRigidBody(b->body.get());
    b->inWorld = b->registered = false;
    b->w = nullptr;
  }
}

// --- registration ---

void PhysicsWorld::Impl::registerBody(BodyHandle& b) {
  if (b.registered) return;
  b.registered = true;
  b.shapeDirty = true;
  bodies.push_back(&b);
  shapesDirty = ownershipDirty = orderDirty = true;
}

void PhysicsWorld::Impl::unregisterBody(BodyHandle& b) {
  if (!b.registered) return;
  removeBody(b);
  b.registered = false;
  for (ColliderHandle* c : colliders)
    if (c->owner == &b) purge(*c);
  eraseValue(bodies, &b);
  eraseValue(bodyOrder, &b);
  ownershipDirty = orderDirty = true;
}

void PhysicsWorld::Impl::destroyBody(BodyHandle& b) {
  unregisterBody(b);
  for (JointHandle* j : allJoints)
    if (j->a == &b || j->b == &b) dropConstraint(*j);
  for (ColliderHandle* c : colliders)
    if (c->owner == &b) {
      c->owner = nullptr;
      c->attach = Attach::Unresolved;
      ownershipDirty = true;
    }
  for (BodyHandle* o : bodies)
    if (o->parentBody == &b) o->parentBody = nullptr;
  eraseValue(allBodies, &b);
  b.w = nullptr;
}

void PhysicsWorld::Impl::registerCollider(ColliderHandle& c) {
  if (c.registered) return;
  c.registered = true;
  c.id = nextId++;
  c.attach = Attach::Unresolved;
  c.owner = nullptr;
  colliders.push_back(&c);
  ownershipDirty = true;
}

void PhysicsWorld::Impl::unregisterCollider(ColliderHandle& c) {
  if (!c.registered) return;
  purge(c);
  detach(c);
  c.registered = false;
  eraseValue(colliders, &c);
}

void PhysicsWorld::Impl::destroyCollider(ColliderHandle& c) {
  unregisterCollider(c);
  eraseValue(allColliders, &c);
  c.w = nullptr;
}

void PhysicsWorld::Impl::registerJoint(JointHandle& j) {
  if (j.registered) return;
  j.registered = true;
  joints.push_back(&j);
  jointsDirty = true;
}

void PhysicsWorld::Impl::unregisterJoint(JointHandle& j) {
  if (!j.registered) return;
  removeConstraint(j);
  j.registered = false;
  eraseValue(joints, &j);
}

void PhysicsWorld::Impl::destroyJoint(JointHandle& j) {
  unregisterJoint(j);
  dropConstraint(j);
  eraseValue(allJoints, &j);
  j.w = nullptr;
}

// --- building ---

void PhysicsWorld::Impl::resolve() {
  if (ownershipDirty) {
    ownershipDirty = false;
    for (ColliderHandle* c : colliders) reassign(*c);
  }
  if (shapesDirty) {
    shapesDirty = false;
    for (BodyHandle* b : bodies)
      if (b->shapeDirty) rebuild(*b);
  }
  if (orderDirty) {
    orderDirty = false;
    rebuildOrder();
  }
  if (jointsDirty) {
    jointsDirty = false;
    for (JointHandle* j : joints)
      if (!j->inWorld) tryBuild(*j);
  }
}

void PhysicsWorld::Impl::reassign(ColliderHandle& c) {
  Rigidbody* rb = findOwner(*c.comp);
  BodyHandle* h = rb ? rb->handle() : nullptr;
  Attach want = Attach::Static;
  if (rb) want = (h && h->registered) ? Attach::Body : Attach::Dormant;
  if (want != Attach::Body) h = nullptr;
  if (want == c.attach && h == c.owner) return;
  detach(c);
  // Read here rather than at onEnable: code that adds a collider sets its
  // fields after addComponent has switched it on.
  c.trigger = c.comp->isTrigger;
  c.attach = want;
  c.owner = h;
  if (want == Attach::Body) {
    h->shapeDirty = true;
    shapesDirty = true;
  } else if (want == Attach::Static) {
    makeStatic(c);
  }
}

void PhysicsWorld::Impl::detach(ColliderHandle& c) {
  if (c.objectInWorld) {
    world.removeCollisionObject(c.object.get());
    c.objectInWorld = false;
  }
  if (c.attach == Attach::Static) eraseValue(statics, &c);
  if (c.attach == Attach::Body && c.owner) {
    BodyHandle& b = *c.owner;
    // The body's shape refers to this collider's; it leaves the world until
    // the rebuild before the next step.
    removeBody(b);
    b.body->setCollisionShape(&placeholder);
    b.ownShape.reset();
    eraseValue(b.solids, &c);
    eraseValue(b.sensors, &c);
    b.shapeDirty = true;
    shapesDirty = true;
  }
  c.attach = Attach::Unresolved;
  c.owner = nullptr;
}

void PhysicsWorld::Impl::ensureShape(ColliderHandle& c) {
  const ShapeKey k = shapeKeyOf(*c.comp);
  if (c.shape && k == c.key) return;
  c.key = k;
  c.shape = makeShape(*c.comp, k);
  btVector3 centre;
  c.shape->getBoundingSphere(centre, c.bound);
  if (c.object) c.object->setCollisionShape(c.shape.get());
}

void PhysicsWorld::Impl::makeStatic(ColliderHandle& c) {
  ensureShape(c);
  if (!c.object) c.object = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *c.object;
  o.setCollisionShape(c.shape.get());
  o.setWorldTransform(colliderPose(*c.comp));
  o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | (c.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
  o.setFriction(c.comp->friction);
  o.setRestitution(c.comp->bounciness);
  o.setUserPointer(&c);
  o.setUserIndex(kColliderObject);
  const int group = c.trigger ? kStaticTrigger : kStaticSolid;
  world.addCollisionObject(&o, group, maskOf(group));
  o.forceActivationState(ISLAND_SLEEPING);
  c.objectInWorld = true;
  c.stamp = stampOf(&c.comp->gameObject(), nullptr);
  c.seenWorld = c.comp->gameObject().worldVersion();
  statics.push_back(&c);
}

void PhysicsWorld::Impl::rebuild(BodyHandle& b) {
  b.shapeDirty = false;
  if (!b.registered) return;
  removeBody(b);
  btRigidBody& rb = *b.body;
  rb.setCollisionShape(&placeholder);
  b.ownShape.reset();
  b.solids.clear();
  b.sensors.clear();
  for (ColliderHandle* c : colliders)
    if (c->attach == Attach::Body && c->owner == &b) (c->trigger ? b.sensors : b.solids).push_back(c);

  GameObject& o = b.comp->gameObject();
  const btTransform inv = bodyPose(o).inverse();
  for (auto* list : {&b.solids, &b.sensors})
    for (ColliderHandle* c : *list) {
      ensureShape(*c);
      c->local = inv * colliderPose(*c->comp);
      c->stamp = stampOf(&c->comp->gameObject(), &o);
    }
  b.scale = o.lossyScale();
  b.sensorBody = b.solids.empty() && !b.sensors.empty();

  const auto& parts = b.sensorBody ? b.sensors : b.solids;
  btCollisionShape* shape = &placeholder;
  if (parts.size() == 1 && isIdentity(parts[0]->local)) {
    shape = parts[0]->shape.get();
  } else if (!parts.empty()) {
    auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(parts.size()));
    for (ColliderHandle* c : parts) compound->addChildShape(c->local, c->shape.get());
    shape = compound.get();
    b.ownShape = std::move(compound);
  }
  rb.setCollisionShape(shape);

  {
    btVector3 mn, mx;
    shape->getAabb(btTransform::getIdentity(), mn, mx);
    b.extent = parts.empty() ? 0.0f : (mx - mn).length() * 0.5f;
  }
  b.ccdRadius = 0;
  if (!b.solids.empty()) {
    btVector3 mn, mx;
    shape->getAabb(btTransform::getIdentity(), mn, mx);
    const btVector3 half = (mx - mn) * 0.5f;
    b.ccdRadius = std::max(std::min({half.x(), half.y(), half.z()}), 0.0f);
    b.ccdCenter = (mn + mx) * 0.5f;
  }

  if (!b.sensorBody)
    for (ColliderHandle* s : b.sensors) {
      if (!s->object) s->object = std::make_unique<btCollisionObject>();
      btCollisionObject& so = *s->object;
      so.setCollisionShape(s->shape.get());
      so.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      so.setUserPointer(s);
      so.setUserIndex(kColliderObject);
    }
  applySettings(b);
  addBody(b);
}

void PhysicsWorld::Impl::applySettings(BodyHandle& b) {
  const Rigidbody& r = *b.comp;
  btRigidBody& rb = *b.body;
  b.mass = r.mass;
  b.drag = r.drag;
  b.angularDrag = r.angularDrag;
  b.useGravity = r.useGravity;
  b.kinematic = r.isKinematic;
  b.ccd = r.continuousCollision;
  b.freezePosition = r.freezePosition;
  b.freezeRotation = r.freezeRotation;

  auto factor = [](const glm::bvec3& f) {
    return btVector3(f.x ? 0.0f : 1.0f, f.y ? 0.0f : 1.0f, f.z ? 0.0f : 1.0f);
  };
  rb.setLinearFactor(factor(r.freezePosition));
  rb.setAngularFactor(factor(r.freezeRotation));
  if (b.kinematic) {
    rb.setMassProps(0, btVector3(0, 0, 0));
  } else {
    const auto& parts = b.sensorBody ? b.sensors : b.solids;
    const float m = std::max(r.mass, kMinMass);
    btVector3 inertia(0.1f * m, 0.1f * m, 0.1f * m);  // a ball of radius 0.5 when there is no shape
    if (!parts.empty()) {
      float total = 0;
      for (ColliderHandle* c : parts) total += volumeOf(*c->shape);
      inertia.setZero();
      for (ColliderHandle* c : parts) {
        const float share = total > 0 ? m * volumeOf(*c->shape) / total : m / parts.size();
        btVector3 li;
        c->shape->calculateLocalInertia(share, li);
        const btMatrix3x3& rot = c->local.getBasis();
        const btVector3 d = c->local.getOrigin();
        for (int i = 0; i < 3; ++i) {
          float v = 0;
          for (int k = 0; k < 3; ++k) v += rot[i][k] * rot[i][k] * li[k];
          inertia[i] += v + share * (d.length2() - d[i] * d[i]);
        }
      }
    }
    rb.setMassProps(m, inertia);
  }
  int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                         btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (b.kinematic) flags |= btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT;
  if (b.sensorBody) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  rb.setCollisionFlags(flags);
  rb.updateInertiaTensor();
  rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  rb.setGravity(b.useGravity && !b.kinematic ? bt(gravity) : btVector3(0, 0, 0));
  rb.setDamping(dampingFor(r.drag, dt), dampingFor(r.angularDrag, dt));
  rb.setSleepingThresholds(kLinearSleep, kAngularSleep);
  rb.setCcdMotionThreshold(0);  // the engine sweeps fast bodies itself (compounds too)
  // Round things get a little rolling resistance so that heads, pins and
  // balls come to rest; boxes need none (and it costs solver rows).
  bool round = false;
  for (auto* list : {&b.solids, &b.sensors})
    for (ColliderHandle* c : *list) round |= c->comp->shape() != ShapeKind::Box;
  rb.setRollingFriction(round ? kRollingFriction : 0.0f);
  rb.setSpinningFriction(round ? kRollingFriction : 0.0f);
  const auto& parts = b.solids.empty() ? b.sensors : b.solids;
  if (!parts.empty()) {
    rb.setFriction(parts[0]->comp->friction);
    rb.setRestitution(parts[0]->comp->bounciness);
  }
}

void PhysicsWorld::Impl::addBody(BodyHandle& b) {
  if (b.inWorld || !b.registered) return;
  btRigidBody& rb = *b.body;
  GameObject& o = b.comp->gameObject();
  rb.setCenterOfMassTransform(bodyPose(o));
  rb.setInterpolationWorldTransform(rb.getWorldTransform());  // arrives without a move
  int group = b.sensorBody ? kBodyTrigger : b.kinematic ? kKinematic : kDynamic;
  int mask = maskOf(group);
  if (b.solids.empty() && b.sensors.empty()) mask = 0;
  world.addRigidBody(&rb, group, mask);
  rb.forceActivationState(ACTIVE_TAG);
  rb.setDeactivationTime(0);
  b.placed = true;
  if (!b.sensorBody)
    for (ColliderHandle* s : b.sensors) {
      s->object->setWorldTransform(rb.getWorldTransform() * s->local);
      world.addCollisionObject(s->object.get(), kBodyTrigger, maskOf(kBodyTrigger));
      s->objectInWorld = true;
    }
  b.inWorld = true;
  b.stamp = stampOf(&o, nullptr);
  jointsDirty = true;
}

void PhysicsWorld::Impl::removeBody(BodyHandle& b) {
  if (!b.inWorld) return;
  // Constraints go before their bodies.
  for (JointHandle* j : joints)
    if (j->inWorld && (j->a == &b || j->b == &b)) removeConstraint(*j);
  if (!b.sensorBody)
    for (ColliderHandle* s : b.sensors)
      if (s->objectInWorld) {
        world.removeCollisionObject(s->object.get());
        s->objectInWorld = false;
      }
  world.removeRigidBody(b.body.get());
  b.inWorld = false;
}

// How far a body must move to stand clear of the static solids it has sunk
// into (a torso stopped on the step it hit the floor), from its contacts. At
// most half a unit: anything deeper is no resting contact.
btVector3 PhysicsWorld::Impl::clearanceFromStatics(const BodyHandle& b) {
  btVector3 push(0, 0, 0);
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const bool first = m->getBody0() == b.body.get();
    if (!first && m->getBody1() != b.body.get()) continue;
    const btCollisionObject* other = first ? m->getBody1() : m->getBody0();
    if (other->getUserIndex() != kColliderObject || other->hasContactResponse() == false) continue;
    if (static_cast<const ColliderHandle*>(other->getUserPointer())->attach != Attach::Static) continue;
    // The points were found before the last step moved the body (some of
    // the way out already): measured again where it is now.
    m->refreshContactPoints(m->getBody0()->getWorldTransform(), m->getBody1()->getWorldTransform());
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& p = m->getContactPoint(k);
      if (p.getDistance() >= 0) continue;
      const btVector3 out = (first ? p.m_normalWorldOnB : -p.m_normalWorldOnB) * -p.getDistance();
      // Enough along each direction for the deepest point; contacts sharing
      // a direction do not add up.
      for (int a = 0; a < 3; ++a)
        push[a] = out[a] > 0 ? std::max(push[a], out[a]) : std::min(push[a], out[a]);
    }
  }
  return push.length() > 0.5f ? btVector3(0, 0, 0) : push;
}

// The bodies joined to `k` by joints, directly or through others, `k` first.
const std::vector<BodyHandle*>& PhysicsWorld::Impl::jointedTo(BodyHandle& k) {
  std::vector<BodyHandle*>& reached = jointed;
  reached.assign(1, &k);
  for (size_t i = 0; i < reached.size(); ++i)
    for (const JointHandle* j : joints) {
      if (!j->inWorld || !j->b) continue;
      BodyHandle* other = j->a == reached[i] ? j->b : j->b == reached[i] ? j->a : nullptr;
      if (other && std::find(reached.begin(), reached.end(), other) == reached.end()) reached.push_back(other);
    }
  return reached;
}

// Marks each held body with joints, and every body jointed to it directly or
// through others, with that body.
void PhysicsWorld::Impl::markHeld() {
  for (BodyHandle* b : bodies) {
    if (b->heldBy != b) b->heldFor = 0;
    b->heldBy = nullptr;
  }
  for (BodyHandle* k : bodies) {
    if (!k->inWorld || !k->kinematic || k->joints == 0 || k->heldBy) continue;
    k->heldFor += dt;
    for (BodyHandle* b : jointedTo(*k))
      if (!b->heldBy) b->heldBy = k;
  }
  // A body held where it landed can hold what hangs from it partly in the
  // ground (a torso frozen tilted, a shoulder at the floor, a leg's limit
  // pointing into it): the ground and the joint fight over the part for good
  // and it shakes there. Once the parts have had a second to fall into
  // place, the joints on the held body keep them moving with it but no
  // longer pull them back, into place or within their limits.
  for (JointHandle* j : joints) {
    if (!j->inWorld || !j->c || !j->a || !j->b) continue;
    const BodyHandle* k = j->a->heldBy;
    const bool slack = k && j->b->heldBy == k && (j->a == k || j->b == k) && k->heldFor > kHeldSettleTime;
    if (slack == j->slack) continue;
    j->slack = slack;
    if (auto* g = dynamic_cast<btGeneric6DofSpring2Constraint*>(j->c.get())) {
      for (int i = 0; i < 3; ++i) g->setParam(BT_CONSTRAINT_STOP_ERP, slack ? 0.0f : kJointErp, i);
      for (int i = 3; i < 6; ++i) g->setParam(BT_CONSTRAINT_STOP_ERP, slack ? 0.0f : kLimitErp, i);
    } else if (auto* h = dynamic_cast<btHingeConstraint*>(j->c.get())) {
      h->setParam(BT_CONSTRAINT_ERP, slack ? 0.0f : kJointErp, -1);
      h->setParam(BT_CONSTRAINT_STOP_ERP, slack ? 0.0f : kJointErp, -1);
    }
  }
}

void PhysicsWorld::Impl::setKinematicNow(BodyHandle& b) {
  // A body held still where it sank into the ground is held resting on it:
  // sunk, it would pin whatever hangs from it into the ground, where the
  // ground and its joints fight over them for good (a head spinning on the
  // floor under a landed torso).
  if (!b.kinematic && b.comp->isKinematic && b.inWorld) {
    const btVector3 push = clearanceFromStatics(b);
    if (!push.isZero()) {
      // What hangs from it comes along, its joints as they were.
      for (BodyHandle* part : jointedTo(b)) {
        GameObject& o = part->comp->gameObject();
        o.setPosition(o.position() + gl(push));
      }
    }
  }
  // Bullet needs a body that changes kind taken out and put back.
  const bool was = b.inWorld;
  removeBody(b);
  b.body->setLinearVelocity(btVector3(0, 0, 0));
  b.body->setAngularVelocity(btVector3(0, 0, 0));
  b.body->clearForces();
  applySettings(b);
  if (was) addBody(b);
}

void PhysicsWorld::Impl::rebuildOrder() {
  for (BodyHandle* b : bodies) {
    b->depth = 0;
    b->parentBody = nullptr;
    for (GameObject* o = b->comp->gameObject().parent(); o; o = o->parent()) {
      ++b->depth;
      if (!b->parentBody)
        if (auto* rb = o->getComponent<Rigidbody>(); rb && rb->handle() && rb->handle()->registered)
          b->parentBody = rb->handle();
    }
  }
  bodyOrder = bodies;
  std::stable_sort(bodyOrder.begin(), bodyOrder.end(),
                   [](const BodyHandle* x, const BodyHandle* y) { return x->depth < y->depth; });
}

// --- joints ---

namespace {

btMatrix3x3 jointBasis(const Joint& j) {
  glm::vec3 x = glm::length(j.axis) > 1e-6f ? glm::normalize(j.axis) : glm::vec3(1, 0, 0);
  if (auto* ct = dynamic_cast<const ConeTwistJoint*>(&j)) {
    // Bullet twists about x and swings about z (span 1) and y (span 2).
    glm::vec3 z = ct->swingAxis - x * glm::dot(ct->swingAxis, x);
    z = glm::length(z) > 1e-6f ? glm::normalize(z) : anyPerpendicular(x);
    return fromColumns(x, glm::cross(z, x), z);
  }
  if (dynamic_cast<const HingeJoint*>(&j)) {
    // Bullet's hinge turns about z.
    const glm::vec3 z = x;
    const glm::vec3 px = anyPerpendicular(z);
    return fromColumns(px, glm::cross(z, px), z);
  }
  return btMatrix3x3::getIdentity();
}

std::unique_ptr<btTypedConstraint> makeConstraint(const Joint& j, btRigidBody& a, btRigidBody& b, const btTransform& fa,
                                                  const btTransform& fb) {
  constexpr float kRad = 3.14159265f / 180.0f;
  if (auto* ct = dynamic_cast<const ConeTwistJoint*>(&j)) {
    // Bullet's own cone-twist constraint jitters and spins limbs up at rest;
    // the 6-DOF one settles. Twist is its x, swing 2 its y, swing 1 its z.
    // It reads the angles about y, then x, then z: the middle one, the twist,
    // is the one that must stay well below a right angle, where the other
    // two lose their meaning and a limb at its swing limit flails. Twists are
    // small; swings reach 80 degrees (an arm).
    auto c = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, fa, fb, RO_YXZ);
    c->setLinearLowerLimit(btVector3(0, 0, 0));
    c->setLinearUpperLimit(btVector3(0, 0, 0));
    const btVector3 span(std::min(std::abs(ct->twistSpan), 85.0f) * kRad, std::abs(ct->swingSpan2) * kRad,
                         std::abs(ct->swingSpan1) * kRad);
    c->setAngularLowerLimit(-span);
    c->setAngularUpperLimit(span);
    // A softer limit stop and a little joint friction keep limbs from
    // bouncing between their stops once the body lies still.
    const float lighter = std::min(a.getInvMass() > 0 ? 1 / a.getInvMass() : 1e9f,
                                   b.getInvMass() > 0 ? 1 / b.getInvMass() : 1e9f);
    for (int i = 3; i < 6; ++i) {
      c->setParam(BT_CONSTRAINT_STOP_ERP, kLimitErp, i);
      c->enableMotor(i, true);
      c->setTargetVelocity(i, 0);
      c->setMaxMotorForce(i, kJointFriction * lighter);
    }
    return c;
  }
  if (auto* h = dynamic_cast<const HingeJoint*>(&j)) {
    auto c = std::make_unique<btHingeConstraint>(a, b, fa, fb, false);
    c->setLimit(h->lowLimit * kRad, h->highLimit * kRad);
    return c;
  }
  return std::make_unique<btFixedConstraint>(a, b, fa, fb);
}

}  // namespace

void PhysicsWorld::Impl::tryBuild(JointHandle& j) {
  Joint& jc = *j.comp;
  Rigidbody* ra = jc.gameObject().getComponent<Rigidbody>();
  BodyHandle* a = ra ? ra->handle() : nullptr;
  if (!ra) {
    if (!j.warned) Log::warning("joint on " + jc.gameObject().path() + " has no Rigidbody on its object");
    j.warned = true;
    return;
  }
  if (!a || !a->inWorld) return;
  BodyHandle* b = nullptr;
  if (Rigidbody* rbB = jc.connectedBody.get()) {
    b = rbB->handle();
    if (!b || !b->inWorld) return;
    if (b == a) {
      if (!j.warned) Log::warning("joint on " + jc.gameObject().path() + " is connected to its own body");
      j.warned = true;
      return;
    }
  }
  if (j.c && (j.a != a || j.b != b)) dropConstraint(j);
  if (!j.c) {
    btRigidBody& A = *a->body;
    btRigidBody& B = b ? *b->body : btTypedConstraint::getFixedBody();
    if (!j.framesSet) {
      // The pose at the first build is the joint's rest pose; later builds
      // (after a deactivation) keep it.
      const glm::vec3 scale = jc.gameObject().lossyScale();
      j.fa = btTransform(jointBasis(jc), bt(jc.anchor * scale));
      const btTransform world = A.getWorldTransform() * j.fa;
      j.fb = b ? B.getWorldTransform().inverse() * world : world;
      j.framesSet = true;
    }
    j.c = makeConstraint(jc, A, B, j.fa, j.fb);
    j.slack = false;
    j.c->setOverrideNumSolverIterations(kJointIterations);
    j.a = a;
    j.b = b;
  }
  // The fixed body is shared by every world; it never keeps our references.
  world.addConstraint(j.c.get(), b && !jc.enableCollision);
  j.inWorld = true;
  ++a->joints;
  if (b) ++b->joints;
}

void PhysicsWorld::Impl::removeConstraint(JointHandle& j) {
  if (!j.inWorld) return;
  world.removeConstraint(j.c.get());
  j.inWorld = false;
  if (j.a) --j.a->joints;
  if (j.b) --j.b->joints;
  jointsDirty = true;
}

void PhysicsWorld::Impl::dropConstraint(JointHandle& j) {
  removeConstraint(j);
  j.c.reset();
  j.a = j.b = nullptr;
  jointsDirty = true;
}

// --- the step ---

void PhysicsWorld::Impl::step(double stepDt) {
  dt = static_cast<float>(stepDt);
  syncSettings();
  resolve();
  ++moveMark;
  syncTransforms();
  if (ownershipDirty || shapesDirty || jointsDirty || orderDirty) resolve();
  restKinematics();
  markHeld();
  wakeTouched();
  syncSensors();
  for (BodyHandle* b : bodies) {
    // Cleared for every body: one out of the world this step meets nothing.
    b->swept.clear();
    b->sweepLater.clear();
    if (!b->inWorld) continue;
    b->preVelocity = b->body->getLinearVelocity();
    b->wasActive = b->body->isActive();
    b->touching = false;
  }
  world.stepSimulation(dt, 0);
  ++steps;
  writeBack();
  syncSensors();
  gather();
  diff();
  deliver();
}

void PhysicsWorld::Impl::syncSettings() {
  for (BodyHandle* b : bodies)
    if (b->inWorld) refresh(*b);
}

void PhysicsWorld::Impl::refresh(BodyHandle& b) {
  const Rigidbody& r = *b.comp;
  if (r.isKinematic != b.kinematic) {
    setKinematicNow(b);
    return;
  }
  if (r.mass != b.mass || r.drag != b.drag || r.angularDrag != b.angularDrag || r.useGravity != b.useGravity ||
      r.continuousCollision != b.ccd || r.freezePosition != b.freezePosition || r.freezeRotation != b.freezeRotation) {
    applySettings(b);
    if (b.inWorld) b.body->activate(true);
  }
}

void PhysicsWorld::Impl::syncTransforms() {
  if (!rt.hasScene()) return;
  const Scene& s = rt.scene();
  if (&s == syncedScene && s.transformEpoch() == syncedEpoch) return;
  for (BodyHandle* b : bodies) {
    if (!b->inWorld) continue;
    GameObject& o = b->comp->gameObject();
    const Stamp st = stampOf(&o, nullptr);
    if (!(st == b->stamp)) {
      if (st.chain != b->stamp.chain) orderDirty = true;
      b->stamp = st;
      teleport(*b);
    }
    for (auto* list : {&b->solids, &b->sensors})
      for (size_t i = 0; i < list->size(); ++i) {
        ColliderHandle* c = (*list)[i];
        const GameObject* co = &c->comp->gameObject();
        if (co == &o) continue;
        const Stamp cs = stampOf(co, &o);
        if (cs == c->stamp) continue;
        if (cs.chain != c->stamp.chain) ownershipDirty = true;
        c->stamp = cs;
        moveMember(*b, *c, list == &b->sensors, i);
      }
  }
  // Most statics never move: their world version says so without walking
  // up their parents.
  for (size_t i = 0; i < statics.size(); ++i) {
    ColliderHandle& c = *statics[i];
    const GameObject& go = c.comp->gameObject();
    if (go.worldVersion() == c.seenWorld) continue;
    const Stamp st = stampOf(&go, nullptr);
    if (st == c.stamp) {
      (void)go.localToWorld();  // read, so that the next change moves the version
    } else {
      if (st.chain != c.stamp.chain) ownershipDirty = true;
      c.stamp = st;
      moveStatic(c);
    }
    c.seenWorld = go.worldVersion();
  }
}

// A collider on a child object moved against its body (a model leaning on
// the car): a compound child moves in place; anything else is rebuilt.
void PhysicsWorld::Impl::moveMember(BodyHandle& b, ColliderHandle& c, bool sensor, size_t index) {
  const btTransform local = bodyPose(b.comp->gameObject()).inverse() * colliderPose(*c.comp);
  const bool riding = sensor && !b.sensorBody;  // a trigger that follows the body on its own
  auto* compound = b.ownShape && b.ownShape->isCompound() ? static_cast<btCompoundShape*>(b.ownShape.get()) : nullptr;
  if (shapeKeyOf(*c.comp) == c.key && (riding || (compound && static_cast<int>(index) < compound->getNumChildShapes()))) {
    c.local = local;
    if (!riding) compound->updateChildTransform(static_cast<int>(index), local);
    b.body->activate(true);
    return;
  }
  b.shapeDirty = true;
  shapesDirty = true;
}

void PhysicsWorld::Impl::teleport(BodyHandle& b) {
  GameObject& o = b.comp->gameObject();
  const btTransform t = bodyPose(o);
  b.placed = true;
  bool reshaped = o.lossyScale() != b.scale;
  for (auto* list : {&b.solids, &b.sensors})
    for (ColliderHandle* c : *list) reshaped |= !(shapeKeyOf(*c->comp) == c->key);
  if (reshaped) {
    b.shapeDirty = true;
    shapesDirty = true;
  }
  const float moved = (t.getOrigin() - b.body->getWorldTransform().getOrigin()).length();
  if (b.kinematic && moved <= std::max(2 * b.extent, 0.5f)) {
    // Moved by the game: Bullet turns the move into the body's velocity, so
    // that it pushes what it meets. A jump further than its own size is a
    // teleport (a car put back at the start must not fling what is there).
    b.body->setWorldTransform(t);
  } else {
    b.body->setCenterOfMassTransform(t);
    // Bullet keeps a kinematic body's old place as the start of its move.
    b.body->setInterpolationWorldTransform(t);
    b.body->activate(true);
  }
}

void PhysicsWorld::Impl::moveStatic(ColliderHandle& c) {
  btCollisionObject& o = *c.object;
  const glm::mat4& m = c.comp->gameObject().localToWorld();
  const glm::vec3 scale = axisScale(m);
  const ShapeKey k = shapeKeyOf(*c.comp, scale);
  c.posePending = true;
  c.poseScale = scale;
  if (!(k == c.key)) {
    if (c.comp->shape() != ShapeKind::Capsule && c.key.dims.w == k.dims.w) {
      // Scaled by a tween every frame (the webs, a coin's punch): resized in
      // place, which Bullet's algorithms read afresh each step.
      c.key = k;
      if (c.comp->shape() == ShapeKind::Box)
        sizeBox(static_cast<btBoxShape&>(*c.shape), boxHalf(k));
      else
        static_cast<btSphereShape&>(*c.shape).setUnscaledRadius(sphereRadius(k));
      btVector3 centre;
      c.shape->getBoundingSphere(centre, c.bound);
    } else {
      // The pairs' algorithms hold the old shape.
      broadphase.getOverlappingPairCache()->cleanProxyFromPairs(o.getBroadphaseHandle(), &dispatcher);
      ensureShape(c);
    }
  }
  // The broadphase gets a loose box round the shape's bounding ball: the
  // pick-ups turn in place and the shelves glide a little every frame, and a
  // box that does not change costs it nothing.
  const btScalar r = c.bound + gContactBreakingThreshold;
  const btVector3 at = bt(glm::vec3(m * glm::vec4(c.comp->center, 1)));
  const btVector3 lo = at - btVector3(r, r, r), hi = at + btVector3(r, r, r);
  if (!(c.fatMin.x() <= lo.x() && c.fatMin.y() <= lo.y() && c.fatMin.z() <= lo.z() && hi.x() <= c.fatMax.x() &&
        hi.y() <= c.fatMax.y() && hi.z() <= c.fatMax.z())) {
    const btScalar slack = std::max(0.25f * c.bound, 0.1f);
    c.fatMin = lo - btVector3(slack, slack, slack);
    c.fatMax = hi + btVector3(slack, slack, slack);
    broadphase.setAabb(o.getBroadphaseHandle(), c.fatMin, c.fatMax, &dispatcher);
  }
  o.setUserIndex2(moveMark);
  moved = true;
}

// A kinematic body the game left where it was has nothing to push: it rests
// with no velocity, so that what lies against it can fall asleep (a rag doll
// round its frozen torso). Left awake, Bullet would wake everything touching
// it at every step. One the game moved is awake for the step of the move.
void PhysicsWorld::Impl::restKinematics() {
  for (BodyHandle* b : bodies) {
    if (!b->inWorld || !b->kinematic) continue;
    btRigidBody& rb = *b->body;
    if (b->placed) {
      rb.activate(true);
    } else if (rb.isActive()) {
      rb.setLinearVelocity(btVector3(0, 0, 0));
      rb.setAngularVelocity(btVector3(0, 0, 0));
      rb.forceActivationState(ISLAND_SLEEPING);
    }
    b->placed = false;
  }
}

// Sleeping bodies are not tested against statics; one that a static moved
// into (or out of) wakes up to see it.
void PhysicsWorld::Impl::wakeTouched() {
  if (!moved) return;
  moved = false;
  auto sleeper = [](const btCollisionObject* o) -> btCollisionObject* {
    BodyHandle* b = ownerOf(o);
    return b && b->inWorld && b->body->getActivationState() == ISLAND_SLEEPING ? b->body.get() : nullptr;
  };
  auto movedStatic = [this](const btCollisionObject* o) {
    return o->getUserIndex() == kColliderObject && o->getUserIndex2() == moveMark &&
           static_cast<const ColliderHandle*>(o->getUserPointer())->attach == Attach::Static;
  };
  btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i) {
    auto* o0 = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
    if (movedStatic(o0))
      if (btCollisionObject* b = sleeper(o1)) b->activate(true);
    if (movedStatic(o1))
      if (btCollisionObject* b = sleeper(o0)) b->activate(true);
  }
}

void PhysicsWorld::Impl::syncSensors() {
  for (BodyHandle* b : bodies) {
    if (!b->inWorld || b->sensorBody || b->sensors.empty()) continue;
    const bool active = b->body->isActive();
    for (ColliderHandle* s : b->sensors) {
      s->object->setWorldTransform(b->body->getWorldTransform() * s->local);
      s->object->forceActivationState(active ? ACTIVE_TAG : ISLAND_SLEEPING);
    }
  }
}

namespace {

// Whether the segment a-b passes within `reach` of the box [-half, half]: a
// slab test against the box grown by reach, which holds every such point.
bool segmentNearBox(const btVector3& a, const btVector3& b, const btVector3& half, float reach) {
  const btVector3 d = b - a;
  float t0 = 0, t1 = 1;
  for (int i = 0; i < 3; ++i) {
    const float lo = -half[i] - reach, hi = half[i] + reach;
    if (std::abs(d[i]) < 1e-12f) {
      if (a[i] < lo || a[i] > hi) return false;
      continue;
    }
    float u0 = (lo - a[i]) / d[i], u1 = (hi - a[i]) / d[i];
    if (u0 > u1) std::swap(u0, u1);
    t0 = std::max(t0, u0);
    t1 = std::min(t1, u1);
    if (t0 > t1) return false;
  }
  return true;
}

bool segmentNearPoint(const btVector3& a, const btVector3& b, const btVector3& p, float reach) {
  const btVector3 d = b - a;
  const float len2 = d.length2();
  const float t = len2 > 0 ? std::clamp((p - a).dot(d) / len2, 0.0f, 1.0f) : 0.0f;
  return (a + d * t - p).length2() <= reach * reach;
}

// Slack on top of the swept ball's radius for the test above: Bullet's cast
// reports a meeting within a thousandth of a unit.
constexpr float kSweepSlack = 0.01f;

// One sweep of a fast body's path: the first static or kinematic solid it
// meets, and every trigger on the way.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  const btCollisionObject* me;
  const BodyHandle* body;
  btVector3 motion;
  btVector3 from, to;
  float radius = 0;
  float solidFraction = 1;
  std::vector<std::pair<ColliderHandle*, float>>* hits;
  std::vector<std::pair<ColliderHandle*, btTransform>>* later = nullptr;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ConvexResultCallback::needsCollision(proxy)) return false;
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == me || ownerOf(o) == body) return false;
    // A dynamic solid neither stops the sweep nor counts as crossed: testing
    // it would only be thrown away (a limb against the torso every step).
    if (o->hasContactResponse() && !o->isStaticOrKinematicObject()) return false;
    if (!me->checkCollideWith(o)) return false;
    freshen(o);
    if (!mayMeet(*o, *proxy)) return false;
    if (later && !o->hasContactResponse() && o->getUserIndex() == kColliderObject) {
      later->emplace_back(static_cast<ColliderHandle*>(o->getUserPointer()), o->getWorldTransform());
      return false;
    }
    return true;
  }

  // Bullet's cast costs a few thousand instructions per candidate, and the
  // broadphase hands over everything whose box meets the box of the whole
  // path (the floor under a driving car, every time). A path that stays
  // clear of the shape's box cannot meet the shape.
  bool mayMeet(const btCollisionObject& o, const btBroadphaseProxy& proxy) const {
    const float reach = radius + kSweepSlack;
    const btCollisionShape* shape = o.getCollisionShape();
    const btTransform& t = o.getWorldTransform();
    switch (shape->getShapeType()) {
      case BOX_SHAPE_PROXYTYPE:
        return segmentNearBox(t.invXform(from), t.invXform(to),
                              static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), reach);
      case SPHERE_SHAPE_PROXYTYPE:
        return segmentNearPoint(from, to, t.getOrigin(),
                                reach + static_cast<const btSphereShape*>(shape)->getRadius());
      default: {
        const btVector3 centre = (proxy.m_aabbMin + proxy.m_aabbMax) * 0.5f;
        return segmentNearBox(from - centre, to - centre, (proxy.m_aabbMax - proxy.m_aabbMin) * 0.5f, reach);
      }
    }
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    const btCollisionObject* o = r.m_hitCollisionObject;
    if (!o->hasContactResponse()) {
      const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      if (ColliderHandle* c = colliderOf(o, index)) hits->emplace_back(c, r.m_hitFraction);
      return m_closestHitFraction;
    }
    if (!o->isStaticOrKinematicObject()) return m_closestHitFraction;
    const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Sliding along or leaving a surface is no impact.
    if (n.dot(motion) >= -kCcdPenetration) return m_closestHitFraction;
    solidFraction = std::min(solidFraction, static_cast<float>(r.m_hitFraction));
    return m_closestHitFraction;
  }
};

}  // namespace

void PhysicsWorld::Impl::integrate(btScalar stepDt) {
  // Bodies pressed by a solid contact this step keep the solver's path.
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    if (m->getNumContacts() == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    if (!o0->hasContactResponse() || !o1->hasContactResponse()) continue;
    if (o0->getUserIndex() == kBodyObject) static_cast<BodyHandle*>(o0->getUserPointer())->touching = true;
    if (o1->getUserIndex() == kBodyObject) static_cast<BodyHandle*>(o1->getUserPointer())->touching = true;
  }
  for (BodyHandle* b : bodies)
    if (b->inWorld) b->start = b->body->getWorldTransform();
  world.baseIntegrate(stepDt);
  for (BodyHandle* b : bodies) {
    if (!b->inWorld || b->kinematic || !b->body->isActive()) continue;
    btRigidBody& rb = *b->body;
    if (!b->touching && b->joints == 0) {
      // Semi-implicit Euler overshoots a constant force by a dt^2 / 2 per
      // step; taking that back gives the exact parabola in free flight.
      btTransform t = rb.getWorldTransform();
      t.getOrigin() -= rb.getTotalForce() * (rb.getInvMass() * 0.5f * stepDt * stepDt);
      rb.setCenterOfMassTransform(t);
    }
    if (b->ccd && !b->solids.empty() && b->ccdRadius > 0) sweep(*b);
  }
}

void PhysicsWorld::Impl::sweep(BodyHandle& b) {
  btRigidBody& rb = *b.body;
  const btTransform end = rb.getWorldTransform();
  const btVector3 from = b.start * b.ccdCenter;
  const btVector3 to = end * b.ccdCenter;
  const btVector3 motion = to - from;
  const float threshold = 0.25f * b.ccdRadius;
  if (motion.length2() <= threshold * threshold) return;
  // A sphere well inside the body, so that resting on a floor is no hit.
  const btSphereShape sphere(0.8f * b.ccdRadius);
  sweepHits.clear();
  SweepCallback cb;
  cb.me = &rb;
  cb.body = &b;
  cb.motion = motion;
  cb.from = from;
  cb.to = to;
  cb.radius = sphere.getRadius();
  cb.hits = &sweepHits;
  cb.later = &b.sweepLater;
  cb.m_collisionFilterGroup = rb.getBroadphaseHandle()->m_collisionFilterGroup;
  cb.m_collisionFilterMask = rb.getBroadphaseHandle()->m_collisionFilterMask;
  world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                        btTransform(btQuaternion::getIdentity(), to), cb);
  if (cb.solidFraction < 1) {
    const float f = cb.solidFraction;
    btTransform t;
    t.setOrigin(b.start.getOrigin().lerp(end.getOrigin(), f));
    t.setRotation(b.start.getRotation().slerp(end.getRotation(), f));
    rb.setCenterOfMassTransform(t);
  }
  for (auto& [c, fraction] : sweepHits)
    if (fraction <= cb.solidFraction) b.swept.push_back(c);
  b.sweepFrom = from;
  b.sweepTo = to;
  b.sweepRadius = sphere.getRadius();
  b.sweepFraction = cb.solidFraction;
}

void PhysicsWorld::Impl::sweepTriggers(BodyHandle& b) {
  if (b.sweepLater.empty() || b.solids.empty()) return;
  const btSphereShape sphere(b.sweepRadius);
  const btTransform from(btQuaternion::getIdentity(), b.sweepFrom), to(btQuaternion::getIdentity(), b.sweepTo);
  const uint32_t self = b.solids[0]->id;
  for (auto& [c, at] : b.sweepLater) {
    const uint64_t key = self < c->id ? (static_cast<uint64_t>(self) << 32) | c->id
                                      : (static_cast<uint64_t>(c->id) << 32) | self;
    if (std::any_of(cur.begin(), cur.end(), [key](const Pair& p) { return p.key == key; })) continue;
    sweepHits.clear();
    SweepCallback cb;
    cb.me = b.body.get();
    cb.body = &b;
    cb.motion = b.sweepTo - b.sweepFrom;
    cb.hits = &sweepHits;
    btCollisionWorld::objectQuerySingle(&sphere, from, to, c->object.get(), c->object->getCollisionShape(), at, cb, 0);
    for (auto& [hit, fraction] : sweepHits)
      if (fraction <= b.sweepFraction) pushPair(b.solids[0], hit, nullptr);
  }
}

void PhysicsWorld::Impl::writeBack() {
  bool any = false;
  for (BodyHandle* b : bodyOrder) {
    b->written = false;
    if (!b->inWorld || b->kinematic) continue;
    const bool parentMoved = b->parentBody && b->parentBody->written;
    if (!b->wasActive && !b->body->isActive() && !parentMoved) continue;
    const btTransform& t = b->body->getWorldTransform();
    GameObject& o = b->comp->gameObject();
    o.setPosition(gl(t.getOrigin()));
    o.setRotation(gl(t.getRotation()));
    b->written = any = true;
  }
  if (any)
    for (BodyHandle* b : bodies)
      if (b->inWorld) b->stamp = stampOf(&b->comp->gameObject(), nullptr);
  if (rt.hasScene()) {
    syncedScene = &rt.scene();
    syncedEpoch = syncedScene->transformEpoch();
  }
}

void PhysicsWorld::Impl::pushPair(ColliderHandle* c0, ColliderHandle* c1, const btManifoldPoint* pt) {
  Pair p;
  const bool swap = c1->id < c0->id;
  p.a = swap ? c1 : c0;
  p.b = swap ? c0 : c1;
  p.idA = p.a->id;
  p.idB = p.b->id;
  p.key = (static_cast<uint64_t>(p.idA) << 32) | p.idB;
  p.trigger = c0->trigger || c1->trigger;
  if (pt) {
    p.depth = pt->getDistance();
    p.point = (pt->getPositionWorldOnA() + pt->getPositionWorldOnB()) * 0.5f;
    // Bullet's normal points from body 1 to body 0.
    p.normal = swap ? -pt->m_normalWorldOnB : pt->m_normalWorldOnB;
  }
  cur.push_back(p);
}

void PhysicsWorld::Impl::gather() {
  cur.clear();
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int k = m->getNumContacts();
    if (k == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    for (int j = 0; j < k; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      ColliderHandle* c0 = colliderOf(o0, pt.m_index0);
      ColliderHandle* c1 = colliderOf(o1, pt.m_index1);
      if (c0 && c1 && c0 != c1) pushPair(c0, c1, &pt);
    }
  }
  // Trigger meetings: tested where the step left them; pairs Bullet skipped
  // (both asleep) keep what they had.
  btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
  const size_t before = prev.size();
  for (int i = 0; i < pairs.size(); ++i) {
    btBroadphasePair& bp = pairs[i];
    const auto* o0 = static_cast<const btCollisionObject*>(bp.m_pProxy0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(bp.m_pProxy1->m_clientObject);
    if (o0->hasContactResponse() && o1->hasContactResponse()) continue;
    const bool due = bp.m_internalTmpValue == kTriggerDue;
    bp.m_internalTmpValue = 0;
    if (due) {
      freshen(o0);
      freshen(o1);
    }
    forParts(o0, [&](ColliderHandle* c0, const btTransform& t0) {
      forParts(o1, [&](ColliderHandle* c1, const btTransform& t1) {
        if (c0 == c1) return;
        if (due) {
          if (overlaps(*c0, t0, *c1, t1)) pushPair(c0, c1, nullptr);
          return;
        }
        const uint64_t key = c0->id < c1->id ? (static_cast<uint64_t>(c0->id) << 32) | c1->id
                                             : (static_cast<uint64_t>(c1->id) << 32) | c0->id;
        auto it = std::lower_bound(prev.begin(), prev.begin() + before, key,
                                   [](const Pair& p, uint64_t k) { return p.key < k; });
        if (it != prev.begin() + before && it->key == key) cur.push_back(*it);
      });
    });
  }
  for (BodyHandle* b : bodies)
    for (ColliderHandle* t : b->swept)
      if (!b->solids.empty()) pushPair(b->solids[0], t, nullptr);
  for (BodyHandle* b : bodies) sweepTriggers(*b);
  std::sort(cur.begin(), cur.end(), [](const Pair& x, const Pair& y) {
    return x.key != y.key ? x.key < y.key : x.depth < y.depth;
  });
  cur.erase(std::unique(cur.begin(), cur.end(), [](const Pair& x, const Pair& y) { return x.key == y.key; }),
            cur.end());
}

void PhysicsWorld::Impl::diff() {
  events.clear();
  enterBuf.clear();
  stayBuf.clear();
  size_t i = 0, j = 0;
  while (i < prev.size() || j < cur.size()) {
    if (j == cur.size() || (i < prev.size() && prev[i].key < cur[j].key)) {
      events.push_back({EventType::Exit, prev[i++]});
    } else if (i == prev.size() || cur[j].key < prev[i].key) {
      enterBuf.push_back(cur[j++]);
    } else {
      if (!cur[j].trigger) stayBuf.push_back(cur[j]);
      ++i;
      ++j;
    }
  }
  for (const Pair& p : enterBuf) events.push_back({EventType::Enter, p});
  for (const Pair& p : stayBuf) events.push_back({EventType::Stay, p});
  prev.swap(cur);
}

void PhysicsWorld::Impl::purge(const ColliderHandle& c) {
  prev.erase(std::remove_if(prev.begin(), prev.end(), [&](const Pair& p) { return p.a == &c || p.b == &c; }),
             prev.end());
  for (Event& e : events)
    if (e.p.a == &c || e.p.b == &c) e.p.a = e.p.b = nullptr;
}

glm::vec3 PhysicsWorld::Impl::velocityOf(const ColliderHandle& c) const {
  if (!c.owner) return glm::vec3(0);
  const BodyHandle& b = *c.owner;
  // A kinematic body's speed is that of its last move; a dynamic one's is
  // taken before the step resolved the impact.
  return gl(b.kinematic ? b.body->getLinearVelocity() : b.preVelocity);
}

btVector3 PhysicsWorld::Impl::centreOf(const ColliderHandle& c) const {
  if (c.owner) return (c.owner->body->getWorldTransform() * c.local).getOrigin();
  if (c.object) return c.object->getWorldTransform().getOrigin();
  return bt(c.comp->gameObject().transformPoint(c.comp->center));
}

void PhysicsWorld::Impl::deliver() {
  // Contact points are read from the poses of this step, before any handler
  // moves things.
  for (const Event& e : events)
    for (const ColliderHandle* c : {e.p.a, e.p.b})
      if (c && c->object) freshen(c->object.get());
  for (size_t i = 0; i < events.size(); ++i) {
    deliverSide(i, false);
    deliverSide(i, true);
  }
  events.clear();
}

void PhysicsWorld::Impl::deliverSide(size_t index, bool flipped) {
  const Event& e = events[index];
  auto live = [&e] {
    return e.p.a && e.p.b && e.p.a->registered && e.p.b->registered && e.p.a->id == e.p.idA &&
           e.p.b->id == e.p.idB;
  };
  if (!live()) return;
  ColliderHandle* self = flipped ? e.p.b : e.p.a;
  ColliderHandle* other = flipped ? e.p.a : e.p.b;

  Contact ct;
  ct.self = &self->comp->gameObject();
  ct.selfCollider = self->comp;
  ct.other = &other->comp->gameObject();
  ct.otherCollider = other->comp;
  ct.otherShape = other->comp->shape();
  ct.otherBody = other->owner ? other->owner->comp : nullptr;
  ct.point = gl(e.p.trigger ? centreOf(*other) : e.p.point);
  ct.normal = gl(flipped ? -e.p.normal : e.p.normal);
  ct.relativeVelocity = velocityOf(*other) - velocityOf(*self);

  void (Component::*fn)(const Contact&) = nullptr;
  const char* name = "";
  switch (e.type) {
    case EventType::Enter:
      fn = e.p.trigger ? &Component::onTriggerEnter : &Component::onCollisionEnter;
      name = e.p.trigger ? "onTriggerEnter" : "onCollisionEnter";
      break;
    case EventType::Exit:
      fn = e.p.trigger ? &Component::onTriggerExit : &Component::onCollisionExit;
      name = e.p.trigger ? "onTriggerExit" : "onCollisionExit";
      break;
    case EventType::Stay:
      fn = &Component::onCollisionStay;
      name = "onCollisionStay";
      break;
  }

  GameObject* targets[2] = {ct.self, self->owner ? &self->owner->comp->gameObject() : nullptr};
  if (targets[1] == targets[0]) targets[1] = nullptr;
  for (GameObject* o : targets) {
    if (!o) continue;
    for (size_t k = 0; k < o->components().size(); ++k) {
      if (o->destroyRequested() || !o->activeInHierarchy()) break;
      Component* c = o->components()[k].get();
      if (c->destroyRequested() || !c->isActiveAndEnabled()) continue;
      rt.guard(c, name, [&] { (c->*fn)(ct); });
      if (!live()) return;
    }
  }
}

// --- PhysicsWorld ---

PhysicsWorld::PhysicsWorld(SceneHost& rt) : impl_(std::make_unique<Impl>(rt)) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::fixedStep(double dt) { impl_->step(dt); }

void PhysicsWorld::sceneUnloading(Scene&) {
  // The next scene starts with the default unless its settings say otherwise.
  setGravity(kDefaultGravity);
  impl_->syncedScene = nullptr;
}

void PhysicsWorld::setGravity(const glm::vec3& g) {
  Impl& m = *impl_;
  m.gravity = g;
  m.world.setGravity(bt(g));
  for (BodyHandle* b : m.allBodies) {
    b->body->setGravity(b->useGravity && !b->kinematic ? bt(g) : btVector3(0, 0, 0));
    if (b->inWorld) b->body->activate(true);
  }
}

glm::vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

PhysicsWorld::Stats PhysicsWorld::stats() const {
  const Impl& m = *impl_;
  Stats s;
  for (const BodyHandle* b : m.bodies) {
    if (!b->inWorld) continue;
    ++s.bodies;
    if (b->body->isActive()) ++s.activeBodies;
  }
  for (const ColliderHandle* c : m.colliders) {
    const bool inWorld = c->objectInWorld || (c->owner && c->owner->inWorld);
    if (!inWorld) continue;
    if (c->trigger) ++s.triggers;
    else if (c->attach == Attach::Static) ++s.staticColliders;
  }
  for (const JointHandle* j : m.joints) s.joints += j->inWorld ? 1 : 0;
  s.contacts = static_cast<int>(m.prev.size());
  s.steps = m.steps;
  return s;
}

void installPhysics(SceneHost& rt) { rt.addSystem(std::make_unique<PhysicsWorld>(rt)); }

// --- components ---

namespace {

PhysicsWorld::Impl* worldOf(const Component& c) {
  const GameObject& o = c.gameObject();
  if (!o.inScene() || !o.scene().hasRuntime()) return nullptr;
  auto* pw = o.scene().host().system<PhysicsWorld>();
  return pw ? &pw->impl() : nullptr;
}

}  // namespace

void Rigidbody::onEnable() {
  PhysicsWorld::Impl* w = worldOf(*this);
  if (!w) return;
  if (!*handle_ || !(*handle_)->w) {
    auto h = std::make_shared<BodyHandle>();
    h->w = w;
    h->comp = this;
    h->body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(1, nullptr, &w->placeholder));
    h->body->setUserPointer(h.get());
    h->body->setUserIndex(kBodyObject);
    h->body->setWorldTransform(bodyPose(gameObject()));
    w->applySettings(*h);
    if (!isKinematic) {
      h->body->setLinearVelocity(bt(*pendingVelocity_) * h->body->getLinearFactor());
      h->body->setAngularVelocity(bt(*pendingAngularVelocity_) * h->body->getAngularFactor());
    }
    w->allBodies.push_back(h.get());
    *handle_ = std::move(h);
  }
  w->registerBody(**handle_);
}

void Rigidbody::onDisable() {
  if (BodyHandle* h = handle(); h && h->w) h->w->unregisterBody(*h);
}

void Rigidbody::onDestroy() { handle_->reset(); }

glm::vec3 Rigidbody::velocity() const {
  if (isKinematic) return glm::vec3(0);
  if (BodyHandle* h = handle()) return gl(h->body->getLinearVelocity());
  return *pendingVelocity_;
}

namespace {
BodyHandle* refreshed(BodyHandle* h) {
  if (h && h->w) h->w->refresh(*h);
  return h;
}
}  // namespace

void Rigidbody::setVelocity(const glm::vec3& v) {
  if (isKinematic) return;
  if (BodyHandle* h = refreshed(handle())) {
    h->body->setLinearVelocity(bt(v) * h->body->getLinearFactor());
    if (h->inWorld) h->body->activate(true);
  } else {
    *pendingVelocity_ = v;
  }
}

glm::vec3 Rigidbody::angularVelocity() const {
  if (isKinematic) return glm::vec3(0);
  if (BodyHandle* h = handle()) return gl(h->body->getAngularVelocity());
  return *pendingAngularVelocity_;
}

void Rigidbody::setAngularVelocity(const glm::vec3& w) {
  if (isKinematic) return;
  if (BodyHandle* h = refreshed(handle())) {
    h->body->setAngularVelocity(bt(w) * h->body->getAngularFactor());
    if (h->inWorld) h->body->activate(true);
  } else {
    *pendingAngularVelocity_ = w;
  }
}

void Rigidbody::addForce(const glm::vec3& f, ForceMode mode) {
  BodyHandle* h = refreshed(handle());
  if (!h || !h->registered || isKinematic) return;
  btRigidBody& b = *h->body;
  const btVector3 v = bt(f);
  const float m = std::max(mass, kMinMass);
  switch (mode) {
    case ForceMode::Force: b.applyCentralForce(v); break;
    case ForceMode::Acceleration: b.applyCentralForce(v * m); break;
    case ForceMode::Impulse: b.setLinearVelocity(b.getLinearVelocity() + v * b.getLinearFactor() / m); break;
    case ForceMode::VelocityChange: b.setLinearVelocity(b.getLinearVelocity() + v * b.getLinearFactor()); break;
  }
  b.activate(true);
}

void Rigidbody::addTorque(const glm::vec3& t, ForceMode mode) {
  BodyHandle* h = refreshed(handle());
  if (!h || !h->registered || isKinematic) return;
  btRigidBody& b = *h->body;
  const btVector3 v = bt(t);
  switch (mode) {
    case ForceMode::Force: b.applyTorque(v); break;
    case ForceMode::Acceleration: {
      const btMatrix3x3& r = b.getWorldTransform().getBasis();
      const btVector3 inv = b.getInvInertiaDiagLocal();
      btVector3 local = r.transpose() * v;
      for (int i = 0; i < 3; ++i) local[i] = inv[i] != 0 ? local[i] / inv[i] : 0;
      b.applyTorque(r * local);
      break;
    }
    case ForceMode::Impulse: b.applyTorqueImpulse(v); break;
    case ForceMode::VelocityChange: b.setAngularVelocity(b.getAngularVelocity() + v * b.getAngularFactor()); break;
  }
  b.activate(true);
}

void Rigidbody::setKinematic(bool on) {
  BodyHandle* h = handle();
  if (isKinematic == on && (!h || h->kinematic == on)) return;
  isKinematic = on;
  *pendingVelocity_ = glm::vec3(0);
  *pendingAngularVelocity_ = glm::vec3(0);
  if (!h) return;
  if (h->w)
    h->w->setKinematicNow(*h);
  else {
    h->body->setLinearVelocity(btVector3(0, 0, 0));
    h->body->setAngularVelocity(btVector3(0, 0, 0));
  }
}

void Rigidbody::setUseGravity(bool on) {
  useGravity = on;
  BodyHandle* h = handle();
  if (!h || !h->w) return;
  h->w->applySettings(*h);
  if (h->inWorld) h->body->activate(true);
}

bool Rigidbody::isSleeping() const {
  BodyHandle* h = handle();
  return h && h->inWorld && h->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::wakeUp() {
  if (BodyHandle* h = handle(); h && h->inWorld) h->body->activate(true);
}

Rigidbody* Collider::attachedRigidbody() const { return findOwner(*this); }

void Collider::onEnable() {
  PhysicsWorld::Impl* w = worldOf(*this);
  if (!w) return;
  if (!*handle_ || !(*handle_)->w) {
    auto h = std::make_shared<ColliderHandle>();
    h->w = w;
    h->comp = this;
    w->allColliders.push_back(h.get());
    *handle_ = std::move(h);
  }
  w->registerCollider(**handle_);
}

void Collider::onDisable() {
  if (ColliderHandle* h = handle(); h && h->w) h->w->unregisterCollider(*h);
}

void Collider::onDestroy() { handle_->reset(); }

void Joint::onEnable() {
  PhysicsWorld::Impl* w = worldOf(*this);
  if (!w) return;
  if (!*handle_ || !(*handle_)->w) {
    auto h = std::make_shared<JointHandle>();
    h->w = w;
    h->comp = this;
    w->allJoints.push_back(h.get());
    *handle_ = std::move(h);
  }
  w->registerJoint(**handle_);
}

void Joint::onDisable() {
  if (JointHandle* h = handle_->get(); h && h->w) h->w->unregisterJoint(*h);
}

void Joint::onDestroy() { handle_->reset(); }

void PhysicsSettings::awake() {
  if (!gameObject().inScene() || !scene().hasRuntime()) return;
  if (auto* w = host().system<PhysicsWorld>()) w->setGravity(gravity);
}

// --- registry ---

namespace {

template <class C>
TypeBuilder<C> colliderFields(TypeBuilder<C> t) {
  t.field("isTrigger", &Collider::isTrigger)
      .field("center", &Collider::center)
      .field("friction", &Collider::friction)
      .field("bounciness", &Collider::bounciness);
  return t;
}

template <class C>
TypeBuilder<C> jointFields(TypeBuilder<C> t) {
  t.field("connectedBody", &Joint::connectedBody)
      .field("anchor", &Joint::anchor)
      .field("axis", &Joint::axis)
      .field("enableCollision", &Joint::enableCollision);
  return t;
}

}  // namespace

void registerPhysicsComponents(Registry& r) {
  r.add<Rigidbody>("Rigidbody")
      .field("mass", &Rigidbody::mass)
      .field("drag", &Rigidbody::drag)
      .field("angularDrag", &Rigidbody::angularDrag)
      .field("useGravity", &Rigidbody::useGravity)
      .field("isKinematic", &Rigidbody::isKinematic)
      .field("continuousCollision", &Rigidbody::continuousCollision)
      .field("freezePosition", &Rigidbody::freezePosition)
      .field("freezeRotation", &Rigidbody::freezeRotation)
      .op("wakeUp", &Rigidbody::wakeUp)
      .op("setKinematic", &Rigidbody::setKinematic)
      .op("setUseGravity", &Rigidbody::setUseGravity);
  colliderFields(r.add<BoxCollider>("BoxCollider")).field("size", &BoxCollider::size);
  colliderFields(r.add<SphereCollider>("SphereCollider")).field("radius", &SphereCollider::radius);
  colliderFields(r.add<CapsuleCollider>("CapsuleCollider"))
      .field("radius", &CapsuleCollider::radius)
      .field("height", &CapsuleCollider::height)
      .field("direction", &CapsuleCollider::direction);
  jointFields(r.add<ConeTwistJoint>("ConeTwistJoint"))
      .field("swingAxis", &ConeTwistJoint::swingAxis)
      .field("swingSpan1", &ConeTwistJoint::swingSpan1)
      .field("swingSpan2", &ConeTwistJoint::swingSpan2)
      .field("twistSpan", &ConeTwistJoint::twistSpan);
  jointFields(r.add<HingeJoint>("HingeJoint"))
      .field("lowLimit", &HingeJoint::lowLimit)
      .field("highLimit", &HingeJoint::highLimit);
  jointFields(r.add<FixedJoint>("FixedJoint"));
  r.add<PhysicsSettings>("PhysicsSettings").field("gravity", &PhysicsSettings::gravity);
}

}  // namespace engine
