// Joints: the Bullet constraint each one becomes, and how the joints of a
// body the game holds still slacken once what hangs from it has settled.
#include "engine/physics/world_internal.h"

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include "engine/data/log.h"

namespace engine {

namespace {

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

glm::vec3 anyPerpendicular(const glm::vec3& a) {
  const glm::vec3 t = std::abs(a.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  return glm::normalize(t - a * glm::dot(a, t));
}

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

JointHandle::~JointHandle() {
  if (w) w->destroyJoint(*this);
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

}  // namespace engine
