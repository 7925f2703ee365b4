#pragma once
// A scene object: name, tag, activation, place in the hierarchy, transform
// and components. Objects are owned by their parent (roots by the scene);
// everyone else holds Ref<GameObject>.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/component.h"
#include "engine/scene/errors.h"
#include "engine/scene/ref.h"

namespace engine {

class Scene;
enum class Space { Self, World };

class GameObject {
 public:
  explicit GameObject(std::string name = "GameObject");
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  // --- identity ---
  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  bool compareTag(std::string_view t) const { return tag_ == t; }
  const std::shared_ptr<Life>& lifeToken() const { return life_.token(); }
  bool destroyRequested() const { return life_.dying(); }
  // "/Canvas/pnlSummary": names from the root, for messages.
  std::string path() const;
  Scene& scene() const;
  bool inScene() const { return scene_ != nullptr; }

  // --- activation ---
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Runs awake/onEnable (or onDisable) for the subtree that changes state,
  // depth first, before it returns.
  void setActive(bool on);

  // --- hierarchy ---
  GameObject* parent() const { return parent_; }
  size_t childCount() const { return children_.size(); }
  // The i-th child, active or not; out of range is a LookupError.
  GameObject& child(size_t i) const;
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  // nullptr makes it a root of its scene.
  void setParent(GameObject* newParent, bool worldPositionStays = true);
  size_t siblingIndex() const;
  // First descendant (depth first, inactive included) with this name.
  GameObject* findChild(std::string_view name) const;
  bool isDescendantOf(const GameObject& ancestor) const;

  // --- transform ---
  const glm::vec3& localPosition() const { return localPos_; }
  const glm::quat& localRotation() const { return localRot_; }
  const glm::vec3& localScale() const { return localScale_; }
  void setLocalPosition(const glm::vec3& p);
  void setLocalRotation(const glm::quat& q);  // normalised
  void setLocalScale(const glm::vec3& s);
  glm::vec3 localEulerAngles() const;
  void setLocalEulerAngles(const glm::vec3& degrees);

  glm::vec3 position() const;
  void setPosition(const glm::vec3& p);
  glm::quat rotation() const;
  void setRotation(const glm::quat& q);
  glm::vec3 eulerAngles() const;
  void setEulerAngles(const glm::vec3& degrees);
  glm::vec3 lossyScale() const;
  const glm::mat4& localToWorld() const;
  glm::mat4 worldToLocal() const;
  glm::vec3 right() const;
  glm::vec3 up() const;
  glm::vec3 forward() const;  // +z of the object
  glm::vec3 transformPoint(const glm::vec3& local) const;
  glm::vec3 inverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 transformDirection(const glm::vec3& local) const;
  void translate(const glm::vec3& d, Space space = Space::Self);
  void rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
  void rotate(const glm::quat& r, Space space = Space::Self);
  void lookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp = {0, 1, 0});
  // Bumped on every write to this object's own transform.
  uint64_t transformVersion() const { return transformVersion_; }
  // Bumped whenever this object's world transform may have changed since it
  // was last read through localToWorld(): a write to its own transform or to
  // one above it, or a new parent. Unchanged means unchanged; changed can be
  // a false alarm.
  uint64_t worldVersion() const { return worldVersion_; }

  // --- components ---
  // Adds and, if the object is active in the hierarchy, runs awake and
  // onEnable before it returns.
  template <class T, class... A>
  T& addComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  Component& addComponent(std::unique_ptr<Component> c) { return attach(std::move(c)); }

  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = componentCast<T>(c.get())) return t;
    return nullptr;
  }
  // Like getComponent but a missing component is a LookupError.
  template <class T>
  T& component() const {
    if (auto* t = getComponent<T>()) return *t;
    throw LookupError("object \"" + path() + "\" has no component " + typeid(T).name());
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = componentCast<T>(c.get())) out.push_back(t);
    return out;
  }
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (auto& ch : children_)
      if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  T* getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (auto* t = o->getComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Scene;
  friend class Component;
  friend class ObjectAccess;
  Component& attach(std::unique_ptr<Component> c);
  void markWorldDirty();
  // After a write to the local transform: this object's world values and
  // those of everything below it are stale.
  void localChanged();
  void refreshActive(bool parentActive, std::vector<GameObject*>* turnedOn, std::vector<GameObject*>* turnedOff);
  void setSceneRecursive(Scene* s);

  std::string name_;
  std::string tag_ = "Untagged";
  Lifetime life_;
  Scene* scene_ = nullptr;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // true once in an active branch of a scene

  glm::vec3 localPos_{0};
  glm::quat localRot_{1, 0, 0, 0};
  glm::vec3 localScale_{1};
  // World values, each worked out on first use after a change. Invariant: an
  // object with every flag set has every flag set on all its descendants, so
  // marking stops there.
  enum : uint8_t { kWorldMatrix = 1, kWorldInverse = 2, kWorldRotation = 4, kWorldScale = 8, kWorldAll = 15 };
  mutable glm::mat4 world_{1};
  mutable glm::mat4 worldInverse_{1};
  mutable glm::quat worldRotation_{1, 0, 0, 0};
  mutable glm::vec3 worldScale_{1};
  mutable uint8_t worldDirty_ = kWorldAll;
  uint64_t transformVersion_ = 0;
  uint64_t worldVersion_ = 0;
};

}  // namespace engine
