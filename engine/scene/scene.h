#pragma once
// One loaded scene: the object tree, look-ups, and deferred destruction.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/game_object.h"

namespace engine {

class Runtime;
class SceneHost;

class Scene {
 public:
  Scene(SceneHost* host, std::string name, int buildIndex = -1);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  // The host it runs in; throws if it has none.
  SceneHost& host() const;
  // The host as engine/runtime's Runtime (the only host), for the code above
  // that layer; the cast is compiled there, where Runtime is complete.
  template <class R = Runtime>
  R& runtime() const {
    return static_cast<R&>(host());
  }
  bool hasRuntime() const { return runtime_ != nullptr; }

  // --- creation ---
  // A new active root object; its components (none yet) need no lifecycle.
  GameObject& createObject(const std::string& name = "GameObject", GameObject* parent = nullptr);
  // Takes an object tree built elsewhere (scene loader, instantiate) and runs
  // awake/onEnable for the parts that are active, unless deferLifecycle.
  GameObject& adopt(std::unique_ptr<GameObject> root, GameObject* parent = nullptr, bool deferLifecycle = false);
  // Copy of a prefab template or of a scene object, with its active flags and
  // child order; only the root is renamed "<name>(Clone)". References inside
  // the copied tree point into the copy.
  GameObject& instantiate(const GameObject& original, GameObject* parent = nullptr);
  GameObject& instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                          GameObject* parent = nullptr);

  // --- destruction (requested now, done at the end of the frame) ---
  void destroy(GameObject& obj);
  void destroy(Component& c);
  // Runs the pending destructions; the runtime calls it at the end of a frame.
  void flushDestroyed();

  // --- look-ups: active objects only, in scene order ---
  GameObject& find(std::string_view name) const;          // LookupError if none
  GameObject* tryFind(std::string_view name) const;
  GameObject& findWithTag(std::string_view tag) const;    // LookupError if none
  GameObject* tryFindWithTag(std::string_view tag) const;
  std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag) const;
  // "/A/B/C" by names from the roots, inactive objects included; "name[k]"
  // picks the k-th sibling of that name. nullptr if it does not resolve.
  GameObject* findPath(std::string_view path) const;
  template <class T>
  T* findObjectOfType() const {
    T* found = nullptr;
    visit([&](GameObject& o) {
      if (found || !o.activeInHierarchy()) return found == nullptr;
      for (auto& c : o.components())
        if (auto* t = componentCast<T>(c.get()); t && t->enabled() && !t->destroyRequested()) { found = t; break; }
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    visit([&](GameObject& o) {
      if (!includeInactive && !o.activeInHierarchy()) return true;
      for (auto& c : o.components())
        if (auto* t = componentCast<T>(c.get())) out.push_back(t);
      return true;
    });
    return out;
  }

  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  // Depth first in scene order; the visitor returns false to stop.
  template <class F>
  void visit(F&& fn) const {
    for (auto& r : roots_)
      if (!visitTree(*r, fn)) return;
  }

  // --- lifecycle driving (the runtime calls these) ---
  // Every component in scene order, active or not, as of the last change.
  const std::vector<Component*>& orderedComponents();
  void runStarts();
  enum class Phase { Update, LateUpdate, FixedUpdate };
  // Calls the phase on every started, active and enabled component that has it.
  void callPhase(Phase phase);
  void broadcastPause(bool paused);
  void broadcastQuit();
  // Awake/onEnable for every active object, depth first, then nothing else.
  void awakeAll();

  // Internal bookkeeping used by GameObject.
  void markStructureChanged() {
    orderDirty_ = true;
    for (auto& p : phases_) p.dirty = true;
  }
  void runActivation(const std::vector<GameObject*>& on, const std::vector<GameObject*>& off);
  uint64_t transformEpoch() const { return transformEpoch_; }
  void bumpTransformEpoch() { ++transformEpoch_; }

 private:
  friend class GameObject;
  friend class Component;
  void enableComponent(Component& c);
  void disableComponent(Component& c);
  void destroyNow(GameObject& obj);
  void destroyComponentNow(Component& c);
  void forgetStart(Component& c);
  template <class F>
  static bool visitTree(GameObject& o, F& fn) {
    if (!fn(o)) return false;
    for (auto& c : o.children_)
      if (!visitTree(*c, fn)) return false;
    return true;
  }
  void notifyDestroy(GameObject& obj);
  static uint8_t idleBitsOf(Component& c);

  SceneHost* runtime_;
  std::string name_;
  int buildIndex_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<Component*> ordered_;
  bool orderDirty_ = true;
  struct PhaseList {
    std::vector<Component*> list;  // components that may have the phase, scene order
    bool dirty = true;
  };
  PhaseList phases_[3];
  int queuedStarts_ = 0;
  std::vector<Component*> startScratch_;
  std::vector<Ref<GameObject>> pendingObjects_;
  std::vector<Ref<Component>> pendingComponents_;
  uint64_t transformEpoch_ = 0;
};

}  // namespace engine
