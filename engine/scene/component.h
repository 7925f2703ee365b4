#pragma once
// The base of everything that lives on a scene object.
//
// The runtime calls these at fixed moments (see DESIGN.md, "Lifecycle"):
// awake once when the object is first active, onEnable/onDisable on every
// switch, start once before the first update or fixedUpdate, then update,
// lateUpdate, fixedUpdate and the contact callbacks.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/scene/contact.h"
#include "engine/scene/ref.h"

namespace engine {

class GameObject;
class Scene;
class Runtime;
class SceneHost;
struct TypeInfo;

class Component {
 public:
  Component() = default;
  Component(const Component& o) : enabled_(o.enabled_) {}
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  // --- lifecycle, overridden by subclasses ---
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  // The base versions note that the class has no such phase, so that the
  // scene stops calling it: most components only react to events.
  virtual void update() { idle_ |= kIdleUpdate; }
  virtual void lateUpdate() { idle_ |= kIdleLate; }
  virtual void fixedUpdate() { idle_ |= kIdleFixed; }
  virtual void onDisable() {}
  virtual void onDestroy() {}
  // Likewise for contacts, per component: the physics stops calling a
  // handler the component does not have (a pin lying on the floor is told
  // of that contact every step).
  virtual void onTriggerEnter(const Contact&) { idle_ |= kIdleTriggerEnter; }
  virtual void onTriggerExit(const Contact&) { idle_ |= kIdleTriggerExit; }
  virtual void onCollisionEnter(const Contact&) { idle_ |= kIdleCollisionEnter; }
  virtual void onCollisionStay(const Contact&) { idle_ |= kIdleCollisionStay; }
  virtual void onCollisionExit(const Contact&) { idle_ |= kIdleCollisionExit; }
  virtual void onApplicationPause(bool paused) {}
  virtual void onApplicationQuit() {}

  // --- identity ---
  GameObject& gameObject() const { return *owner_; }
  Scene& scene() const;
  SceneHost& host() const;
  // The full runtime, for components above engine/runtime (see Scene::runtime).
  template <class R = Runtime>
  R& runtime() const {
    return static_cast<R&>(host());
  }
  const std::shared_ptr<Life>& lifeToken() const { return life_.token(); }
  bool destroyRequested() const { return life_.dying(); }
  // The registered type name ("gamePlayManager"); the C++ name if unregistered.
  std::string typeName() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool isActiveAndEnabled() const;
  bool started() const { return started_; }

  // --- scheduled calls, in game time (DESIGN.md, "Scheduled calls") ---
  void invoke(const std::string& name, double delay, std::function<void()> fn);
  void invokeRepeating(const std::string& name, double delay, double period, std::function<void()> fn);
  void cancelInvoke(const std::string& name);
  void cancelInvoke();
  bool isInvoking(const std::string& name) const;

  // A copy for instantiate; the CRTP helper below provides it.
  virtual std::unique_ptr<Component> clone() const = 0;

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* owner_ = nullptr;
  Lifetime life_;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enabledCalled_ = false;  // onEnable ran without a matching onDisable
  bool started_ = false;
  bool startQueued_ = false;
  static constexpr uint8_t kIdleUpdate = 1, kIdleLate = 2, kIdleFixed = 4;
  uint8_t idle_ = 0;
  // What the scene last learnt of this component's class (the phases it
  // lacks), and when: the phase lists are rebuilt whenever the scene's
  // structure changes, and a look-up per component and phase showed.
  uint8_t typeIdle_ = 0;
  uint32_t typeIdleSeen_ = 0;

 public:
  static constexpr uint8_t kIdleTriggerEnter = 8, kIdleTriggerExit = 16, kIdleCollisionEnter = 32,
                           kIdleCollisionStay = 64, kIdleCollisionExit = 128;
  // Whether the base version of that contact handler has run on it: the
  // component's class does not handle that contact.
  bool idleFor(uint8_t bit) const { return (idle_ & bit) != 0; }
};

// Derive from Behaviour<T> to get clone() for free: a copy of the fields
// (references are remapped by instantiate through the registry).
template <class Derived, class Base = Component>
class Behaviour : public Base {
 public:
  std::unique_ptr<Component> clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

// dynamic_cast<T*> of a component, with the answer remembered per dynamic
// type: look-ups by type test every component of an object, and a failed
// dynamic_cast walks the class tree each time.
template <class T>
T* componentCast(Component* c) {
  if (!c) return nullptr;
  if constexpr (requires { static_cast<T*>(c); }) {
    struct Entry {
      const std::type_info* type = nullptr;
      bool is = false;
    };
    thread_local Entry cache[32];
    const std::type_info& t = typeid(*c);
    Entry& e = cache[(reinterpret_cast<uintptr_t>(&t) >> 4) & 31];
    if (e.type != &t) {
      e.is = dynamic_cast<T*>(c) != nullptr;
      e.type = &t;
    }
    return e.is ? static_cast<T*>(c) : nullptr;
  } else {
    return dynamic_cast<T*>(c);
  }
}

// A member that is runtime state, not content: copying a component (a prefab
// instance) starts it afresh.
template <class T>
struct Fresh {
  T value{};
  Fresh() = default;
  Fresh(const Fresh&) {}
  Fresh& operator=(const Fresh&) { value = T{}; return *this; }
  T* operator->() { return &value; }
  const T* operator->() const { return &value; }
  T& operator*() { return value; }
  const T& operator*() const { return value; }
};

}  // namespace engine
