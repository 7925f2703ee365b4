/*
 * Looks up component descriptions by name or by C++ type, and makes the text that names a
 * reference a scene left null. Both look-ups end at the same TypeInfo, owned by the name map, and
 * give null for an unknown key.
 */
#include "engine/scene/registry.h"

#include "engine/scene/game_object.h"

namespace engine {

std::function<std::string()> unsetName(const std::string& type, const char* field, const Component& c) {
  std::weak_ptr<const Life> life = c.lifeToken();
  // The component is captured by address and may be gone when the text is made, so its token is
  // checked before c is touched.
  return [type, field, &c, life] {
    std::string out = "field \"" + std::string(field) + "\" of " + type;
    if (auto l = life.lock(); l && l->alive) out += " on " + c.gameObject().path();
    return out;
  };
}

const FieldInfo* TypeInfo::findField(std::string_view n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OpInfo* TypeInfo::findOp(std::string_view n) const {
  for (auto& o : ops)
    if (o.name == n) return &o;
  return nullptr;
}

const TypeInfo* Registry::find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::find(const std::type_info& type) const {
  auto it = byType_.find(std::type_index(type));
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> Registry::names() const {
  std::vector<std::string> out;
  for (auto& [n, t] : byName_) out.push_back(n);
  return out;
}

std::string registeredTypeName(const std::type_info& type) {
  const TypeInfo* t = registry().find(type);
  return t ? t->name : std::string();
}

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace engine
