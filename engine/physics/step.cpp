// The step: the game's writes brought into the world (settings, moved
// objects, moved statics), Bullet's step with our own integration, and the
// bodies' poses written back to their objects. The order of these phases is
// part of what the game relies on (physics.h).
#include "engine/physics/world_internal.h"

#include "engine/scene/scene.h"

namespace engine {

void StepWorld::integrateTransforms(btScalar dt) { impl->integrate(dt); }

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
    const ShapeKind kind = c.comp->shape();
    if (kind != ShapeKind::Capsule && kind != ShapeKind::Mesh && c.key.dims.w == k.dims.w) {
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
  // Most statics sit on their object's origin; the box is the same either way.
  const glm::vec3& centre = c.comp->center;
  const btVector3 at = bt(centre == glm::vec3(0) ? glm::vec3(m[3]) : glm::vec3(m * glm::vec4(centre, 1)));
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

}  // namespace engine
