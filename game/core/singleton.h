#pragma once
// The base of the game's service components (PlayerDataHandler,
// PrefsHandler, LocalizationManager, AdHandler): one instance per scene,
// found or created on first use and gone with its scene.
//
//   auto& data = Singleton<PlayerDataHandler>::Instance(scene());
//   PrefsHandler::Instance(*this).SetMuted(true);
//
// A derived type that overrides awake() and still wants the duplicate check
// calls Singleton<T>::awake() from it.
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene.h"

namespace game {

template <class T>
class Singleton : public engine::Behaviour<T> {
 public:
  // The scene's one T: the remembered one while it lives in this scene, else
  // the first enabled T on an active object, else a new object named after
  // the type with a T on it. Never a destroyed one.
  static T& Instance(engine::Scene& scene) {
    T* current = instance.get();
    if (!current || current->destroyRequested() || !current->gameObject().inScene() ||
        &current->scene() != &scene) {
      current = scene.findObjectOfType<T>();
      if (!current) current = &scene.createObject(typeName()).template addComponent<T>();
      instance = current;
    }
    return *current;
  }
  static T& Instance(const engine::Component& from) { return Instance(from.scene()); }

  // A second T in a scene removes itself; its object stays.
  void awake() override {
    T& self = static_cast<T&>(*this);
    if (&Instance(this->scene()) != &self) this->scene().destroy(static_cast<engine::Component&>(self));
  }

 private:
  static std::string typeName() {
    if (const engine::TypeInfo* t = engine::registry().find(typeid(T))) return t->name;
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status),
                                             std::free);
    std::string n = status == 0 && d ? d.get() : typeid(T).name();
    const auto colons = n.rfind("::");
    return colons == std::string::npos ? n : n.substr(colons + 2);
  }

  static inline engine::Ref<T> instance;
};

}  // namespace game
