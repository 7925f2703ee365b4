// Contacts: which pairs Bullet tests at all, the step's meetings gathered
// into pairs (trigger overlaps judged by the engine itself), the enter, stay
// and exit events from one step to the next, and their delivery.
#include "engine/physics/world_internal.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

namespace engine {

namespace {

// Far enough from a boundary that GJK's answer cannot differ.
constexpr float kOverlapSlack = 0.01f;

// Marks a trigger pair that Bullet would have tested this step.
constexpr int kTriggerDue = 0x7452;  // kept in btBroadphasePair::m_internalTmpValue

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

// The radius of the ball round its centre that holds the shape.
float outerRadius(const ColliderHandle& c) {
  const btCollisionShape& s = *c.shape;
  switch (s.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: return std::min(c.bound, static_cast<const btBoxShape&>(s).getHalfExtentsWithMargin().length());
    case SPHERE_SHAPE_PROXYTYPE: return std::min(c.bound, static_cast<const btSphereShape&>(s).getRadius());
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& cap = static_cast<const btCapsuleShape&>(s);
      return std::min(c.bound, cap.getHalfHeight() + cap.getRadius());
    }
    default: return c.bound;
  }
}

// GJK answers on the shapes less their margins (a box's core, a sphere's
// centre, a capsule's segment) and compares the distance with the margins.
// The distance it reports is never short of the true one (its witness
// points are rebuilt from the shapes, and on a box face it may take another
// corner than the nearest), but may be longer: only "apart" is safe to tell
// without it, when the true distance clears the margins by the slack.
bool clearlyApart(float distance, float margins) { return distance > margins + kOverlapSlack; }

// Box `c` against a shape round `at` that lies within a ball of radius `outer`.
bool boxClearOfBall(const ColliderHandle& c, const btTransform& t, const btVector3& at, float outer) {
  if (c.shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
  const auto& box = static_cast<const btBoxShape&>(*c.shape);
  const btVector3 core = box.getHalfExtentsWithoutMargin();
  const btVector3 p = t.invXform(at);
  btVector3 out(0, 0, 0);
  for (int i = 0; i < 3; ++i) out[i] = std::max(std::abs(p[i]) - core[i], btScalar(0));
  return clearlyApart(out.length(), box.getMargin() + outer);
}

// Two boxes apart along a face of either by more than their margins and the
// slack cannot overlap (the cores' distance is at least that gap).
bool boxesApart(const btBoxShape& a, const btTransform& ta, const btBoxShape& b, const btTransform& tb) {
  const btVector3 ca = a.getHalfExtentsWithoutMargin(), cb = b.getHalfExtentsWithoutMargin();
  const btMatrix3x3& ra = ta.getBasis();
  const btMatrix3x3& rb = tb.getBasis();
  const btVector3 d = tb.getOrigin() - ta.getOrigin();
  const float reach = a.getMargin() + b.getMargin() + kOverlapSlack;
  for (int side = 0; side < 2; ++side) {
    const btMatrix3x3& r = side == 0 ? ra : rb;
    const btMatrix3x3& o = side == 0 ? rb : ra;
    const btVector3& c = side == 0 ? ca : cb;
    const btVector3& co = side == 0 ? cb : ca;
    for (int i = 0; i < 3; ++i) {
      const btVector3 n = r.getColumn(i);
      const float other = co.x() * std::abs(n.dot(o.getColumn(0))) + co.y() * std::abs(n.dot(o.getColumn(1))) +
                          co.z() * std::abs(n.dot(o.getColumn(2)));
      if (std::abs(n.dot(d)) - c[i] - other > reach) return true;
    }
  }
  return false;
}

// A sphere's centre or a capsule's segment, in the world.
bool coreSegment(const btCollisionShape& s, const btTransform& t, btVector3& p, btVector3& q) {
  if (s.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
    p = q = t.getOrigin();
    return true;
  }
  if (s.getShapeType() != CAPSULE_SHAPE_PROXYTYPE) return false;
  const auto& cap = static_cast<const btCapsuleShape&>(s);
  const btVector3 half = t.getBasis().getColumn(cap.getUpAxis()) * cap.getHalfHeight();
  p = t.getOrigin() - half;
  q = t.getOrigin() + half;
  return true;
}

float pointToSegment(const btVector3& x, const btVector3& p, const btVector3& q) {
  const btVector3 d = q - p;
  const float len2 = d.length2();
  const float u = len2 > 0 ? std::clamp((x - p).dot(d) / len2, 0.0f, 1.0f) : 0.0f;
  return (p + d * u - x).length();
}

bool overlaps(const ColliderHandle& a, const btTransform& ta, const ColliderHandle& b, const btTransform& tb) {
  // The clear cases without GJK, which costs most for a body deep inside a
  // trigger (every limb lying in the floor's trigger skin, every step). The
  // shapes are convex and hold their own centre; the balls hold the shapes.
  const float apart = (tb.getOrigin() - ta.getOrigin()).length();
  if (apart > a.bound + b.bound + kOverlapSlack) return false;
  if (deepInsideBox(a, ta, tb.getOrigin()) || deepInsideBox(b, tb, ta.getOrigin())) return true;
  if (!a.shape->isConvex() || !b.shape->isConvex()) return meshOverlaps(*a.shape, ta, *b.shape, tb);
  // Most pairs here are a limb, a coin or a car part beside a trigger.
  if (boxClearOfBall(a, ta, tb.getOrigin(), outerRadius(b)) || boxClearOfBall(b, tb, ta.getOrigin(), outerRadius(a)))
    return false;
  const int ka = a.shape->getShapeType(), kb = b.shape->getShapeType();
  if (ka == BOX_SHAPE_PROXYTYPE && kb == BOX_SHAPE_PROXYTYPE) {
    if (boxesApart(static_cast<const btBoxShape&>(*a.shape), ta, static_cast<const btBoxShape&>(*b.shape), tb))
      return false;
  } else {
    btVector3 pa, qa, pb, qb;
    if (coreSegment(*a.shape, ta, pa, qa) && coreSegment(*b.shape, tb, pb, qb)) {
      const float margins = a.shape->getMargin() + b.shape->getMargin();
      // A point and a point or a segment; two segments are left to GJK.
      if (pa == qa && clearlyApart(pointToSegment(pa, pb, qb), margins)) return false;
      if (pb == qb && clearlyApart(pointToSegment(pb, pa, qa), margins)) return false;
    }
  }
  const auto* sa = static_cast<const btConvexShape*>(a.shape.get());
  const auto* sb = static_cast<const btConvexShape*>(b.shape.get());
  btGjkEpaSolver2::sResults r;
  // Distance works on the shapes without their margins.
  if (!btGjkEpaSolver2::Distance(sa, ta, sb, tb, tb.getOrigin() - ta.getOrigin(), r)) return true;
  return r.distance < sa->getMargin() + sb->getMargin();
}

}  // namespace

// A trigger meeting only asks whether the two overlap: the engine answers
// that itself after the step, without Bullet's contact points (which cost
// a penetration depth for every body deep inside a trigger box).
void physics_detail::nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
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
  // Sorted as small keys, not as whole pairs: std::sort moves its elements as
  // the comparisons say, so the order (and which of two equal pairs comes
  // first) is the one sorting the pairs themselves would give.
  order.clear();
  for (size_t i = 0; i < cur.size(); ++i) order.push_back({cur[i].key, cur[i].depth, static_cast<uint32_t>(i)});
  std::sort(order.begin(), order.end(), [](const SortKey& x, const SortKey& y) {
    return x.key != y.key ? x.key < y.key : x.depth < y.depth;
  });
  sorted.clear();
  for (const SortKey& k : order)
    if (sorted.empty() || sorted.back().key != k.key) sorted.push_back(cur[k.index]);
  cur.swap(sorted);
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

