#pragma once
// What the scene and the engine's subsystems see of the runtime that hosts
// them: the clock, the scheduler, the loaded scene, the screen, the systems
// and the error guard. engine/runtime's Runtime is the one host; it sits
// above the subsystems, which therefore know it only through this base.
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/scene/scene.h"
#include "engine/time/clock.h"
#include "engine/time/scheduler.h"

namespace engine {

// A subsystem that plugs into the frame. Physics, UI routing, media and the
// platform services are systems; the front end adds its own.
class System {
 public:
  virtual ~System() = default;
  virtual void beginFrame() {}                  // after input was gathered
  virtual void fixedStep(double dt) {}          // after every fixedUpdate pass
  virtual void afterLateUpdate(double dt) {}    // after lateUpdate
  virtual void endOfFrame() {}                  // after destruction, before a scene load
  virtual void sceneUnloading(Scene&) {}        // the old scene is about to go
  virtual void sceneReady(Scene&) {}            // a new scene is built, before awake
};

class SceneHost {
 public:
  SceneHost(const SceneHost&) = delete;
  SceneHost& operator=(const SceneHost&) = delete;

  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  Scheduler& scheduler() { return scheduler_; }

  Scene& scene() { return *scene_; }
  bool hasScene() const { return scene_ != nullptr; }

  int screenWidth() const { return screenW_; }
  int screenHeight() const { return screenH_; }
  void setScreenSize(int w, int h) { screenW_ = w; screenH_ = h; }

  // A system added with addSystem, or one its owner drives itself and made
  // known with attachSystem; null if there is none of that type.
  template <class T>
  T* system() const {
    auto it = systems_.find(std::type_index(typeid(T)));
    if (it != systems_.end()) return static_cast<T*>(it->second.get());
    auto at = attached_.find(std::type_index(typeid(T)));
    return at == attached_.end() ? nullptr : static_cast<T*>(at->second);
  }
  // The host owns the system and calls its hooks every frame, in the order added.
  template <class T>
  T& addSystem(std::unique_ptr<T> s) {
    T& ref = *s;
    systemOrder_.push_back(s.get());
    systems_[std::type_index(typeid(T))] = std::move(s);
    return ref;
  }

  // Runs fn, logging (not propagating) any exception as coming from `what`.
  template <class F>
  void guard(const Component* c, const char* what, F&& fn) {
    try {
      fn();
    } catch (const std::exception& e) {
      reportError(c, what, e);
    }
  }
  void guarded(const Component* c, const char* what, const std::function<void()>& fn) { guard(c, what, fn); }
  void reportError(const Component* c, const char* what, const std::exception& e);
  // Exceptions caught by guarded() so far (tests assert on it).
  int errorsCaught() const { return errors_; }

 protected:
  SceneHost(int screenWidth, int screenHeight);
  ~SceneHost();

  // For systems whose owner calls their hooks at fixed points of its own.
  template <class T>
  void attachSystem(T& s) {
    attached_[std::type_index(typeid(T))] = &s;
  }

  Clock clock_;
  Scheduler scheduler_;
  std::map<std::type_index, std::unique_ptr<System>> systems_;
  std::map<std::type_index, System*> attached_;
  std::vector<System*> systemOrder_;
  std::unique_ptr<Scene> scene_;
  int screenW_, screenH_;

 private:
  int errors_ = 0;
  std::map<std::string, int> errorCounts_;
};

}  // namespace engine
