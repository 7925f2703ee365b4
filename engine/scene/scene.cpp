/*
 * Keeps a tree of game objects and drives their components through awake, onEnable, start, the
 * frame phases, onDisable and onDestroy. Objects enter through adopt, which links them and passes
 * the newly active ones to runActivation; enabling queues a start, and callPhase skips a component
 * until runStarts has started it. Starts, phases and broadcasts all follow one cached component
 * order. Destruction takes two steps: destroy marks and queues, and flushDestroyed later runs the
 * callbacks and frees. Lifecycle and phase callbacks run under the host's guard when there is one,
 * so an exception in one does not stop the others.
 */
#include "engine/scene/scene.h"

#include <algorithm>
#include <typeindex>
#include <unordered_map>

#include "engine/scene/host.h"
#include "engine/scene/scene_file.h"

namespace engine {

Scene::Scene(SceneHost* host, std::string name, int buildIndex)
    : runtime_(host), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() { roots_.clear(); }

SceneHost& Scene::host() const {
  if (!runtime_) throw LookupError("scene \"" + name_ + "\" has no runtime");
  return *runtime_;
}

// --- creation ---

GameObject& Scene::createObject(const std::string& name, GameObject* parent) {
  return adopt(std::make_unique<GameObject>(name), parent);
}

// Takes ownership of a detached tree and puts it last among its siblings. The links, scene pointer
// and active state are set before any callback runs, so an awake finds the tree in place. With
// deferLifecycle nothing is awoken, and the caller has to see to that later, for instance with
// awakeAll.
GameObject& Scene::adopt(std::unique_ptr<GameObject> root, GameObject* parent, bool deferLifecycle) {
  GameObject& ref = *root;
  root->parent_ = parent;
  if (parent)
    parent->children_.push_back(std::move(root));
  else
    roots_.push_back(std::move(root));
  ref.setSceneRecursive(this);
  ref.markWorldDirty();
  markStructureChanged();
  std::vector<GameObject*> on;
  ref.refreshActive(parent ? parent->activeInHierarchy_ : true, &on, nullptr);
  if (!deferLifecycle) runActivation(on, {});
  return ref;
}

GameObject& Scene::instantiate(const GameObject& original, GameObject* parent) {
  auto copy = cloneTree(original);
  copy->setName(original.name() + "(Clone)");
  return adopt(std::move(copy), parent);
}

GameObject& Scene::instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                               GameObject* parent) {
  // The copy is placed before adoption, so awake and onEnable already see its final position and
  // rotation.
  auto copy = cloneTree(original);
  copy->setName(original.name() + "(Clone)");
  copy->parent_ = parent;  // so that world placement is relative to the parent
  copy->setPosition(position);
  copy->setRotation(rotation);
  // Only borrowed for the placement: the parent's children_ does not hold the copy until adopt
  // makes the real link.
  copy->parent_ = nullptr;
  return adopt(std::move(copy), parent);
}

// --- lifecycle ---

void Scene::enableComponent(Component& c) {
  // Set before the callback, so a nested activation pass does not enable the component a second
  // time.
  c.enabledCalled_ = true;
  // A component starts once in its life. One that is disabled and enabled again before its start
  // is still queued, and must not be counted twice in queuedStarts_.
  if (!c.started_ && !c.startQueued_) {
    c.startQueued_ = true;
    ++queuedStarts_;
  }
  if (runtime_)
    runtime_->guarded(&c, "onEnable", [&] { c.onEnable(); });
  else
    c.onEnable();
}

void Scene::disableComponent(Component& c) {
  c.enabledCalled_ = false;
  if (runtime_)
    runtime_->guarded(&c, "onDisable", [&] { c.onDisable(); });
  else
    c.onDisable();
}

// Disables first, then awakens and enables. State is read again for each component, because an
// earlier callback may have switched an object back or asked for destruction since the lists were
// made.
void Scene::runActivation(const std::vector<GameObject*>& on, const std::vector<GameObject*>& off) {
  for (GameObject* o : off) {
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (c.enabledCalled_ && !o->activeInHierarchy_) disableComponent(c);
    }
  }
  for (GameObject* o : on) {
    // Indices, not iterators: an awake may add components to its own object.
    for (size_t i = 0; i < o->components_.size(); ++i) {
      // An earlier component's callback may have switched this object off; the remaining
      // components then wait for its next activation.
      if (!o->activeInHierarchy_) break;
      Component& c = *o->components_[i];
      if (c.destroyRequested()) continue;
      if (!c.awoken_) {
        // Set before the call, so an awake that triggers another activation of its own object is
        // not run again.
        c.awoken_ = true;
        if (runtime_)
          runtime_->guarded(&c, "awake", [&] { c.awake(); });
        else
          c.awake();
      }
      // Tested after awake, which may itself have disabled the component, switched the object off
      // or requested destruction.
      if (c.enabled_ && !c.enabledCalled_ && o->activeInHierarchy_ && !c.destroyRequested()) enableComponent(c);
    }
  }
}

