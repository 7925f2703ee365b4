#pragma once
// The 3D view: primitive meshes drawn instanced, one per mesh kind, lit by a
// directional light with a soft (PCF) shadow map, hemispheric ambient light
// and linear fog, over a sky gradient; then camera-facing particle
// billboards. Scene-independent: the front end submits what to draw each
// frame; the GL objects are made once and only grow.
#include <array>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/front/gl_util.h"
#include "engine/media/render.h"
#include "engine/scene/mesh.h"

namespace engine::front {

struct ViewSetup {
  glm::vec3 position{0, 1, 10};
  glm::vec3 forward{0, 0, -1};
  glm::vec3 up{0, 1, 0};
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.1f, farClip = 1000;
  int width = 540, height = 960;
  // Camera right maps to screen right for a camera looking along +z with +y
  // up (the engine's left-handed convention).
  glm::mat4 view() const;
  glm::mat4 projection() const;
};

struct LightSetup {
  bool present = false;
  glm::vec3 direction{0.3f, -1, 0.4f};  // the way the light travels
  glm::vec3 color{1, 0.97f, 0.9f};
  float intensity = 1;
  bool shadows = true;
  float shadowDistance = 120;
};

struct EnvironmentSetup {
  glm::vec3 ambient{0.35f, 0.33f, 0.38f};
  glm::vec3 skyTop{0.55f, 0.7f, 0.9f};
  glm::vec3 skyBottom{0.9f, 0.85f, 0.75f};
  glm::vec3 fogColor{0.85f, 0.8f, 0.75f};
  float fogStart = 150, fogEnd = 600;
};

// One particle: a camera-facing quad, or a streak along `axis` when
// stretch > 0. Sprites: 0 soft dot, 1 sparkle, 2 shard, 3 streak, 4 puff.
struct Billboard {
  glm::vec3 position;
  float size;
  glm::vec4 color;          // straight alpha
  glm::vec3 axis{0};
  float stretch = 0;        // world units along axis
  int sprite = 0;
  float rotation = 0;       // radians
  bool additive = false;
};

struct RenderStats {
  int instances = 0, culled = 0, shadowCasters = 0, drawCalls = 0, particles = 0;
  int occluded = 0;             // in view but wholly behind the big flat surfaces
  int staticShadowRedraws = 0;  // the still casters' map was drawn again this frame
  int staticShadowMends = 0;    // ... or mended only where its casters changed
  int triangles = 0;            // in the colour pass
  int newShaders = 0;           // mesh shaders drawn with for the first time (a software rasteriser compiles each then)
  // Pixels the opaque meshes shaded (passed the depth test), counted when
  // countShaded is set; -1 otherwise.
  long long opaqueShaded = -1;
};

class Renderer3D {
 public:
  Renderer3D();
  ~Renderer3D();
  Renderer3D(const Renderer3D&) = delete;

  void beginFrame(const ViewSetup& view, const LightSetup& light, const EnvironmentSetup& env);
  // `key` names the mesh renderer across frames, so that casters that stand
  // still are drawn into the shadow map once rather than every frame.
  void submit(MeshKind kind, const glm::mat4& world, const Material& m, float roundness, bool castShadows,
              bool receiveShadows, const void* key = nullptr);
  void submit(const Billboard& b);
  // A mesh given as data, drawn with the material in place of a primitive
  // (custom_meshes.cpp).
  void submit(std::shared_ptr<const Mesh> mesh, const glm::mat4& world, const Material& m, bool receiveShadows);
  // A look the scene holds but may not show yet (an inactive object's): its
  // shaders are made before it shows, so that it shows without a stall.
  void expect(MeshKind kind, const Material& m);
  // Draws the frame into the currently bound framebuffer (the shadow pass
  // binds its own and comes back to `target`).
  void draw(GLuint target);
  const RenderStats& stats() const { return stats_; }

  int shadowMapSize = 1024;
  int shadowTaps = 2;            // bilinear comparisons per pixel: 1, 2 or 4; 0 draws no shadows
  // Count the pixels the opaque meshes shade (RenderStats::opaqueShaded).
  // Reading the count waits for the rasteriser: for benchmarks only.
  bool countShaded = false;
  int expectedScene = -1;  // the scene load (Runtime::sceneLoads) whose looks were expected

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  RenderStats stats_;
};

}  // namespace engine::front
