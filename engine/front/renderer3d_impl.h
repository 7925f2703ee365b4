#pragma once
// The inside of Renderer3D, shared by its files: the GL objects it makes
// once and keeps (Renderer3D::Impl), and what a frame works out on its way
// (FrameState). Each pass of a frame is a method of Impl over the frame's
// state; Renderer3D::draw lists them in order. Private to engine/front.
//
//   renderer3d.cpp        the frame, the public calls, the GL objects
//   renderer_batches.cpp  culling, the occlusion map, the instance batches
//   renderer_shadow.cpp   the shadow region and the shadow map
//   renderer_view.cpp     the opaque meshes, sky, transparent ones, particles
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/front/custom_meshes.h"
#include "engine/front/gl_util.h"
#include "engine/front/mesh_gen.h"
#include "engine/front/occlusion.h"
#include "engine/front/renderer3d.h"

namespace engine::front {
namespace render3d {

inline constexpr int kKinds = 8;
inline constexpr int kPatterns = 6;

// Rows of the unscaled model matrix, the size, and the material, as the
// vertex shader reads them (one per instance).
struct GpuInstance {
  glm::vec4 m0, m1, m2;
  glm::vec4 size;      // xyz scale, w corner radius
  glm::vec4 color;
  glm::vec4 emissive;
  glm::vec4 pattern;   // rgb pattern colour, a pattern kind
  glm::vec4 params;    // x pattern scale, y shininess, z receives shadows, w pattern strength
};
static_assert(sizeof(GpuInstance) == 128);

struct Sortable {
  GpuInstance gpu;
  glm::vec3 center;
  float radius;
  float depth = 0;       // of its centre, in front of the camera
  float drawDepth = 0;   // of its far side: the opaque meshes' drawing order
  const void* key = nullptr;
  bool mirrored = false;
  bool casts = true;
  bool transparent = false;
  bool still = false;  // in the same place as last frame
  bool inView = false;
  int detail = 0;  // mesh detail, for a transparent one
  int pattern = 0;  // which of the mesh shader's patterns
  int slice = 0;   // depth slice of drawDepth (see kSliceDepthRatio)
};

// Where an instance was last frame, to tell still casters from moving ones.
struct Placement {
  glm::vec4 m0, m1, m2, size;
  int stillFrames = 0;
  bool same(const Placement& o) const { return m0 == o.m0 && m1 == o.m1 && m2 == o.m2 && size == o.size; }
};

struct LodGl {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
};

// A mesh kind: its meshes of each detail share one instance buffer.
struct MeshGl {
  LodGl lod[kMeshDetails];
  GLuint instances = 0;
  size_t capacity = 0;  // bytes the instance buffer holds
  float boundingRadius = 1;
  glm::vec3 halfExtent{0.5f};  // of the unit primitive's bounding box
};

// Texels of a depth map: x0, y0 (inclusive), x1, y1 (exclusive).
struct TexelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  TexelRect merged(const TexelRect& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
  }
};

// A still caster as the still casters' map holds it: its placement's hash
// and its square in the map.
struct StillEntry {
  uint64_t hash;
  TexelRect rect;
};

// Opaque instances drawn with one call.
struct Batch {
  int lod;
  size_t first, count;
  bool mirrored;
  int pattern;
  float nearest;  // drawing depth of its nearest instance
  int slice;
  // A big mesh the occlusion map hides in part is drawn alone, within
  // the map's cells where it is not hidden (empty: no scissor).
  OcclusionMap::CellRect open{};
};

// Casters in the instance buffer, per kind: from `first`, the coarse ones,
// the coarse mirrored, the detailed, the detailed mirrored.
struct CasterRuns {
  size_t first = 0;
  std::array<size_t, 4> count{};
};

struct Transparent {
  int kind;
  size_t index;
  float depth;
  int pattern;
  int lod;
};

// The mesh shader's shape: plain, rounded box, plane (lit from both sides).
inline int shapeOf(int kind) {
  return kind == static_cast<int>(MeshKind::RoundedBox) ? 1 : kind == static_cast<int>(MeshKind::Plane) ? 2 : 0;
}
inline int patternOf(const Material& m) { return std::clamp(static_cast<int>(m.pattern), 0, kPatterns - 1); }
inline bool isTransparent(const Material& m) { return m.color.a < 0.995f; }

// What one frame works out, pass by pass, for the passes after it.
struct FrameState {
  FrameState(RenderStats& s, int mapSize, int taps, bool count)
      : stats(s), shadowMapSize(mapSize), shadowTaps(taps), countShaded(count) {}
  RenderStats& stats;
  // The renderer's settings.
  const int shadowMapSize, shadowTaps;
  const bool countShaded;

  // cull: the camera, its frustum (planes for bounding spheres), and how
  // depth and size on screen go.
  glm::mat4 viewMatrix{1}, projection{1}, viewProj{1};
  glm::vec4 planes[6];
  float sliceNear = 0, sliceScale = 0;  // the depth slices (see kSliceDepthRatio)
  float pixelsPerUnit = 0;              // at depth 1
  bool visible(const glm::vec3& c, float r) const {
    for (const auto& p : planes)
      if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
    return true;
  }

  // fitShadows: the light's view of the shadow region.
  glm::mat4 lightViewProj{1};
  bool shadowsOn = false;
  float texelWorld = 0.05f;  // world units per shadow map texel

