#pragma once
// Rigid-body physics on Bullet: bodies, colliders, triggers, joints and the
// contact events. Bullet types never leave engine/physics.
//
// Meanings the game relies on (DESIGN.md, "Physics"):
//  - Forces are applied during fixedUpdate and integrated in that step, in
//    four modes: Force (mass-dependent, continuous over the step),
//    Acceleration (mass-independent, continuous), Impulse, VelocityChange.
//    Impulses and velocity changes act at once (velocity() shows them).
//  - A kinematic body ignores forces and velocity writes, reads zero velocity
//    and turns dynamic at rest (keeping no velocity). Moving its transform
//    moves it with the speed of that move, so it pushes what it meets; a jump
//    further than its own size within one step is a teleport.
//  - An inactive object's body keeps its velocities, readable and writable.
//  - An object's colliders and those of its children without a body of their
//    own form one body; a collider with no body above it is static and
//    follows its transform before each step.
//  - Events need a body (kinematic will do) on at least one side; they reach
//    the components of the collider's object and of its body's object, after
//    the step. Deactivating an object or switching a collider off ends its
//    contacts without exit events.
//  - Writing an object's transform teleports the bodies below it, keeping
//    their velocity.
//
// Choices of this engine where the meanings above leave room:
//  - Trigger events come for any pair with a body on one side. Collision
//    events (two solid colliders) need a dynamic body on one side: kinematic
//    bodies do not collide with static colliders or with each other, so a
//    body switched to kinematic while resting on the floor gets the exit of
//    that contact.
//  - Trigger overlaps are judged where the step leaves the colliders (a yes
//    or no, without contact points); collisions where the step found them.
//  - Exits are delivered before enters, enters before stays, each in the
//    order the colliders were switched on. A collider switched back on counts
//    as new: it gets its enters again.
//  - Bodies fall asleep after 0.5 s below 0.3 units/s and 0.5 rad/s; a write to
//    their transform, velocity or a force wakes them. Sleeping contacts stay
//    (collision stay goes on every step).
//  - Bodies with continuousCollision sweep their path whenever they move more
//    than a quarter of their half thickness in a step: they stop at static and
//    kinematic solids in the way and get the enter of every trigger on the
//    way, even one crossed within the step. Other bodies are tested where
//    each step puts them (a limb held by its joint to a swept torso).
//  - A body in free flight (no contact, no joint) advances with the exact
//    path of the step's constant forces, so thrown things follow the
//    textbook parabola; bodies in contact or jointed use the solver's
//    velocities as they are.
//  - Friction and bounciness of two colliders combine as their average; a
//    body with several solid colliders uses those of the first.
//  - Round colliders (spheres, capsules) have a little rolling resistance, and
//    cone-twist joints a little joint friction, so that rag dolls, heads and
//    pins come to rest instead of rolling or swinging on.
//  - A kinematic body with joints is held: it and what hangs from it pass
//    through each other; it is held resting on the ground it sank into; a
//    second after it was held, its joints keep their parts moving with it but
//    stop pulling them back into place or within their limits, so that a limb
//    it holds against the floor settles there instead of shaking.
//  - A collider's fields are read before the first step after it is switched
//    on. Shape fields (size, radius, height, direction, center) are read again
//    whenever its object is moved or rescaled; isTrigger only at the next
//    switch-on.
//  - Contact::normal points from the other collider towards ours;
//    Contact::relativeVelocity is the other body's velocity minus ours, taken
//    before the step resolved the impact.
#include <cstdint>
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/component.h"
#include "engine/scene/host.h"
#include "engine/scene/mesh.h"

namespace engine {

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

struct BodyHandle;      // engine/physics internal
struct ColliderHandle;  // engine/physics internal
struct JointHandle;     // engine/physics internal
class Registry;

class Rigidbody : public Behaviour<Rigidbody> {
 public:
  float mass = 1;
  // Drag d slows the body as v' = v * 1 / (1 + d * dt) each step, so that a
  // body pushed by a constant acceleration a settles near a / d.
  float drag = 0;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  bool continuousCollision = false;   // sweeps its path each step (the hero's torso)
  glm::bvec3 freezePosition{false};
  glm::bvec3 freezeRotation{false};

  glm::vec3 velocity() const;
  void setVelocity(const glm::vec3& v);
  glm::vec3 angularVelocity() const;  // radians per second
  void setAngularVelocity(const glm::vec3& w);
  void addForce(const glm::vec3& f, ForceMode mode = ForceMode::Force);
  void addTorque(const glm::vec3& t, ForceMode mode = ForceMode::Force);
  void setKinematic(bool on);
  void setUseGravity(bool on);
  bool isSleeping() const;
  void wakeUp();
  float speed() const { return glm::length(velocity()); }

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  BodyHandle* handle() const { return handle_->get(); }