void Scene::awakeAll() {
  // Collected first and run afterwards, so callbacks that add or move objects do not change the
  // tree during the walk.
  std::vector<GameObject*> on;
  visit([&](GameObject& o) {
    if (o.activeInHierarchy_) on.push_back(&o);
    return true;
  });
  runActivation(on, {});
}

// Returns the cache itself, which a later call may rebuild. Code that runs callbacks therefore
// iterates over a copy.
const std::vector<Component*>& Scene::orderedComponents() {
  if (orderDirty_) {
    ordered_.clear();
    visit([&](GameObject& o) {
      for (auto& c : o.components_) ordered_.push_back(c.get());
      return true;
    });
    orderDirty_ = false;
  }
  return ordered_;
}

void Scene::runStarts() {
  if (queuedStarts_ == 0) return;
  // Starts run in scene order, whatever order the components were enabled in.
  startScratch_.clear();
  for (Component* c : orderedComponents())
    if (c->startQueued_) startScratch_.push_back(c);
  // A start queued by one of these callbacks is not in the copied list, so it waits for the next
  // call.
  for (Component* c : startScratch_) {
    if (!c->startQueued_) continue;
    c->startQueued_ = false;
    --queuedStarts_;
    // One that went inactive again waits for its next onEnable.
    if (c->started_ || c->destroyRequested() || !c->isActiveAndEnabled()) continue;
    // Set before the call: under the guard, a start that throws is not retried and the component
    // still gets its updates.
    c->started_ = true;
    if (runtime_)
      runtime_->guard(c, "start", [c] { c->start(); });
    else
      c->start();
  }
}

namespace {
// Phases a component class turned out not to have (its base version ran), so
// that every instance of it, active or not, leaves the phase lists.
std::unordered_map<std::type_index, uint8_t>& idleByType() {
  static std::unordered_map<std::type_index, uint8_t> m;
  return m;
}
// The same by type_info address, which hashes without reading the type's
// name: the lists are rebuilt whenever the scene's structure changes.
std::unordered_map<const std::type_info*, uint8_t>& idleByTypeInfo() {
  static std::unordered_map<const std::type_info*, uint8_t> m;
  return m;
}
// Moves on whenever a class is found to lack a phase, so that what each
// component remembers of its class is known to be stale.
uint32_t idleGeneration = 1;
uint8_t idleBitsOfType(const Component& c) {
  const std::type_info& t = typeid(c);
  // The address map is only a cache. A miss is settled by the type_index map, which also matches
  // when one class has several type_info addresses, and a result of zero is stored too.
  auto& fast = idleByTypeInfo();
  if (auto it = fast.find(&t); it != fast.end()) return it->second;
  const auto& byType = idleByType();
  auto it = byType.find(std::type_index(t));
  const uint8_t bits = it == byType.end() ? 0 : it->second;
  fast.emplace(&t, bits);
  return bits;
}
void learnIdle(const Component& c, uint8_t bit) {
  idleByType()[std::type_index(typeid(c))] |= bit;
  // Emptied because it may hold this class's old bits, including a zero.
  idleByTypeInfo().clear();
  ++idleGeneration;
}
}  // namespace

uint8_t Scene::idleBitsOf(Component& c) {
  if (c.typeIdleSeen_ != idleGeneration) {
    c.typeIdle_ = idleBitsOfType(c);
    c.typeIdleSeen_ = idleGeneration;
  }
  return c.typeIdle_;
}

// Finds out which phases a class lacks by calling them. If the component's idle bit is set after
// the call, the class is recorded and the list is rebuilt on the next pass. With 200 running
// instances of a class without lateUpdate, the first pass still calls all 200 and the next pass
// calls none.
void Scene::callPhase(Phase phase) {
  // Both tables are indexed by the Phase value, so their order must follow the enum.
  static constexpr uint8_t idleBit[] = {Component::kIdleUpdate, Component::kIdleLate, Component::kIdleFixed};
  static constexpr const char* names[] = {"update", "lateUpdate", "fixedUpdate"};
  const int i = static_cast<int>(phase);
  PhaseList& pl = phases_[i];
  const uint8_t bit = idleBit[i];
  if (pl.dirty) {
    pl.list.clear();
    for (Component* c : orderedComponents()) {
      if (c->idle_ & bit) continue;
      if (idleBitsOf(*c) & bit) continue;
      pl.list.push_back(c);
    }
    pl.dirty = false;
  }
  // By index: callbacks may mark the list dirty (it is rebuilt next pass) but
  // nothing frees a component before the end of the frame.
  for (size_t k = 0; k < pl.list.size(); ++k) {
    Component* c = pl.list[k];
    // Components that are switched off or not yet started stay in the list and are tested on each
    // pass, so enabling one needs no rebuild.
    if (!c->started_ || c->destroyRequested() || !c->isActiveAndEnabled()) continue;
    auto call = [c, phase] {
      switch (phase) {
        case Phase::Update: c->update(); break;
        case Phase::LateUpdate: c->lateUpdate(); break;
        case Phase::FixedUpdate: c->fixedUpdate(); break;
      }
    };
    if (runtime_)
      runtime_->guard(c, names[i], call);
    else
      call();
    if (c->idle_ & bit) {
      learnIdle(*c, bit);
      pl.dirty = true;
    }
  }
}

