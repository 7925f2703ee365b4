#include "app/print_tables.h"

#include <nlohmann/json.hpp>

#include "engine/scene/registry.h"
#include "game/core/tuning.h"
#include "game/register.h"
#include "game/tutorial/tutorial_manager.h"

namespace app {

namespace {

// Every registered type with its fields (in registration order, the order
// the loader reads them) and its bindable operations.
nlohmann::ordered_json registryJson() {
  game::registerGameComponents();
  nlohmann::ordered_json types = nlohmann::ordered_json::object();
  const auto& reg = engine::registry();
  for (const auto& name : reg.names()) {
    const engine::TypeInfo* t = reg.find(name);
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    for (const auto& f : t->fields) fields[f.name] = f.typeName ? f.typeName() : "value";
    nlohmann::ordered_json ops = nlohmann::ordered_json::object();
    for (const auto& o : t->ops) ops[o.name] = o.arity ? nlohmann::ordered_json(o.argType) : nullptr;
    types[name] = {{"fields", fields}, {"ops", ops}};
  }
  return {{"types", types}};
}

// The tutorial's spoken lines, clip by clip, for the build step that speaks them.
nlohmann::ordered_json voiceJson() {
  nlohmann::ordered_json clips = nlohmann::ordered_json::array();
  for (size_t i = 0; i < game::tutorialManager::kClipCount; ++i)
    clips.push_back({{"clip", game::tutorialManager::clipName(i)}, {"text", game::tutorialManager::clipText(i)}});
  return {{"clips", clips}};
}

}  // namespace

int printTable(const std::string& what, std::ostream& out) {
  const nlohmann::ordered_json j = what == "registry" ? registryJson()
                                   : what == "voice"  ? voiceJson()
                                                      : game::tuning::toJson();
  out << j.dump(1) << "\n";
  return 0;
}

}  // namespace app