  // buildBatches: the view's batches per kind (detailed, coarse, mirrored),
  // the transparent instances, the shadow casters still and moving, and
  // every look the scene's meshes will want, in view or not (by opaque,
  // shape, pattern).
  std::array<std::vector<Batch>, kKinds> batches;
  std::vector<Transparent> transparents;
  std::array<CasterRuns, kKinds> stillRuns{}, movingRuns{};
  uint64_t stillKey = kHashSeed;  // what the still casters' map should hold
  bool anyStill = false, anyMoving = false;
  TexelRect movingRect;  // where this frame's moving casters fall in the shadow map
  struct StillNow {
    const void* key;
    StillEntry entry;
  };
  std::vector<StillNow> stillNow;
  bool wanted[2][3][kPatterns] = {};

  // The target's viewport (the shadow pass sets its own).
  GLint viewport[4] = {};

  // The view passes: the shadow taps of the mesh shaders, and the program
  // in use with this frame's uniforms set (null: none yet).
  int taps = 0;
  Program* current = nullptr;
};

}  // namespace render3d

struct Renderer3D::Impl {
  using FrameState = render3d::FrameState;
  using MeshGl = render3d::MeshGl;
  using LodGl = render3d::LodGl;
  using TexelRect = render3d::TexelRect;
  static constexpr int kKinds = render3d::kKinds;
  static constexpr int kPatterns = render3d::kPatterns;

  Impl();
  ~Impl();

  // The passes of a frame, in order.
  void cull(FrameState& f);
  void fitShadows(FrameState& f);
  void buildOcclusion(FrameState& f);
  void buildBatches(FrameState& f);
  void drawShadowMap(FrameState& f);
  void beginView(FrameState& f, GLuint target);
  void drawOpaque(FrameState& f);
  void drawCustomMeshes(FrameState& f);  // custom_meshes.cpp
  void drawSky(FrameState& f);
  void drawTransparent(FrameState& f);
  void drawParticles(FrameState& f);
  void endFrame();

  // Made on first use: most scenes use a few of the patterns.
  // By shape: plain, rounded box, plane (lit from both sides).
  std::optional<Program> mesh[5][2][3][kPatterns];  // by taps, opaque, shape, pattern
  // Drawn with at least once: the rasteriser has compiled it for its pass.
  bool meshDrawn[5][2][3][kPatterns] = {};
  // Looks the scene may show later (by opaque, shape, pattern).
  bool expected[2][3][kPatterns] = {};
  std::optional<Program> shadow[2];
  Program& meshProgram(int shape, int pattern, int taps, bool opaque);
  Program& shadowProgram(bool rounded);
  // The mesh program of a look in use, with this frame's uniforms.
  Program& useMesh(FrameState& f, int shape, int pattern, bool opaque);
  // Each look the scene wants and the rasteriser has not compiled yet,
  // drawn once to no pixel.
  void warmUp(FrameState& f, bool opaque);
  Program particle;
  Program depthCopy;
  Program sky;
  GLuint skyVao = 0, skyVbo = 0;
  std::array<MeshGl, kKinds> meshes;
  GLuint emptyVao = 0;
  GLuint shadowFbo = 0, shadowTex = 0;
  GLuint litTex = 0;  // a 1 x 1 depth map at the far plane: everything lit
  GLuint shadedQuery = 0;
  int shadowSize = 0;
  GLuint quadVbo = 0, particleVao = 0, particleVbo = 0, spriteTex = 0;
  size_t particleCapacity = 0;

  ViewSetup view;
  LightSetup light;
  EnvironmentSetup env;
  std::array<std::vector<render3d::Sortable>, kKinds> items;
  std::vector<Billboard> billboards;
  CustomMeshes custom;  // the scene's meshes given as data
  OcclusionMap occlusion;
  std::vector<float> skyVerts;

  // Draws `count` instances of a mesh (its VAO bound) from instance `first`
  // of its kind's buffer. Where the driver can start at an instance, the
  // instance attributes stay where they are: moving them makes the driver
  // check the vertex layout again for every draw.
  bool baseInstance = false;
  void drawInstances(MeshGl& m, const LodGl& g, size_t first, size_t count);
  // Points the instance attributes of the bound VAO at instance `first` of
  // the kind's buffer.
  static void pointInstances(MeshGl& m, size_t first);
  // Uploads instances to a mesh's buffer, growing it only when it must.
  static void upload(MeshGl& m, const std::vector<render3d::GpuInstance>& data);

  // The still casters' depths within `r` into the shadow map (bound, with
  // the shadow pass's state).
  void restoreStill(const TexelRect& r);
  // Casters of `runs` into the bound shadow map, within `within` (null:
  // the whole map but its edge).
  void drawCasters(FrameState& f, const std::array<render3d::CasterRuns, kKinds>& runs, const TexelRect* within);
  static void makeDepthMap(int size, GLuint& tex, GLuint& fbo);
  void ensureShadowMap(int size);

  // The still casters' depths are drawn once into their own map and copied
  // in each frame; only what moves is drawn again.
  GLuint staticTex = 0, staticFbo = 0;
  uint64_t staticKey = 0;   // what the static map holds (0: nothing)
  // The shadow map is the static map of shadowBase (0: a cleared map) with
  // moving casters drawn over it only within `touched`: next frame only
  // that part (and where the casters are now) needs restoring.
  bool shadowValid = false;
  uint64_t shadowBase = 0;
  TexelRect touched;
  // What the static map holds, caster by caster (by key), and the light it
  // was drawn for. A change to a few of them is mended within their squares
  // instead of the whole map drawn again.
  std::unordered_map<const void*, render3d::StillEntry> stillDrawn;
  glm::mat4 stillLight{0};
  // The shadow region last fitted, on its grid.
  glm::vec3 fitLo{0}, fitHi{0};
  float fitGrid = 0;
  bool fitValid = false;
  std::unordered_map<const void*, render3d::Placement> placements;
};

}  // namespace engine::front
