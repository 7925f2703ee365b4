/*
 * Keeps the tree of scene objects: ownership, activation, transforms and attached components. A
 * parent, or the scene for a root, owns an object through unique_ptr, while parent_ and scene_
 * only point back. World matrix, inverse, rotation and scale are computed when read and cached
 * under bits of worldDirty_; a local write makes the object and its subtree stale. Activation
 * changes settle the flags of the whole subtree first and only then hand the switched objects to
 * the scene.
 */
#include "engine/scene/game_object.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/scene/math.h"
#include "engine/scene/host.h"
#include "engine/scene/scene.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() {
  // Children first, so that nothing below outlives its parent's token.
  children_.clear();
  components_.clear();
}

std::string GameObject::path() const {
  std::string p = parent_ ? parent_->path() : "";
  return p + "/" + name_;
}

Scene& GameObject::scene() const {
  if (!scene_) throw LookupError("object \"" + path() + "\" is not in a scene");
  return *scene_;
}

GameObject& GameObject::child(size_t i) const {
  if (i >= children_.size())
    throw LookupError("object \"" + path() + "\" has no child " + std::to_string(i) + " (it has " +
                      std::to_string(children_.size()) + ")");
  return *children_[i];
}

size_t GameObject::siblingIndex() const {
  if (parent_) {
    for (size_t i = 0; i < parent_->children_.size(); ++i)
      if (parent_->children_[i].get() == this) return i;
  } else if (scene_) {
    auto& r = scene_->roots_;
    for (size_t i = 0; i < r.size(); ++i)
      if (r[i].get() == this) return i;
  }
  // Also the answer for an object with neither parent nor scene, so 0 does not prove that it is
  // first in a list.
  return 0;
}

GameObject* GameObject::findChild(std::string_view n) const {
  // Depth first: a match deep under the first child wins over a direct second child of the same
  // name. The object itself is not tested.
  for (auto& c : children_) {
    if (c->name_ == n) return c.get();
    if (auto* g = c->findChild(n)) return g;
  }
  return nullptr;
}

bool GameObject::isDescendantOf(const GameObject& a) const {
  for (const GameObject* o = parent_; o; o = o->parent_)
    if (o == &a) return true;
  return false;
}

// --- activation ---

void GameObject::refreshActive(bool parentActive, std::vector<GameObject*>* on, std::vector<GameObject*>* off) {
  // Outside a scene nothing is active, whatever activeSelf_ says. Under an inactive parent a child
  // keeps its own flag, so it comes back when the parent does.
  const bool now = parentActive && activeSelf_ && scene_ != nullptr;
  if (now != activeInHierarchy_) {
    activeInHierarchy_ = now;
    // Recorded before the children are visited, so parents precede their descendants in both
    // lists.
    if (now && on) on->push_back(this);
    if (!now && off) off->push_back(this);
  }
  for (auto& c : children_) c->refreshActive(now, on, off);
}

void GameObject::setActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  std::vector<GameObject*> turnedOn, turnedOff;
  const bool parentActive = parent_ ? parent_->activeInHierarchy_ : scene_ != nullptr;
  refreshActive(parentActive, &turnedOn, &turnedOff);
  if (scene_) scene_->runActivation(turnedOn, turnedOff);
}

void GameObject::setSceneRecursive(Scene* s) {
  scene_ = s;
  for (auto& c : children_) c->setSceneRecursive(s);
}

// --- hierarchy ---