  void (Component::*fn)(const Contact&) = nullptr;
  const char* name = "";
  uint8_t idle = 0;
  switch (e.type) {
    case EventType::Enter:
      fn = e.p.trigger ? &Component::onTriggerEnter : &Component::onCollisionEnter;
      name = e.p.trigger ? "onTriggerEnter" : "onCollisionEnter";
      idle = e.p.trigger ? Component::kIdleTriggerEnter : Component::kIdleCollisionEnter;
      break;
    case EventType::Exit:
      fn = e.p.trigger ? &Component::onTriggerExit : &Component::onCollisionExit;
      name = e.p.trigger ? "onTriggerExit" : "onCollisionExit";
      idle = e.p.trigger ? Component::kIdleTriggerExit : Component::kIdleCollisionExit;
      break;
    case EventType::Stay:
      fn = &Component::onCollisionStay;
      name = "onCollisionStay";
      idle = Component::kIdleCollisionStay;
      break;
  }

  // Made when the first component that handles it is reached: until then no
  // handler has run, so it reads the same as made up front.
  Contact ct;
  bool made = false;
  auto make = [&] {
    ct.self = &self->comp->gameObject();
    ct.selfCollider = self->comp;
    ct.other = &other->comp->gameObject();
    ct.otherCollider = other->comp;
    ct.otherShape = other->comp->shape();
    ct.otherBody = other->owner ? other->owner->comp : nullptr;
    ct.point = gl(e.p.trigger ? centreOf(*other) : e.p.point);
    ct.normal = gl(flipped ? -e.p.normal : e.p.normal);
    ct.relativeVelocity = velocityOf(*other) - velocityOf(*self);
    made = true;
  };

  GameObject* targets[2] = {&self->comp->gameObject(), self->owner ? &self->owner->comp->gameObject() : nullptr};
  if (targets[1] == targets[0]) targets[1] = nullptr;
  for (GameObject* o : targets) {
    if (!o) continue;
    for (size_t k = 0; k < o->components().size(); ++k) {
      if (o->destroyRequested() || !o->activeInHierarchy()) break;
      Component* c = o->components()[k].get();
      if (c->destroyRequested() || !c->isActiveAndEnabled() || c->idleFor(idle)) continue;
      if (!made) make();
      rt.guard(c, name, [&] { (c->*fn)(ct); });
      if (!live()) return;
    }
  }
}

}  // namespace engine
