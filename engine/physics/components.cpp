// The components' side: a Rigidbody's, Collider's and Joint's handle made
// when first switched on, the Rigidbody's reads and writes, and the fields and
// operations of each physics component in the registry.
#include "engine/physics/world_internal.h"

#include "engine/physics/physics_codecs.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene.h"

namespace engine {

// --- components ---

namespace {

// Ties components to their scene's physics world through handles. Enabling finds the world, makes
// a handle if there is none or the old one has lost its world, then registers it; disabling only
// unregisters, so the handle stays until onDestroy. Velocities set before a body exists wait in
// pending fields, which creation copies in. Without a scene, a runtime or a PhysicsWorld, enabling
// does nothing.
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
    // Contact code casts this pointer back to a BodyHandle when the user index is kBodyObject, so
    // the two must be set together.
    h->body->setUserPointer(h.get());
    h->body->setUserIndex(kBodyObject);
    // The body is built with a null motion state, so its starting pose has to be set by hand.
    h->body->setWorldTransform(bodyPose(gameObject()));
    // Settings go in before the velocities, which are scaled by the body's factors as they stand
    // at that moment.
    w->applySettings(*h);
    if (!isKinematic) {
      // The factor works per axis: with (1, 0, 1), a pending (2, 3, 4) becomes (2, 0, 4).
      h->body->setLinearVelocity(bt(*pendingVelocity_) * h->body->getLinearFactor());
      h->body->setAngularVelocity(bt(*pendingAngularVelocity_) * h->body->getAngularFactor());
    }
    // The list holds a plain pointer and does not keep the handle alive; it is taken before the
    // move below empties h.
    w->allBodies.push_back(h.get());
    *handle_ = std::move(h);
  }
  w->registerBody(**handle_);
}

void Rigidbody::onDisable() {
  if (BodyHandle* h = handle(); h && h->w) h->w->unregisterBody(*h);
}

void Rigidbody::onDestroy() { handle_->reset(); }

// A kinematic body reads as still here, even though contact reports use the Bullet velocity of its
// last move.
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

// On a kinematic body the value is dropped, not kept for later. With no handle yet it is stored,
// and onEnable applies it.
void Rigidbody::setVelocity(const glm::vec3& v) {
  if (isKinematic) return;
  if (BodyHandle* h = refreshed(handle())) {
    h->body->setLinearVelocity(bt(v) * h->body->getLinearFactor());
    // Setting a velocity does not wake a sleeping Bullet body, so it is woken explicitly.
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

// Unlike a velocity, a force on an unregistered body is not saved up; it is lost.
void Rigidbody::addForce(const glm::vec3& f, ForceMode mode) {
  BodyHandle* h = refreshed(handle());
  if (!h || !h->registered || isKinematic) return;
  btRigidBody& b = *h->body;
  const btVector3 v = bt(f);
  // The floor keeps the impulse division below away from zero.
  const float m = std::max(mass, kMinMass);
  switch (mode) {
    case ForceMode::Force: b.applyCentralForce(v); break;
    // Bullet divides the force by mass during the step, so multiplying first cancels that: mass 2
    // and acceleration 3 give force 6.
    case ForceMode::Acceleration: b.applyCentralForce(v * m); break;
    // Changes the velocity at once instead of waiting for the step: an impulse of 6 on mass 2 adds
    // 3 along a free axis.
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
      // The inertia is diagonal only in the body's own axes, so the wanted acceleration is turned
      // into them, scaled, and turned back.
      btVector3 local = r.transpose() * v;
      // Dividing by inverse inertia multiplies by inertia: 3 with an inverse of 0.5 gives torque
      // 6. A zero inverse means the axis cannot turn, so it gets none.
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
  // isKinematic is also a plain registered field and may have been written directly, so the call
  // is skipped only when the handle agrees too.
  if (isKinematic == on && (!h || h->kinematic == on)) return;
  isKinematic = on;
  *pendingVelocity_ = glm::vec3(0);
  *pendingAngularVelocity_ = glm::vec3(0);
  if (!h) return;
  if (h->w)
    h->w->setKinematicNow(*h);
  else {
    // A handle can outlive its world; its body is still what the velocity getters read, so it is
    // stilled here.
    h->body->setLinearVelocity(btVector3(0, 0, 0));
    h->body->setAngularVelocity(btVector3(0, 0, 0));
  }
}

void Rigidbody::setUseGravity(bool on) {
  useGravity = on;
  BodyHandle* h = handle();
  if (!h || !h->w) return;
  h->w->applySettings(*h);
  // A sleeping body would not respond to the changed gravity until something woke it.
  if (h->inWorld) h->body->activate(true);
}

bool Rigidbody::isSleeping() const {
  BodyHandle* h = handle();
  // A body that merely wants to sleep still counts as awake.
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
  // Registering only lists the joint and marks joints dirty; tryBuild makes the constraint once
  // the bodies are in the world, so joints may be enabled before them.
  w->registerJoint(**handle_);
}

void Joint::onDisable() {
  // The constraint leaves the world but the handle keeps its frames, so enabling again restores
  // the first rest pose.
  if (JointHandle* h = handle_->get(); h && h->w) h->w->unregisterJoint(*h);
}

// Once the last reference goes, the handle's destructor removes the constraint and takes the joint
// off the world's lists.
void Joint::onDestroy() { handle_->reset(); }

void PhysicsSettings::awake() {
  if (!gameObject().inScene() || !scene().hasRuntime()) return;
  if (auto* w = host().system<PhysicsWorld>()) w->setGravity(gravity);
}

// --- registry ---

namespace {

// Being templated on the concrete type, the returned builder still lets the caller chain fields of
// its own, such as size.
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
  // An empty connectedBody ties the joint to the fixed world.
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
  colliderFields(r.add<MeshCollider>("MeshCollider"));
  // Spans are in degrees and used by absolute value as symmetric limits, with the twist capped at
  // 85: a twistSpan of 120 allows -85 to 85.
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