void GameObject::setParent(GameObject* np, bool worldPositionStays) {
  if (np == parent_) return;
  // A cycle would leave the subtree owning itself, cut off from the scene, and walks up parent_
  // would not end.
  if (np == this || (np && np->isDescendantOf(*this)))
    throw LookupError("cannot make \"" + path() + "\" a child of itself or of its own descendant");
  // A detached object has no scene of its own yet, so the new parent's is used.
  Scene* s = scene_ ? scene_ : (np ? np->scene_ : nullptr);
  // The world pose must be read before parent_ changes; afterwards these getters would work from
  // the new parent.
  const glm::vec3 wp = position();
  const glm::quat wr = rotation();
  const glm::vec3 ws = lossyScale();

  std::unique_ptr<GameObject> self;
  auto& from = parent_ ? parent_->children_ : s->roots_;
  for (auto it = from.begin(); it != from.end(); ++it)
    if (it->get() == this) {
      // Ownership is taken out before the erase; erasing the slot while it still held the pointer
      // would destroy this object.
      self = std::move(*it);
      from.erase(it);
      break;
    }
  parent_ = np;
  if (np)
    np->children_.push_back(std::move(self));
  else
    s->roots_.push_back(std::move(self));
  if (np && np->scene_ != scene_) setSceneRecursive(np->scene_);
  if (worldPositionStays) {
    setPosition(wp);
    setRotation(wr);
    const glm::vec3 ps = np ? np->lossyScale() : glm::vec3(1);
    glm::vec3 ls = ws;
    // World scale 2 under a parent of scale 4 gives local 0.5. An axis where the parent's scale is
    // almost zero keeps the world value, avoiding a division by zero.
    for (int i = 0; i < 3; ++i)
      if (std::abs(ps[i]) > 1e-6f) ls[i] = ws[i] / ps[i];
    setLocalScale(ls);
  }
  // Needed when the local values were kept: the same numbers under another parent give another
  // world pose.
  markWorldDirty();
  if (scene_) scene_->markStructureChanged();
  std::vector<GameObject*> on, off;
  // Comes last because the activation callbacks may look at the hierarchy and transforms, which
  // are final by now.
  refreshActive(np ? np->activeInHierarchy_ : scene_ != nullptr, &on, &off);
  if (scene_) scene_->runActivation(on, off);
}

// --- transform ---

void GameObject::markWorldDirty() {
  // Stale already: so is its subtree, and nothing has read its matrix since
  // the version last moved.
  if (worldDirty_ == kWorldAll) return;
  // The early return relies on one rule: computing a child's cached value also computes the
  // parent's, so a fully stale object has no descendant with a valid cache. A new cached value
  // must keep to it.
  worldDirty_ = kWorldAll;
  ++worldVersion_;
  for (auto& c : children_) c->markWorldDirty();
}

void GameObject::localChanged() {
  // Clearing the bits defeats the early return in markWorldDirty, so worldVersion_ rises on every
  // local write, even when nobody has read the matrix in between.
  worldDirty_ = 0;
  markWorldDirty();
}

// The version passed in counts writes to this object's own local transform; a parent's move does
// not raise it for the children.
static void touched(GameObject& o, uint64_t& version, Scene* s) {
  ++version;
  if (s) s->bumpTransformEpoch();
}

void GameObject::setLocalPosition(const glm::vec3& p) {
  localPos_ = p;
  localChanged();
  touched(*this, transformVersion_, scene_);
}

void GameObject::setLocalRotation(const glm::quat& q) {
  const float len = glm::length(q);
  // Normalised so that rotation matrices stay free of scaling; a quaternion of almost no length
  // becomes the identity.
  localRot_ = len > 1e-12f ? q / len : glm::quat(1, 0, 0, 0);
  localChanged();
  touched(*this, transformVersion_, scene_);
}

void GameObject::setLocalScale(const glm::vec3& s) {
  localScale_ = s;
  localChanged();
  touched(*this, transformVersion_, scene_);
}

glm::vec3 GameObject::localEulerAngles() const { return quatToEuler(localRot_); }
void GameObject::setLocalEulerAngles(const glm::vec3& d) { setLocalRotation(eulerToQuat(d)); }

const glm::mat4& GameObject::localToWorld() const {
  if (worldDirty_ & kWorldMatrix) {
    // translate * rotate * scale, without the two products by mostly-zero matrices.
    const glm::mat3 r = glm::mat3_cast(localRot_);
    const glm::mat4 local(glm::vec4(r[0] * localScale_.x, 0), glm::vec4(r[1] * localScale_.y, 0),
                          glm::vec4(r[2] * localScale_.z, 0), glm::vec4(localPos_, 1));
    world_ = parent_ ? parent_->localToWorld() * local : local;
    worldDirty_ &= ~kWorldMatrix;
  }
  return world_;
}

glm::mat4 GameObject::worldToLocal() const {
  if (worldDirty_ & kWorldInverse) {
    // localToWorld refreshes the matrix first if it is stale, so the inverse cannot come from an
    // old one.
    worldInverse_ = glm::inverse(localToWorld());
    worldDirty_ &= ~kWorldInverse;
  }
  return worldInverse_;
}

