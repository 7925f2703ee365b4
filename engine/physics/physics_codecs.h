#pragma once
// Scene-file forms of the physics fields that the core codecs do not know.
#include <string>

#include <glm/glm.hpp>

#include "engine/scene/codec.h"

namespace engine {

// Axis switches such as freezePosition: [true, false, true].
template <>
struct Codec<glm::bvec3> : NoRemap {
  static void read(const nlohmann::json& j, glm::bvec3& v, LoadContext& c) {
    if (!j.is_array() || j.size() != 3) c.fail("expected an array of 3 booleans");
    for (int i = 0; i < 3; ++i) {
      if (!j[i].is_boolean()) c.fail("expected an array of 3 booleans");
      v[i] = j[i].get<bool>();
    }
  }
};
template <>
struct FieldType<glm::bvec3> {
  static std::string name() { return "bvec3"; }
};

}  // namespace engine