void Scene::broadcastPause(bool paused) {
  // A copy, since a handler may change the structure and cause the cached order to be rebuilt.
  const std::vector<Component*> list = orderedComponents();
  for (Component* c : list)
    if (!c->destroyRequested() && c->isActiveAndEnabled())
      host().guarded(c, "onApplicationPause", [c, paused] { c->onApplicationPause(paused); });
}

void Scene::broadcastQuit() {
  const std::vector<Component*> list = orderedComponents();
  for (Component* c : list)
    if (!c->destroyRequested() && c->isActiveAndEnabled())
      host().guarded(c, "onApplicationQuit", [c] { c->onApplicationQuit(); });
}

// --- destruction ---

static void markDying(GameObject& o, Scheduler* sched) {
  // Marks the whole subtree at once: every descendant reports destroyRequested from here on,
  // although nothing is freed yet.
  o.lifeToken()->dying = true;
  for (auto& c : o.components()) {
    c->lifeToken()->dying = true;
    if (sched) sched->cancelAll(c.get());
  }
  for (auto& ch : o.children()) markDying(*ch, sched);
}

void Scene::destroy(GameObject& obj) {
  // Also ignores a request for a child of an object already marked, since the child will go with
  // it.
  if (obj.destroyRequested()) return;
  markDying(obj, runtime_ ? &runtime_->scheduler() : nullptr);
  pendingObjects_.emplace_back(&obj);
}

void Scene::destroy(Component& c) {
  if (c.destroyRequested()) return;
  c.lifeToken()->dying = true;
  if (runtime_) runtime_->scheduler().cancelAll(&c);
  pendingComponents_.emplace_back(&c);
}

// Keeps queuedStarts_ equal to the number of set flags. Without this, freeing a queued component
// would leave the count above zero for good, and runStarts would lose its early return.
void Scene::forgetStart(Component& c) {
  if (c.startQueued_) {
    c.startQueued_ = false;
    --queuedStarts_;
  }
}

// Runs the callbacks for a subtree without freeing anything. For a parent P with child C the order
// is P onDisable, C onDisable, C onDestroy, P onDestroy, so a parent's onDestroy comes after its
// children's. Components that never awoke get no onDestroy.
void Scene::notifyDestroy(GameObject& obj) {
  for (size_t i = 0; i < obj.components_.size(); ++i) {
    Component& c = *obj.components_[i];
    if (c.enabledCalled_) disableComponent(c);
    forgetStart(c);
  }
  for (size_t i = 0; i < obj.children_.size(); ++i) notifyDestroy(*obj.children_[i]);
  for (size_t i = 0; i < obj.components_.size(); ++i) {
    Component& c = *obj.components_[i];
    if (c.awoken_) {
      if (runtime_)
        runtime_->guarded(&c, "onDestroy", [&] { c.onDestroy(); });
      else
        c.onDestroy();
    }
  }
}

void Scene::destroyNow(GameObject& obj) {
  notifyDestroy(obj);
  auto& from = obj.parent_ ? obj.parent_->children_ : roots_;
  for (auto it = from.begin(); it != from.end(); ++it)
    if (it->get() == &obj) {
      // Taken out of the list and the order marked stale before the object is freed, so the tree
      // does not hold an object that is being torn down.
      std::unique_ptr<GameObject> doomed = std::move(*it);
      from.erase(it);
      markStructureChanged();
      doomed.reset();
      return;
    }
}

void Scene::destroyComponentNow(Component& c) {
  GameObject& o = *c.owner_;
  if (c.enabledCalled_) disableComponent(c);
  forgetStart(c);
  if (c.awoken_) {
    if (runtime_)
      runtime_->guarded(&c, "onDestroy", [&] { c.onDestroy(); });
    else
      c.onDestroy();
  }
  auto& v = o.components_;
  for (auto it = v.begin(); it != v.end(); ++it)
    if (it->get() == &c) {
      // Held here so that the component is freed at the return, after the owner's list has let go
      // of it.
      std::unique_ptr<Component> doomed = std::move(*it);
      v.erase(it);
      markStructureChanged();
      return;
    }
}

