// The world: Bullet's world set up and torn down, the pending changes
// brought in before a step, and the PhysicsWorld the runtime sees.
#include "engine/physics/world_internal.h"

#include "engine/scene/scene.h"

namespace engine {

namespace {

btScalar averageFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) * 0.5f;
}
btScalar averageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getRestitution() + b->getRestitution()) * 0.5f;
}

}  // namespace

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

}  // namespace engine
