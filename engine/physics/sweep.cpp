// The sweep of fast bodies (continuousCollision): the path of each step
// cast as a ball, which stops the body at the first static or kinematic
// solid and finds every trigger crossed on the way. Apart from the step
// because it is a query of its own, with its own cheap rejections.
#include "engine/physics/world_internal.h"

namespace engine {

namespace {

constexpr float kCcdPenetration = 0.04f;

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

}  // namespace engine
