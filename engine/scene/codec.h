#pragma once
// Reading component fields from scene JSON, and remapping references when a
// tree is copied. Codec<T> knows one field type; specialise it for more.
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/scene/errors.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"

namespace engine {

class GameObject;
class Component;
class Scene;
class Assets;

// Maps an original object or component of a copied tree to its copy (or
// returns the argument when it lies outside the copy).
struct RemapFn {
  std::function<GameObject*(GameObject*)> object;
  std::function<Component*(Component*)> component;
};

// Where loading is and what it can resolve. Errors carry the file and JSON path.
class LoadContext {
 public:
  LoadContext(std::string file, Assets* assets) : file_(std::move(file)), assets_(assets) {}

  const std::string& file() const { return file_; }
  std::string jsonPath() const;
  [[noreturn]] void fail(const std::string& message) const;
  Assets* assets() const { return assets_; }

  // RAII: push a JSON path segment ("objects", 3, "components", ...).
  class Segment {
   public:
    Segment(LoadContext& c, std::string s) : c_(c) { c_.path_.push_back(std::move(s)); }
    Segment(LoadContext& c, size_t i) : c_(c) { c_.path_.push_back(std::to_string(i)); }
    ~Segment() { c_.path_.pop_back(); }
   private:
    LoadContext& c_;
  };

  // A reference to resolve once the whole file is built. `assign` gets the
  // object (never null: an unresolved reference is an error at that path).
  void deferObject(const std::string& ref, std::function<void(GameObject&)> assign);
  // Run by the loader after building; resolves via `resolver`.
  void resolveAll(const std::function<GameObject*(const std::string& ref)>& resolver);

 private:
  struct Pending {
    std::string ref;
    std::vector<std::string> path;
    std::function<void(GameObject&)> assign;
  };
  std::string file_;
  Assets* assets_;
  std::vector<std::string> path_;
  std::vector<Pending> pending_;
};

template <class T, class Enable = void>
struct Codec;  // read(json, T&, ctx) and remap(T&, fn)

template <class E>
struct EnumTraits;  // static std::vector<std::pair<E, const char*>> names();

// Plain values remap to themselves.
struct NoRemap {
  template <class T>
  static void remap(T&, const RemapFn&) {}
};

template <>
struct Codec<bool> : NoRemap {
  static void read(const nlohmann::json& j, bool& v, LoadContext& c) {
    if (!j.is_boolean()) c.fail("expected true or false");
    v = j.get<bool>();
  }
};

// A JSON number as the field's type holds it. One that does not fit is an
// error at its place: converted, it would be inf or wrap into another value,
// and the scene would misbehave far from the number that caused it.
template <class T>
T numberAs(const nlohmann::json& j, LoadContext& c, const char* expected = "expected a number") {
  if (!j.is_number()) c.fail(expected);
  if constexpr (std::is_integral_v<T>) {
    if (!j.is_number_integer()) c.fail("expected a whole number");
    const bool fits = j.is_number_unsigned()
                          ? j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<T>::max())
                          : std::is_signed_v<T> ? j.get<int64_t>() >= static_cast<int64_t>(std::numeric_limits<T>::min()) &&
                                                      j.get<int64_t>() <= static_cast<int64_t>(std::numeric_limits<T>::max())
                                                : j.get<int64_t>() >= 0;
    if (!fits)
      c.fail(j.dump() + " does not fit a whole number field (" + std::to_string(std::numeric_limits<T>::min()) +
             ".." + std::to_string(std::numeric_limits<T>::max()) + ")");
  } else {
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
      c.fail(j.dump() + " does not fit a " + (sizeof(T) == sizeof(float) ? "float field (at most 3.4e38" : "number field (at most 1.8e308") +
             " either way)");
  }
  return j.get<T>();
}

template <class T>
struct Codec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> : NoRemap {
  static void read(const nlohmann::json& j, T& v, LoadContext& c) { v = numberAs<T>(j, c); }
};

template <>
struct Codec<std::string> : NoRemap {
  static void read(const nlohmann::json& j, std::string& v, LoadContext& c) {
    if (!j.is_string()) c.fail("expected a string");
    v = j.get<std::string>();
  }
};

template <int N>
inline void readFloats(const nlohmann::json& j, float* out, LoadContext& c) {
  if (!j.is_array() || j.size() != N) c.fail("expected an array of " + std::to_string(N) + " numbers");
  for (int i = 0; i < N; ++i) {
    LoadContext::Segment at(c, static_cast<size_t>(i));
    out[i] = numberAs<float>(j[i], c, ("expected an array of " + std::to_string(N) + " numbers").c_str());
  }
}