// Handles queued components before queued objects. Each queue is moved out first, so requests made
// by callbacks land in an empty one. At most 64 rounds run; anything still queued then stays for
// the next call.
void Scene::flushDestroyed() {
  // onDestroy may ask for more destruction; go until nothing is left.
  for (int rounds = 0; rounds < 64 && (!pendingObjects_.empty() || !pendingComponents_.empty()); ++rounds) {
    auto comps = std::move(pendingComponents_);
    pendingComponents_.clear();
    for (auto& r : comps)
      if (Component* c = r.get()) {
        bool ownerDying = false;
        // If the owner or anything above it is dying, the component is left to that object's
        // destruction, which runs its callbacks in subtree order.
        for (GameObject* o = &c->gameObject(); o; o = o->parent_) ownerDying |= o->destroyRequested();
        if (!ownerDying) destroyComponentNow(*c);
      }
    auto objs = std::move(pendingObjects_);
    pendingObjects_.clear();
    for (auto& r : objs)
      if (GameObject* o = r.get()) {
        bool ancestorPending = false;
        // Destroying a child and then its parent queues both. The child is skipped here and freed
        // with the parent, so its callbacks run once.
        for (GameObject* p = o->parent_; p; p = p->parent_) ancestorPending |= p->destroyRequested();
        if (!ancestorPending) destroyNow(*o);
      }
  }
}

// --- look-ups ---


GameObject* Scene::tryFind(std::string_view name) const {
  GameObject* found = nullptr;
  visit([&](GameObject& o) {
    if (o.activeInHierarchy_ && !o.destroyRequested() && o.name_ == name) found = &o;
    // Returning false ends the walk, so among objects sharing a name the first one visited wins.
    return found == nullptr;
  });
  return found;
}

GameObject& Scene::find(std::string_view name) const {
  if (auto* o = tryFind(name)) return *o;
  throw LookupError("no active object named \"" + std::string(name) + "\"");
}

GameObject* Scene::tryFindWithTag(std::string_view tag) const {
  GameObject* found = nullptr;
  visit([&](GameObject& o) {
    if (o.activeInHierarchy_ && !o.destroyRequested() && o.tag_ == tag) found = &o;
    return found == nullptr;
  });
  return found;
}

GameObject& Scene::findWithTag(std::string_view tag) const {
  if (auto* o = tryFindWithTag(tag)) return *o;
  throw LookupError("no active object tagged \"" + std::string(tag) + "\"");
}

std::vector<GameObject*> Scene::findGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  visit([&](GameObject& o) {
    if (o.activeInHierarchy_ && !o.destroyRequested() && o.tag_ == tag) out.push_back(&o);
    return true;
  });
  return out;
}

// Splits "Row[2]" into the name "Row" and index 2; a segment without a closing bracket gets index
// 0.
static bool splitSegment(std::string_view seg, std::string_view& name, size_t& index) {
  index = 0;
  name = seg;
  if (!seg.empty() && seg.back() == ']') {
    const size_t open = seg.rfind('[');
    if (open == std::string_view::npos) return false;
    try {
      // For "Row[2]" the bracket is at 3 and the size is 6, so one character is read from position
      // 4. "Row[]" and "Row[x]" make stoul throw, and the path is refused.
      index = std::stoul(std::string(seg.substr(open + 1, seg.size() - open - 2)));
    } catch (...) {
      return false;
    }
    name = seg.substr(0, open);
  }
  return true;
}

// Goes down one level per segment. Inactive and dying objects match too, unlike in the look-ups by
// name or tag. Empty segments are skipped, so "/A//B/" means "/A/B", while "/" alone gives null.
GameObject* resolvePathIn(const std::vector<std::unique_ptr<GameObject>>& top, std::string_view path) {
  if (path.empty() || path[0] != '/') return nullptr;
  const std::vector<std::unique_ptr<GameObject>>* level = &top;
  GameObject* cur = nullptr;
  size_t pos = 1;
  while (pos <= path.size()) {
    size_t next = path.find('/', pos);
    if (next == std::string_view::npos) next = path.size();
    std::string_view seg = path.substr(pos, next - pos);
    pos = next + 1;
    if (seg.empty()) continue;
    std::string_view name;
    size_t index;
    if (!splitSegment(seg, name, index)) return nullptr;
    GameObject* hit = nullptr;
    // The index counts down only on a name match. For "Row[1]" the first Row takes it from 1 to 0,
    // and the second Row is the hit.
    for (auto& o : *level)
      if (o->name() == name && index-- == 0) {
        hit = o.get();
        break;
      }
    if (!hit) return nullptr;
    cur = hit;
    level = &cur->children();
  }
  return cur;
}

GameObject* Scene::findPath(std::string_view path) const { return resolvePathIn(roots_, path); }

}  // namespace engine
