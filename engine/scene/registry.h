#pragma once
// The component registry: each component class describes its fields and
// bindable operations once. Scene and prefab loading, instantiate's
// reference remapping and UI bindings all use that description.
//
//   registry().add<gamePlayManager>("gamePlayManager")
//       .field("cam0", &gamePlayManager::cam0)
//       .op("gamePlayPause", &gamePlayManager::gamePlayPause);
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/codec.h"
#include "engine/scene/component.h"

namespace engine {

struct FieldInfo {
  std::string name;
  std::function<std::string()> typeName;
  std::function<void(Component&, const nlohmann::json&, LoadContext&)> read;
  std::function<void(Component&, const RemapFn&)> remap;
};

struct OpInfo {
  std::string name;
  // Takes no argument (arg ignored) or one bool/int/float/string argument.
  std::function<void(Component&, const nlohmann::json& arg)> call;
  int arity = 0;
  std::string argType;  // FieldType of the argument; empty without one
};

struct TypeInfo {
  std::string name;
  std::type_index type{typeid(void)};
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  const FieldInfo* findField(std::string_view n) const;
  const OpInfo* findOp(std::string_view n) const;
};

// "field \"cam0\" of gamePlayManager on /GameManager": how a reference left
// null by the scene is named when it is used.
std::function<std::string()> unsetName(const std::string& type, const char* field, const Component& c);

template <class C>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& t) : t_(t) {}

  template <class F, class B>
  TypeBuilder& field(const char* name, F B::*member) {
    static_assert(std::is_base_of_v<B, C>);
    const std::string type = t_.name;
    t_.fields.push_back(FieldInfo{
        name, [] { return FieldType<F>::name(); },
        [member, type, name](Component& c, const nlohmann::json& j, LoadContext& ctx) {
          F& f = static_cast<C&>(c).*member;
          Codec<F>::read(j, f, ctx);
          if constexpr (IsRef<F>::value)
            if (j.is_null()) f.markUnset(unsetName(type, name, c));
        },
        [member, type, name](Component& c, const RemapFn& fn) {
          F& f = static_cast<C&>(c).*member;
          Codec<F>::remap(f, fn);
          // A copy's unset field is the copy's, on the copy's object.
          if constexpr (IsRef<F>::value)
            if (!f && f.unsetField()) f.markUnset(unsetName(type, name, c));
        }});
    return *this;
  }

  template <class R, class B>
  TypeBuilder& op(const char* name, R (B::*fn)()) {
    t_.ops.push_back(OpInfo{name, [fn](Component& c, const nlohmann::json&) { (static_cast<C&>(c).*fn)(); }, 0, {}});
    return *this;
  }
  template <class R, class B, class A>
  TypeBuilder& op(const char* name, R (B::*fn)(A)) {
    using Arg = std::decay_t<A>;
    t_.ops.push_back(OpInfo{name,
                            [fn](Component& c, const nlohmann::json& arg) {
                              (static_cast<C&>(c).*fn)(arg.is_null() ? Arg{} : arg.get<Arg>());
                            },
                            1, FieldType<Arg>::name()});
    return *this;
  }

 private:
  TypeInfo& t_;
};

class Registry {
 public:
  template <class C>
  TypeBuilder<C> add(const std::string& name) {
    auto t = std::make_unique<TypeInfo>();
    t->name = name;
    t->type = std::type_index(typeid(C));
    t->create = [] { return std::make_unique<C>(); };
    TypeInfo& ref = *t;
    byType_[ref.type] = &ref;
    byName_[name] = std::move(t);
    return TypeBuilder<C>(ref);
  }
  const TypeInfo* find(std::string_view name) const;
  const TypeInfo* find(const std::type_info& type) const;
  const TypeInfo* find(const Component& c) const { return find(typeid(c)); }
  std::vector<std::string> names() const;

 private:
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
};

// The process-wide registry. Modules fill it with their register functions
// (engine/runtime's registerEngineComponents, game::registerGameComponents)
// before loading.
Registry& registry();

}  // namespace engine