glm::vec3 GameObject::position() const { return glm::vec3(localToWorld()[3]); }

void GameObject::setPosition(const glm::vec3& p) {
  if (!parent_) return setLocalPosition(p);
  // With an unrotated, unscaled parent at (10, 0, 0), world (12, 0, 0) is stored as local (2, 0,
  // 0).
  setLocalPosition(glm::vec3(parent_->worldToLocal() * glm::vec4(p, 1)));
}

glm::quat GameObject::rotation() const {
  if (worldDirty_ & kWorldRotation) {
    worldRotation_ = parent_ ? glm::normalize(parent_->rotation() * localRot_) : localRot_;
    worldDirty_ &= ~kWorldRotation;
  }
  return worldRotation_;
}

void GameObject::setRotation(const glm::quat& q) {
  if (!parent_) return setLocalRotation(q);
  // World rotation is parent * local, so the parent's inverse goes on the left; swapping the
  // factors gives another rotation.
  setLocalRotation(glm::inverse(parent_->rotation()) * glm::normalize(q));
}

glm::vec3 GameObject::eulerAngles() const { return quatToEuler(rotation()); }
void GameObject::setEulerAngles(const glm::vec3& d) { setRotation(eulerToQuat(d)); }

glm::vec3 GameObject::lossyScale() const {
  if (worldDirty_ & kWorldScale) {
    // A per-axis product that ignores rotation, so it is not the exact world scale when a rotated
    // child sits under an unevenly scaled parent.
    worldScale_ = parent_ ? parent_->lossyScale() * localScale_ : localScale_;
    worldDirty_ &= ~kWorldScale;
  }
  return worldScale_;
}

glm::vec3 GameObject::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 GameObject::up() const { return rotation() * glm::vec3(0, 1, 0); }
glm::vec3 GameObject::forward() const { return rotation() * glm::vec3(0, 0, 1); }

glm::vec3 GameObject::transformPoint(const glm::vec3& l) const { return glm::vec3(localToWorld() * glm::vec4(l, 1)); }
glm::vec3 GameObject::inverseTransformPoint(const glm::vec3& w) const {
  return glm::vec3(worldToLocal() * glm::vec4(w, 1));
}
glm::vec3 GameObject::transformDirection(const glm::vec3& l) const { return rotation() * l; }

void GameObject::translate(const glm::vec3& d, Space space) {
  // Self turns the offset by the object's rotation but does not scale it: 1 unit stays 1 world
  // unit.
  setPosition(position() + (space == Space::Self ? rotation() * d : d));
}

void GameObject::rotate(const glm::vec3& euler, Space space) { rotate(eulerToQuat(euler), space); }

void GameObject::rotate(const glm::quat& r, Space space) {
  if (space == Space::Self)
    setLocalRotation(localRot_ * r);
  else
    setRotation(r * rotation());
}

void GameObject::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  glm::vec3 f = target - position();
  // A target at the object's own position gives no direction, so the rotation is left as it is.
  if (glm::length(f) < 1e-6f) return;
  f = glm::normalize(f);
  glm::vec3 up = worldUp;
  // Looking straight along worldUp would make the cross product vanish. With f and worldUp both
  // (0, 1, 0), up becomes (0, 0, 1) and r is (-1, 0, 0).
  if (std::abs(glm::dot(f, glm::normalize(up))) > 0.9999f) up = glm::vec3(0, 0, 1);
  const glm::vec3 r = glm::normalize(glm::cross(up, f));
  const glm::vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: x, y, z of the object in world axes
  setRotation(glm::quat_cast(m));
}

// --- components ---

Component& GameObject::attach(std::unique_ptr<Component> c) {
  // Stays valid after the move below, since only the owning pointer moves and not the component.
  Component& ref = *c;
  c->owner_ = this;
  components_.push_back(std::move(c));
  if (scene_) {
    scene_->markStructureChanged();
    if (activeInHierarchy_) {
      ref.awoken_ = true;
      scene_->runtime_ ? scene_->host().guarded(&ref, "awake", [&] { ref.awake(); }) : ref.awake();
      // Tested again because awake may have disabled the component, switched the object off or
      // asked for destruction.
      if (ref.enabled_ && activeInHierarchy_ && !ref.destroyRequested()) scene_->enableComponent(ref);
    }
  }
  return ref;
}

}  // namespace engine
