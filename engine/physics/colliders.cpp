// Colliders: each one's shape, and whether it is part of a body or stands
// on its own as a static.
#include "engine/physics/world_internal.h"

#include "engine/data/log.h"

namespace engine {

namespace {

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
      // dims.z picks the long axis, 0 to 2 for x, y, z; anything outside is clamped so that it can
      // index the scale.
      const int dir = std::clamp(static_cast<int>(k.dims.z), 0, 2);
      // The larger of the two cross-axis scales is used, as a Bullet capsule has one radius and
      // cannot turn elliptical.
      const float radial = std::max(s[(dir + 1) % 3], s[(dir + 2) % 3]);
      const float r = std::max(std::abs(k.dims.x) * radial, kMinSize);
      // dims.y is the full height with both caps, while Bullet wants the cylinder between them.
      // With dims (0.5, 2, 1) and scale (1, 3, 2), the radius is 0.5 * 2 = 1 and the cylinder 2 *
      // 3 - 2 = 4. A height below the diameter gives 0, which is a ball.
      const float cylinder = std::max(std::abs(k.dims.y) * s[dir] - 2 * r, 0.0f);
      if (dir == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
      if (dir == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
      return std::make_unique<btCapsuleShape>(r, cylinder);
    }
    case ShapeKind::Mesh:
      return makeMeshShape(static_cast<const MeshCollider&>(c).mesh().get(), s);
  }
  return std::make_unique<btSphereShape>(0.5f);
}

}  // namespace

// destroyCollider() clears w, so a handle already taken out of its world does nothing here.
ColliderHandle::~ColliderHandle() {
  if (w) w->destroyCollider(*this);
}

// Only enters the collider in the list; whether it is static or part of a body is settled later by
// reassign(). Registering again after a removal gives it a new id.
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

// Sorts the collider into one of three states: Static without a Rigidbody, Body under a registered
// one, Dormant under one that is not registered. Mesh colliders end up Static in every case.
void PhysicsWorld::Impl::reassign(ColliderHandle& c) {
  Rigidbody* rb = findOwner(*c.comp);
  const bool mesh = c.comp->shape() == ShapeKind::Mesh;
  if (mesh && (rb || c.comp->isTrigger)) {
    if (!c.warned)
      Log::warning("mesh collider on " + c.comp->gameObject().path() + " is static and solid only" +
                   (rb ? ": it stays where its object is and no body carries it" : ": isTrigger is ignored"));
    c.warned = true;
    rb = nullptr;
  }
  BodyHandle* h = rb ? rb->handle() : nullptr;
  Attach want = Attach::Static;
  if (rb) want = (h && h->registered) ? Attach::Body : Attach::Dormant;
  if (want != Attach::Body) h = nullptr;
  // Nothing moved, so the shape and the world entry stay untouched. Dormant compares equal here
  // because its owner was set to null above.
  if (want == c.attach && h == c.owner) return;
  detach(c);
  // Read here rather than at onEnable: code that adds a collider sets its
  // fields after addComponent has switched it on.
  c.trigger = c.comp->isTrigger && !mesh;
  c.attach = want;
  c.owner = h;
  if (want == Attach::Body) {
    // The body's shape is not built here; rebuild() does it and collects its colliders by attach
    // and owner, which are already set.
    h->shapeDirty = true;
    shapesDirty = true;
  } else if (want == Attach::Static) {
    makeStatic(c);
  }
}

// Undoes whichever state the collider is in and leaves it Unresolved, a state reassign() never
// asks for, so the next reassign() cannot return early.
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
    // Must come before ownShape is freed: the body may still point at that compound, or straight
    // at this collider's shape when it is the only part.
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
  // The assignment above freed the old shape, so the object has to be given the new one. Bodies
  // are not updated here; rebuild() puts the placeholder on its body before calling this.
  if (c.object) c.object->setCollisionShape(c.shape.get());
}

void PhysicsWorld::Impl::makeStatic(ColliderHandle& c) {
  ensureShape(c);
  if (!c.object) c.object = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *c.object;
  o.setCollisionShape(c.shape.get());
  // Set before the object is added, so that it enters the broadphase at its real place.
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

}  // namespace engine
