#pragma once
// What the 3D view is made of: primitive meshes with materials, one
// directional light and the room's environment. State only; the front end
// draws it.
#include <string>

#include <glm/glm.hpp>

#include "engine/scene/component.h"
#include "engine/ui/ui.h"

namespace engine {

enum class MeshKind { Box, RoundedBox, Sphere, Capsule, Cylinder, Cone, Plane, Torus };
enum class Pattern { None, Checker, Stripes, WoodGrain, Dots, Noise };

struct Material {
  Color color{0.8f, 0.8f, 0.8f, 1};
  Color emissive{0, 0, 0, 0};
  Pattern pattern = Pattern::None;
  Color patternColor{0.5f, 0.5f, 0.5f, 1};
  float patternScale = 1;    // repeats per unit
  float shininess = 0.3f;    // 0 matte .. 1 glossy
};

// A unit primitive (a 1 x 1 x 1 box, a sphere of diameter 1, a capsule and a
// cylinder of diameter 1 and height 2 along y, a plane of 10 x 10 in xz),
// shaped by the object's scale.
class MeshRenderer : public Behaviour<MeshRenderer> {
 public:
  MeshKind mesh = MeshKind::Box;
  float roundness = 0.1f;    // RoundedBox corner radius, fraction of the smallest side
  Material material;
  bool castShadows = true;
  bool receiveShadows = true;
};

class Light : public Behaviour<Light> {
 public:
  Color color{1, 0.97f, 0.9f, 1};
  float intensity = 1;
  bool shadows = true;       // the light's direction is its object's +z
  float shadowDistance = 120;
};

class Environment : public Behaviour<Environment> {
 public:
  Color ambient{0.35f, 0.33f, 0.38f, 1};
  Color skyTop{0.55f, 0.7f, 0.9f, 1};
  Color skyBottom{0.9f, 0.85f, 0.75f, 1};
  Color fogColor{0.85f, 0.8f, 0.75f, 1};
  float fogStart = 150;
  float fogEnd = 600;
};

template <>
struct EnumTraits<MeshKind> {
  static std::vector<std::pair<MeshKind, const char*>> names();
};
template <>
struct EnumTraits<Pattern> {
  static std::vector<std::pair<Pattern, const char*>> names();
};
// {"color": ..., "pattern": "Checker", ...}: the keys given change, the rest
// stay (so a prefab's material can be patched one key at a time).
template <>
struct Codec<Material> : NoRemap {
  static void read(const nlohmann::json& j, Material& v, LoadContext& c);
};
template <>
struct FieldType<Material> {
  static std::string name() { return "material"; }
};

}  // namespace engine
