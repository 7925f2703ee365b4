// Bodies: a Rigidbody's Bullet body, built from the colliders it carries,
// with its mass, damping and filter settings, in and out of the world.
#include "engine/physics/world_internal.h"

namespace engine {

namespace {

constexpr float kLinearSleep = 0.3f;
constexpr float kAngularSleep = 0.5f;
constexpr float kRollingFriction = 0.01f;

// Bullet damps as v *= (1 - c)^dt; this gives v' = v / (1 + d dt) per step.
float dampingFor(float drag, float dt) {
  if (drag <= 0 || dt <= 0) return 0;
  return 1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt);
}

bool isIdentity(const btTransform& t) {
  const btQuaternion q = t.getRotation();
  return t.getOrigin().length2() < 1e-12f && std::abs(std::abs(q.w()) - 1) < 1e-6f;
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

}  // namespace

BodyHandle::~BodyHandle() {
  if (w) w->destroyBody(*this);
}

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

}  // namespace engine