template <>
struct Codec<glm::vec2> : NoRemap {
  static void read(const nlohmann::json& j, glm::vec2& v, LoadContext& c) { readFloats<2>(j, &v.x, c); }
};
template <>
struct Codec<glm::vec3> : NoRemap {
  static void read(const nlohmann::json& j, glm::vec3& v, LoadContext& c) { readFloats<3>(j, &v.x, c); }
};
// Colours: "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] in 0..1.
template <>
struct Codec<glm::vec4> : NoRemap {
  static void read(const nlohmann::json& j, glm::vec4& v, LoadContext& c);
};
// Euler degrees [x, y, z].
template <>
struct Codec<glm::quat> : NoRemap {
  static void read(const nlohmann::json& j, glm::quat& v, LoadContext& c);
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> : NoRemap {
  static void read(const nlohmann::json& j, E& v, LoadContext& c) {
    if (!j.is_string()) c.fail("expected a name");
    const auto s = j.get<std::string>();
    std::string all;
    for (auto& [e, n] : EnumTraits<E>::names()) {
      if (s == n) {
        v = e;
        return;
      }
      all += all.empty() ? "" : ", ";
      all += n;
    }
    c.fail("unknown value \"" + s + "\" (one of: " + all + ")");
  }
};

template <>
struct Codec<Ref<GameObject>> {
  static void read(const nlohmann::json& j, Ref<GameObject>& v, LoadContext& c);
  static void remap(Ref<GameObject>& v, const RemapFn& fn);
};

// A reference to a component: names the object; the component is the first
// of the field's type on it.
template <class T>
struct Codec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static void read(const nlohmann::json& j, Ref<T>& v, LoadContext& c) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    if (!j.is_string()) c.fail("expected an object path");
    Ref<T>* slot = &v;
    c.deferObject(j.get<std::string>(), [slot](GameObject& o) {
      T* t = o.getComponent<T>();
      if (!t) throw ContentError("object \"" + o.path() + "\" has no component of the type this field needs");
      *slot = Ref<T>(t);
    });
  }
  static void remap(Ref<T>& v, const RemapFn& fn) {
    if (T* t = v.get()) v = Ref<T>(static_cast<T*>(fn.component(t)));
  }
};

template <class T>
struct Codec<std::vector<T>> {
  static void read(const nlohmann::json& j, std::vector<T>& v, LoadContext& c) {
    if (!j.is_array()) c.fail("expected an array");
    v.clear();
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      LoadContext::Segment seg(c, i);
      Codec<T>::read(j[i], v[i], c);
    }
  }
  static void remap(std::vector<T>& v, const RemapFn& fn) {
    for (auto& x : v) Codec<T>::remap(x, fn);
  }
};

// A registered type's name for a C++ type, looked up when asked (a field may
// name a type registered after it); empty when it is not registered.
std::string registeredTypeName(const std::type_info& type);

// What a field holds, as tools outside the game see it: "bool", "int",
// "float", "string", "vec2", "vec3", "color", "euler", "enum(a|b)",
// "object", "ref(Type)", "list(...)".
template <class T, class Enable = void>
struct FieldType {
  static std::string name() { return "value"; }
};
template <>
struct FieldType<bool> {
  static std::string name() { return "bool"; }
};
template <class T>
struct FieldType<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
  static std::string name() { return std::is_integral_v<T> ? "int" : "float"; }
};
template <>
struct FieldType<std::string> {
  static std::string name() { return "string"; }
};
template <>
struct FieldType<glm::vec2> {
  static std::string name() { return "vec2"; }
};
template <>
struct FieldType<glm::vec3> {
  static std::string name() { return "vec3"; }
};
template <>
struct FieldType<glm::vec4> {
  static std::string name() { return "color"; }
};
template <>
struct FieldType<glm::quat> {
  static std::string name() { return "euler"; }
};
template <class E>
struct FieldType<E, std::enable_if_t<std::is_enum_v<E>>> {
  static std::string name() {
    std::string s = "enum(";
    bool first = true;
    for (auto& [e, n] : EnumTraits<E>::names()) {
      s += first ? "" : "|";
      s += n;
      first = false;
    }
    return s + ")";
  }
};
template <>
struct FieldType<Ref<GameObject>> {
  static std::string name() { return "object"; }
};
template <class T>
struct FieldType<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static std::string name() {
    const std::string n = registeredTypeName(typeid(T));
    return "ref(" + (n.empty() ? std::string("component") : n) + ")";
  }
};
template <class T>
struct FieldType<std::vector<T>> {
  static std::string name() { return "list(" + FieldType<T>::name() + ")"; }
};

}  // namespace engine