 private:
  friend class PhysicsWorld;
  Fresh<std::shared_ptr<BodyHandle>> handle_;
  Fresh<glm::vec3> pendingVelocity_;        // kept while out of the world
  Fresh<glm::vec3> pendingAngularVelocity_;
};

class Collider : public Component {
 public:
  bool isTrigger = false;
  glm::vec3 center{0};       // in the object's axes
  float friction = 0.5f;
  float bounciness = 0.0f;
  virtual ShapeKind shape() const = 0;
  // The body this collider belongs to (own object's or an ancestor's), if any.
  Rigidbody* attachedRigidbody() const;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  ColliderHandle* handle() const { return handle_->get(); }

 protected:
  friend class PhysicsWorld;
  Fresh<std::shared_ptr<ColliderHandle>> handle_;
};

class BoxCollider : public Behaviour<BoxCollider, Collider> {
 public:
  glm::vec3 size{1};
  ShapeKind shape() const override { return ShapeKind::Box; }
};

class SphereCollider : public Behaviour<SphereCollider, Collider> {
 public:
  float radius = 0.5f;
  ShapeKind shape() const override { return ShapeKind::Sphere; }
};

// Along the object's axis `direction` (y unless set); height includes both caps.
class CapsuleCollider : public Behaviour<CapsuleCollider, Collider> {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;  // 0 x, 1 y, 2 z
  ShapeKind shape() const override { return ShapeKind::Capsule; }
};

// A static triangle mesh, scaled by the transform: the ground or a shell that
// no box fits. Bullet's triangles collide from either side, so a mesh turned
// inside out still holds what lands on it. Static only: under a body it
// stays a static collider where its object is (one warning); never a
// trigger (isTrigger is ignored, with the same warning).
class MeshCollider : public Behaviour<MeshCollider, Collider> {
 public:
  ShapeKind shape() const override { return ShapeKind::Mesh; }
  // The mesh given, or else the one its object's MeshFilter holds; null if
  // neither (then it meets nothing).
  std::shared_ptr<Mesh> mesh() const;
  // Gives the collider a mesh, or the same one again after an edit: the
  // shape is made anew before the next step. Contacts it had go on.
  void setSharedMesh(std::shared_ptr<Mesh> m);

 private:
  Fresh<std::shared_ptr<Mesh>> shared_;
};

// Joints connect this object's body to `connectedBody` (none: to the world);
// anchor and axes are in this object's axes. Limits in degrees. The joint
// holds the two bodies as they were placed when it was first made.
class Joint : public Component {
 public:
  Ref<Rigidbody> connectedBody;
  glm::vec3 anchor{0};
  glm::vec3 axis{1, 0, 0};
  bool enableCollision = false;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 protected:
  friend class PhysicsWorld;
  Fresh<std::shared_ptr<JointHandle>> handle_;
};

// Twist about `axis`; swingSpan1 about `swingAxis` (made perpendicular to
// axis), swingSpan2 about the third axis, twistSpan at most 85. Each span is the limit
// either way, each axis limited on its own.
class ConeTwistJoint : public Behaviour<ConeTwistJoint, Joint> {
 public:
  glm::vec3 swingAxis{0, 1, 0};
  float swingSpan1 = 45;
  float swingSpan2 = 45;
  float twistSpan = 30;
};

// Turns about `axis`; the limits bound this object's angle about it against
// the connected body (right-handed, degrees, 0 where the joint was made).
class HingeJoint : public Behaviour<HingeJoint, Joint> {
 public:
  float lowLimit = -90;
  float highLimit = 90;
};

class FixedJoint : public Behaviour<FixedJoint, Joint> {};

// Scene-wide settings; one per scene (optional).
class PhysicsSettings : public Behaviour<PhysicsSettings> {
 public:
  glm::vec3 gravity{0, -9.81f, 0};
  void awake() override;
};

// The world, installed into every runtime (SceneHost::system<PhysicsWorld>()).
class PhysicsWorld : public System {
 public:
  explicit PhysicsWorld(SceneHost& rt);
  ~PhysicsWorld() override;
  void fixedStep(double dt) override;
  void sceneUnloading(Scene&) override;

  void setGravity(const glm::vec3& g);
  glm::vec3 gravity() const;
  struct Stats {
    int bodies = 0, activeBodies = 0, staticColliders = 0, triggers = 0;
    int joints = 0, contacts = 0;
    int64_t steps = 0;
  };
  Stats stats() const;

  // Internal: components (un)register through these.
  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

// Adds the physics world to a runtime (the runtime's constructor calls it).
void installPhysics(SceneHost& rt);

// Adds the physics components' fields and operations to a registry.
void registerPhysicsComponents(Registry& r);

}  // namespace engine
