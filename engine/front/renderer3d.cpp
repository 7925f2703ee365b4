#include "engine/front/renderer3d.h"

#include <algorithm>
#include <cstring>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <unordered_map>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/front/mesh_gen.h"
#include "engine/front/occlusion.h"

namespace engine::front {
namespace {

constexpr int kKinds = 8;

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
// Frames an instance must stay put before it counts as still. Bodies move
// in fixed steps, so a moving one can sit still for a frame now and then;
// it should not go in and out of the cached shadows each time.
constexpr int kStillAfterFrames = 12;

// The mesh vertex shader's tone curve: a soft shoulder instead of a hard
// clip, so that sunlit pale surfaces keep their texture: above 0.6 the rest
// is eased into 0.6..1 (full at 1.4).
const char* kShoulder = R"(
vec3 shoulder(vec3 col) {
  vec3 e = clamp(col - 0.6, 0.0, 0.8);
  return min(col, 0.6) + e - e * e * 0.625;
}
)";

// Shader sources get a prelude with #version and the variant's defines:
// ROUNDED (the rounded-box placement) and PATTERN (0 none .. 5 noise). The
// software rasteriser runs both sides of every branch, so each material
// pattern gets a program of its own instead of a branch.
const char* kMeshVs = R"(
layout(location=0) in vec3 aPos;
layout(location=1) in vec3 aNormal;
layout(location=3) in vec4 iM0;
layout(location=4) in vec4 iM1;
layout(location=5) in vec4 iM2;
layout(location=6) in vec4 iSize;
layout(location=7) in vec4 iColor;
layout(location=8) in vec4 iEmissive;
layout(location=9) in vec4 iPattern;
layout(location=10) in vec4 iParams;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform float uNormalOffset;
uniform vec3 uCamPos;
uniform vec3 uAmbient;
uniform vec3 uSkyTop;
uniform vec2 uFogRange;
uniform vec3 uToLight;
uniform vec3 uFogColor;
uniform vec3 uLightColor;
out vec3 vShadowPos;
// A colour is lit whole here: what the shadow leaves, and what it can take
// away. Every value a pixel interpolates costs the rasteriser.
out vec3 vUnshadowed;
out vec3 vSunlit;
#if PATTERN != 0
// The same for the pattern's colour, where the pattern shows in full.
out vec3 vPatternUnshadowed;
out vec3 vPatternSunlit;
#endif
#if PATTERN == 1 || PATTERN == 4
out vec2 vPatternUv;
#elif PATTERN != 0
out vec3 vLocal;
#endif
#if !OPAQUE
flat out float vAlpha;
#endif
// Everything but the shadow is lit per vertex: a software rasteriser pays
// for every interpolated value and every instruction of every pixel, and
// the toy look needs no more than this.
void main() {
#if ROUNDED == 1
  vec3 local = aPos * (iSize.xyz * 0.5 - vec3(iSize.w)) + aNormal * iSize.w;
  vec3 n = aNormal;
#else
  vec3 local = aPos * iSize.xyz;
  vec3 n = aNormal / max(abs(iSize.xyz), vec3(1e-4));
#endif
  vec4 lp = vec4(local, 1.0);
  vec3 world = vec3(dot(iM0, lp), dot(iM1, lp), dot(iM2, lp));
  vec3 wn = normalize(vec3(dot(iM0.xyz, n), dot(iM1.xyz, n), dot(iM2.xyz, n)));
  vec3 view = uCamPos - world;
  float dist = length(view);
  vec3 toEye = view / max(dist, 1e-4);
#if ROUNDED == 2
  // A plane reads from both sides.
  if (dot(wn, toEye) < 0.0) wn = -wn;
#endif
  vec4 sp = uLightViewProj * vec4(world + wn * uNormalOffset, 1.0);
  vShadowPos = sp.xyz * 0.5 + 0.5;
  float fog = clamp((dist - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
  float clear = 1.0 - fog;
  float hemi = wn.y * 0.5 + 0.5;
  float facing = 1.0 - max(dot(wn, toEye), 0.0);
  float ndl = max(dot(wn, uToLight), 0.0);
  float shin = iParams.y;
  float t = max(dot(wn, normalize(toEye + uToLight)), 0.0);
  float sharp = mix(8.0, 90.0, shin);
  // Schlick's stand-in for pow(t, sharp).
  float spec = ndl > 0.0 ? t / (sharp - sharp * t + t) * shin * 0.7 : 0.0;
  vec3 ambient = uAmbient * (0.78 + 0.44 * hemi) * clear;
  vec3 add = (uSkyTop * (facing * facing * facing * 0.22 * (0.5 + 0.5 * hemi)) + iEmissive.rgb) * clear + uFogColor * fog;
  // What takes no shadow is lit whole here, and shadowed by nothing.
  float receive = iParams.z;
  // Both ends through the shoulder here: a pixel in full light or full
  // shadow gets exactly its colour, one in the penumbra a blend of the two.
  vec3 sunlit = uLightColor * (iColor.rgb * ndl + spec) * clear;
  vec3 dark = iColor.rgb * ambient + add + sunlit * (1.0 - receive);
  vUnshadowed = shoulder(dark);
  vSunlit = shoulder(dark + sunlit * receive) - vUnshadowed;
#if PATTERN != 0
  // Where the pattern shows in full (its strength is iParams.w).
  vec3 pc = mix(iColor.rgb, iPattern.rgb, iParams.w);
  vec3 pSunlit = uLightColor * (pc * ndl + spec) * clear;
  vec3 pDark = pc * ambient + add + pSunlit * (1.0 - receive);
  vPatternUnshadowed = shoulder(pDark);
  vPatternSunlit = shoulder(pDark + pSunlit * receive) - vPatternUnshadowed;
#endif
#if PATTERN == 1 || PATTERN == 4
  vec3 a = abs(n);
  vec3 ps = local * iParams.x;
  vPatternUv = a.x > a.y && a.x > a.z ? ps.zy : a.y > a.z ? ps.xz : ps.xy;
#elif PATTERN != 0
  vLocal = local * iParams.x;
#endif
#if !OPAQUE
  vAlpha = iColor.a;
#endif
  gl_Position = uViewProj * vec4(world, 1.0);
}
)";

const char* kMeshFs = R"(
in vec3 vShadowPos;
in vec3 vUnshadowed;
in vec3 vSunlit;
#if PATTERN != 0
in vec3 vPatternUnshadowed;
in vec3 vPatternSunlit;
#endif
#if PATTERN == 1 || PATTERN == 4
in vec2 vPatternUv;
#elif PATTERN != 0
in vec3 vLocal;
#endif
#if !OPAQUE
flat in float vAlpha;
#endif
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;
out vec4 fragColor;

#if PATTERN == 5
float hash(vec3 p) {
  p = fract(p * 0.3183099 + 0.1);
  p *= 17.0;
  return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
float vnoise(vec3 x) {
  vec3 i = floor(x);
  vec3 f = fract(x);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(mix(hash(i), hash(i + vec3(1, 0, 0)), f.x), mix(hash(i + vec3(0, 1, 0)), hash(i + vec3(1, 1, 0)), f.x), f.y),
             mix(mix(hash(i + vec3(0, 0, 1)), hash(i + vec3(1, 0, 1)), f.x), mix(hash(i + vec3(0, 1, 1)), hash(i + vec3(1, 1, 1)), f.x), f.y), f.z);
}
#endif
#if PATTERN == 3
// sin(x) to within 0.001: a parabola per half period, refined once.
float wsin(float x) {
  float u = fract(x * 0.15915494 + 0.5) * 2.0 - 1.0;
  float s = 4.0 * u * (1.0 - abs(u));
  return s + 0.225 * s * (abs(s) - 1.0);
}
#endif
#if PATTERN != 0
float patternMask() {
#if PATTERN == 1
  vec2 uv = vPatternUv;
  vec2 w = fwidth(uv) + 0.001;
  vec2 i = 2.0 * (abs(fract((uv - 0.5 * w) * 0.5) - 0.5) - abs(fract((uv + 0.5 * w) * 0.5) - 0.5)) / w;
  return 0.5 - 0.5 * i.x * i.y;
#elif PATTERN == 2
  float v = vLocal.y;
  float w = fwidth(v) * 1.5 + 0.001;
  return clamp((abs(fract(v) - 0.5) * 2.0 - 0.5) / w + 0.5, 0.0, 1.0);
#elif PATTERN == 3
  // Rings about the grain (along x), wavering, with fine fibres.
  vec3 p = vLocal;
  float warp = wsin(p.x * 1.3 + wsin(p.z * 0.9) * 1.7) * 0.3 + wsin(p.y * 2.3 + p.x * 0.4) * 0.12;
  float r = length(p.yz * vec2(1.0, 0.35)) + warp;
  float rings = 0.5 + 0.5 * wsin(r * 12.0);
  rings *= rings;
  float fibre = 0.5 + 0.5 * wsin(p.z * 61.0 + p.y * 43.0 + wsin(p.x * 3.0) * 2.0);
  return clamp(rings * 0.55 + fibre * 0.18, 0.0, 1.0);
#elif PATTERN == 4
  float d = length(fract(vPatternUv) - 0.5);
  float w = fwidth(d) + 0.001;
  return 1.0 - smoothstep(0.27 - w, 0.27 + w, d);
#else
  float v = vnoise(vLocal * 2.0) * 0.65 + vnoise(vLocal * 5.3) * 0.35;
  return smoothstep(0.3, 0.75, v);
#endif
}
#endif
void main() {
  // Soft shadow: bilinear comparisons around the point (how many is the
  // quality setting). Outside the map its lit edge is read.
  vec3 c = vec3(vShadowPos.xy, min(vShadowPos.z, 1.0));
  vec2 o = uShadowTexel;
#if TAPS >= 4
  float sh = texture(uShadowMap, vec3(c.xy + vec2(-o.x, -o.y), c.z));
  sh += texture(uShadowMap, vec3(c.xy + vec2(o.x, -o.y), c.z));
  sh += texture(uShadowMap, vec3(c.xy + vec2(-o.x, o.y), c.z));
  sh += texture(uShadowMap, vec3(c.xy + vec2(o.x, o.y), c.z));
  sh *= 0.25;
#elif TAPS == 2
  // Two taps whose pair turns a quarter from one pixel to the next: at
  // screen size it reads as four, at half the cost.
  vec2 q = mod(gl_FragCoord.x + gl_FragCoord.y, 2.0) < 1.0 ? o : vec2(-o.y, o.x);
  float sh = (texture(uShadowMap, vec3(c.xy - q, c.z)) + texture(uShadowMap, vec3(c.xy + q, c.z))) * 0.5;
#elif TAPS == 1
  float sh = texture(uShadowMap, c);
#else
  float sh = 1.0;
#endif
  vec3 col = vUnshadowed + vSunlit * sh;
#if PATTERN != 0
  // The colour is linear in the pattern's mask, as in the shadow, so the
  // lit ends blend the same way.
  col = mix(col, vPatternUnshadowed + vPatternSunlit * sh, patternMask());
#endif
#if OPAQUE
  fragColor = vec4(col, 1.0);
#else
  fragColor = vec4(col * vAlpha, vAlpha);
#endif
}
)";

const char* kShadowVs = R"(
layout(location=0) in vec3 aPos;
layout(location=1) in vec3 aNormal;
layout(location=3) in vec4 iM0;
layout(location=4) in vec4 iM1;
layout(location=5) in vec4 iM2;
layout(location=6) in vec4 iSize;
uniform mat4 uLightViewProj;
void main() {
#if ROUNDED == 1
  vec3 local = aPos * (iSize.xyz * 0.5 - vec3(iSize.w)) + aNormal * iSize.w;
#else
  vec3 local = aPos * iSize.xyz;
#endif
  vec4 lp = vec4(local, 1.0);
  gl_Position = uLightViewProj * vec4(dot(iM0, lp), dot(iM1, lp), dot(iM2, lp), 1.0);
}
)";

const char* kShadowFs = R"(
void main() {}
)";

// The sky: a strip of rows across the screen, coloured per vertex.
const char* kSkyVs = R"(#version 330 core
layout(location=0) in vec2 aPos;
layout(location=1) in vec3 aColor;
out vec3 vColor;
void main() {
  vColor = aColor;
  // On the far plane: behind everything.
  gl_Position = vec4(aPos, 1.0, 1.0);
}
)";

const char* kSkyFs = R"(#version 330 core
in vec3 vColor;
out vec4 fragColor;
void main() {
  fragColor = vec4(vColor, 1.0);
}
)";

const char* kParticleVs = R"(#version 330 core
layout(location=0) in vec2 aCorner;
layout(location=1) in vec4 iPosSize;
layout(location=2) in vec4 iColor;
layout(location=3) in vec4 iAxis;
layout(location=4) in vec4 iMisc;
uniform mat4 uView;
uniform mat4 uProj;
out vec2 vUv;
flat out float vSprite;
out vec4 vColor;
void main() {
  vec4 vc = uView * vec4(iPosSize.xyz, 1.0);
  float size = iPosSize.w;
  if (iAxis.w > 0.0) {
    vec3 va = (uView * vec4(iAxis.xyz, 0.0)).xyz;
    vec2 d = length(va.xy) > 1e-5 ? normalize(va.xy) : vec2(1.0, 0.0);
    vec2 nrm = vec2(-d.y, d.x);
    vc.xy += d * aCorner.x * (iAxis.w + size) * 0.5 + nrm * aCorner.y * size * 0.5;
  } else {
    float c = cos(iMisc.y), s = sin(iMisc.y);
    vc.xy += vec2(c * aCorner.x - s * aCorner.y, s * aCorner.x + c * aCorner.y) * size * 0.5;
  }
  gl_Position = uProj * vc;
  vUv = aCorner * 0.5 + 0.5;
  vSprite = iMisc.x;
  vColor = iColor;
}
)";

const char* kParticleFs = R"(#version 330 core
in vec2 vUv;
flat in float vSprite;
in vec4 vColor;
uniform sampler2D uSprites;
out vec4 fragColor;
void main() {
  float m = texture(uSprites, vec2((vSprite + clamp(vUv.x, 0.01, 0.99)) / 5.0, vUv.y)).r;
  fragColor = vColor * m;
}
)";

// The particle sprites, 64 x 64 each, side by side: soft dot, sparkle,
// shard, streak, puff.
std::vector<uint8_t> makeSprites() {
  constexpr int S = 64;
  std::vector<uint8_t> px(static_cast<size_t>(S) * 5 * S);
  auto put = [&](int sprite, int x, int y, float v) {
    px[static_cast<size_t>(y) * S * 5 + sprite * S + x] = static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255);
  };
  auto hash = [](int x, int y) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>(h & 0xffff) / 65535.0f;
  };
  for (int y = 0; y < S; ++y)
    for (int x = 0; x < S; ++x) {
      const float u = (x + 0.5f) / S * 2 - 1, v = (y + 0.5f) / S * 2 - 1;
      const float r = std::sqrt(u * u + v * v);
      put(0, x, y, std::pow(std::max(0.0f, 1 - r), 1.4f) * 1.2f);
      const float arms = std::max(0.0f, 1 - std::abs(u) * 9) * std::max(0.0f, 1 - std::abs(v)) +
                         std::max(0.0f, 1 - std::abs(v) * 9) * std::max(0.0f, 1 - std::abs(u));
      put(1, x, y, arms + std::pow(std::max(0.0f, 1 - r * 2.2f), 1.5f));
      // A triangle shard with a crisp edge.
      const float tri = std::min({v + 0.7f, 0.75f - v * 0.5f - u * 0.87f, 0.75f - v * 0.5f + u * 0.87f});
      put(2, x, y, std::clamp(tri * 20, 0.0f, 1.0f) * (0.75f + 0.25f * (1 - r)));
      put(3, x, y, std::max(0.0f, 1 - std::abs(v) * 1.6f) * std::pow(std::max(0.0f, 1 - std::abs(u)), 0.6f));
      float n = 0;
      for (int o = 1; o <= 3; ++o) {
        const int c = 4 << o;
        const float fx = x / static_cast<float>(S) * c, fy = y / static_cast<float>(S) * c;
        const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
        const float tx = fx - ix, ty = fy - iy;
        const float a = hash(ix + o * 97, iy), b = hash(ix + 1 + o * 97, iy), cc = hash(ix + o * 97, iy + 1),
                    d = hash(ix + 1 + o * 97, iy + 1);
        n += (a + (b - a) * tx + (cc - a) * ty + (a - b - cc + d) * tx * ty) / (1 << o);
      }
      put(4, x, y, std::pow(std::max(0.0f, 1 - r), 1.2f) * (0.55f + 0.6f * n));
    }
  return px;
}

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

// Below these projected radii (pixels) the coarser meshes look the same;
// a rounded box goes by its corner radius, and below a pixel or two of
// rounding it is drawn as a plain box.
// (On a software rasteriser a small triangle costs as much as a block of
// pixels, so the thresholds are generous.)
constexpr float kCoarseBelowPixels = 90;
constexpr float kTinyBelowPixels = 26;
// A sphere below this is a speck (an icosahedron): the eyes and knobs of
// the toys across the room, a few pixels each, and the most of all spheres.
constexpr float kSpeckBelowPixels = 5;
constexpr float kRoundCoarseBelowPixels = 12;
constexpr float kRoundTinyBelowPixels = 2;
// Boxes and planes at least this big on screen (bounding radius, pixels)
// go into the occlusion map, the biggest first.
constexpr float kOccluderPixels = 48;
constexpr size_t kMaxOccluders = 48;
// Shadow casters smaller than this (bounding radius, shadow map texels) are
// drawn into the map with their coarsest mesh: the silhouette is then off
// by well under a texel, less than the shadow's filtering blurs.
constexpr float kShadowCoarseBelowTexels = 5;
// The shadow map's outermost texels stay at the far plane: a lookup beyond
// the map is clamped onto them and reads as lit. (The map reaches two
// texels past the region it covers, so no shadow in the region is cut.)
constexpr int kShadowEdge = 1;
// The opaque meshes are drawn by depth slices, near to far, each slice
// spanning this ratio of depths; within a slice they go by batch. So a wall
// is drawn after the shelves before it, and the rasteriser rejects what they
// cover instead of shading it and then shading the shelves over it. A mesh
// goes by the depth of its far side (centre plus bounding radius): the big
// surfaces (walls, floor, table top, rug) lie behind what stands on or in
// front of them, though their centres are nearer than much of it. By their
// centres, a third of the pixels drawn in the game scene were shaded and
// then drawn over.
constexpr float kSliceDepthRatio = 2.0f;
// A mesh big on screen (see kOccluderPixels) is drawn on its own, scissored
// to the cells of the occlusion map where it is not hidden, when those span
// less than this share of the cells it touches.
constexpr float kScissorBelowShare = 0.8f;


}  // namespace

glm::mat4 ViewSetup::view() const {
  // glm::lookAt is right-handed: looking along +z it would put +x on the
  // left. The engine's cameras keep +x on the right, so mirror x.
  const glm::mat4 rh = glm::lookAt(position, position + forward, up);
  return glm::scale(glm::mat4(1), glm::vec3(-1, 1, 1)) * rh;
}

glm::mat4 ViewSetup::projection() const {
  const float aspect = height > 0 ? static_cast<float>(width) / height : 1.0f;
  return glm::perspective(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)), aspect, std::max(nearClip, 1e-4f),
                          std::max(farClip, nearClip + 1e-3f));
}

std::string variant(const char* src, int shape, int pattern, int taps = 1, bool opaque = false) {
  return std::string("#version 330 core\n#define OPAQUE ") + (opaque ? "1" : "0") + "\n#define TAPS " + std::to_string(taps) + "\n#define ROUNDED " + std::to_string(shape) + "\n#define PATTERN " +
         std::to_string(pattern) + "\n" + src;
}

constexpr int kPatterns = 6;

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

// Part of a depth map copied to the same place in another, drawn: a copy
// by memory (glCopyImageSubData, or a blit the driver turns into one) makes
// a software rasteriser finish every frame queued before it first, and the
// next frame could not be laid out while the last one is drawn.
const char* kDepthCopyVs = R"(#version 330 core
uniform vec4 uRect;  // x0, y0, x1, y1 in clip space
void main() {
  vec2 c = vec2((gl_VertexID & 1) != 0 ? uRect.z : uRect.x, (gl_VertexID & 2) != 0 ? uRect.w : uRect.y);
  gl_Position = vec4(c, 0.0, 1.0);
}
)";
const char* kDepthCopyFs = R"(#version 330 core
uniform sampler2D uDepth;
void main() { gl_FragDepth = texelFetch(uDepth, ivec2(gl_FragCoord.xy), 0).r; }
)";

// The mesh shader's shape: plain, rounded box, plane (lit from both sides).
int shapeOf(int kind) {
  return kind == static_cast<int>(MeshKind::RoundedBox) ? 1 : kind == static_cast<int>(MeshKind::Plane) ? 2 : 0;
}
int patternOf(const Material& m) { return std::clamp(static_cast<int>(m.pattern), 0, kPatterns - 1); }
bool isTransparent(const Material& m) { return m.color.a < 0.995f; }

struct Renderer3D::Impl {
  // Made on first use: most scenes use a few of the patterns.
  // By shape: plain, rounded box, plane (lit from both sides).
  std::optional<Program> mesh[5][2][3][kPatterns];  // by taps, opaque, shape, pattern
  // Drawn with at least once: the rasteriser has compiled it for its pass.
  bool meshDrawn[5][2][3][kPatterns] = {};
  // Looks the scene may show later (by opaque, shape, pattern).
  bool expected[2][3][kPatterns] = {};
  std::optional<Program> shadow[2];
  Program& meshProgram(int shape, int pattern, int taps, bool opaque) {
    auto& p = mesh[taps][opaque][shape][pattern];
    if (!p)
      p.emplace("mesh", variant((std::string(kShoulder) + kMeshVs).c_str(), shape, pattern, taps, opaque).c_str(),
                variant(kMeshFs, shape, pattern, taps, opaque).c_str());
    return *p;
  }
  Program& shadowProgram(bool rounded) {
    auto& p = shadow[rounded];
    if (!p) p.emplace("shadow", variant(kShadowVs, rounded ? 1 : 0, 0).c_str(), variant(kShadowFs, rounded ? 1 : 0, 0).c_str());
    return *p;
  }
  Program particle{"particles", kParticleVs, kParticleFs};
  Program depthCopy{"depth copy", kDepthCopyVs, kDepthCopyFs};
  Program sky{"sky", kSkyVs, kSkyFs};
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
  std::array<std::vector<Sortable>, kKinds> items;
  std::vector<Billboard> billboards;
  OcclusionMap occlusion;
  std::vector<float> skyVerts;

  Impl() {
    baseInstance = epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_base_instance");
    glGenVertexArrays(1, &emptyVao);
    for (int k = 0; k < kKinds; ++k) {
      MeshGl& m = meshes[k];
      glGenBuffers(1, &m.instances);
      for (int l = 0; l < kMeshDetails; ++l) {
        const MeshData data = makeMesh(static_cast<MeshKind>(k), l);
        if (l == 0) {
          m.boundingRadius = data.boundingRadius;
          // The rounded form keeps corner signs: its box is the unit box.
          if (static_cast<MeshKind>(k) != MeshKind::RoundedBox) {
            m.halfExtent = glm::vec3(0);
            for (const MeshVertex& v : data.vertices) m.halfExtent = glm::max(m.halfExtent, glm::abs(v.position));
          }
        }
        LodGl& g = m.lod[l];
        glGenVertexArrays(1, &g.vao);
        glBindVertexArray(g.vao);
        glGenBuffers(1, &g.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glGenBuffers(1, &g.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)), data.indices.data(), GL_STATIC_DRAW);
        g.indexCount = static_cast<GLsizei>(data.indices.size());
        for (int a = 3; a <= 10; ++a) {
          glEnableVertexAttribArray(a);
          glVertexAttribDivisor(a, 1);
        }
        pointInstances(m, 0);
      }
    }
    glBindVertexArray(0);

    const float quad[8] = {-1, -1, 1, -1, 1, 1, -1, 1};
    glGenVertexArrays(1, &particleVao);
    glBindVertexArray(particleVao);
    glGenBuffers(1, &quadVbo);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &particleVbo);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
    for (int a = 1; a <= 4; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
      glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, 16 * sizeof(float), reinterpret_cast<void*>((a - 1) * 4 * sizeof(float)));
    }
    glBindVertexArray(0);

    glGenVertexArrays(1, &skyVao);
    glBindVertexArray(skyVao);
    glGenBuffers(1, &skyVbo);
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
    glBindVertexArray(0);

    glGenTextures(1, &litTex);
    glBindTexture(GL_TEXTURE_2D, litTex);
    const float one = 1.0f;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_FLOAT, &one);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);

    const std::vector<uint8_t> sprites = makeSprites();
    glGenTextures(1, &spriteTex);
    glBindTexture(GL_TEXTURE_2D, spriteTex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 64 * 5, 64, 0, GL_RED, GL_UNSIGNED_BYTE, sprites.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }

  ~Impl() {
    for (MeshGl& m : meshes) {
      for (LodGl& g : m.lod) {
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
        glDeleteVertexArrays(1, &g.vao);
      }
      glDeleteBuffers(1, &m.instances);
    }
    glDeleteVertexArrays(1, &emptyVao);
    glDeleteVertexArrays(1, &particleVao);
    glDeleteBuffers(1, &quadVbo);
    glDeleteBuffers(1, &particleVbo);
    glDeleteTextures(1, &spriteTex);
    glDeleteTextures(1, &litTex);
    if (shadedQuery) glDeleteQueries(1, &shadedQuery);
    glDeleteBuffers(1, &skyVbo);
    glDeleteVertexArrays(1, &skyVao);
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    if (shadowTex) glDeleteTextures(1, &shadowTex);
    if (staticFbo) glDeleteFramebuffers(1, &staticFbo);
    if (staticTex) glDeleteTextures(1, &staticTex);
  }

  // Draws `count` instances of a mesh (its VAO bound) from instance `first`
  // of its kind's buffer. Where the driver can start at an instance, the
  // instance attributes stay where they are: moving them makes the driver
  // check the vertex layout again for every draw.
  bool baseInstance = false;
  void drawInstances(MeshGl& m, const LodGl& g, size_t first, size_t count) {
    if (baseInstance) {
      glDrawElementsInstancedBaseInstance(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count),
                                          static_cast<GLuint>(first));
    } else {
      pointInstances(m, first);
      glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
    }
  }

  // Points the instance attributes of the bound VAO at instance `first` of
  // the kind's buffer.
  static void pointInstances(MeshGl& m, size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, m.instances);
    const size_t base = first * sizeof(GpuInstance);
    for (int a = 3; a <= 10; ++a)
      glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, sizeof(GpuInstance), reinterpret_cast<void*>(base + (a - 3) * sizeof(glm::vec4)));
  }

  // The still casters' depths within `r` into the shadow map (bound, with
  // the shadow pass's state).
  void restoreStill(const TexelRect& r) {
    if (r.empty()) return;
    const float k = 2.0f / static_cast<float>(shadowSize);
    depthCopy.use();
    depthCopy.set("uRect", glm::vec4(r.x0 * k - 1, r.y0 * k - 1, r.x1 * k - 1, r.y1 * k - 1));
    depthCopy.set("uDepth", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, staticTex);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthFunc(GL_ALWAYS);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDepthFunc(GL_LESS);
    glEnable(GL_POLYGON_OFFSET_FILL);
  }

  static void makeDepthMap(int size, GLuint& tex, GLuint& fbo) {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (tex) glDeleteTextures(1, &tex);
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // Float depths, clamped to the edge: a software rasteriser samples
    // them with less work than 24-bit depths with a border colour (4 % of
    // the game scene's frame). Casters are kept off the outermost texels
    // (see kShadowEdge), so that outside the map still reads as lit.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
  }

  void ensureShadowMap(int size) {
    if (size == shadowSize && shadowFbo) return;
    shadowSize = size;
    makeDepthMap(size, shadowTex, shadowFbo);
    makeDepthMap(size, staticTex, staticFbo);
    // Only ever copied from, by its values.
    glBindTexture(GL_TEXTURE_2D, staticTex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    staticKey = 0;
    shadowValid = false;
  }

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
  // What the static map holds, caster by caster (by key: its placement's
  // hash and its square in the map), and the light it was drawn for. A
  // change to a few of them is mended within their squares instead of the
  // whole map drawn again.
  struct StillEntry {
    uint64_t hash;
    TexelRect rect;
  };
  std::unordered_map<const void*, StillEntry> stillDrawn;
  glm::mat4 stillLight{0};
  // The shadow region last fitted, on its grid.
  glm::vec3 fitLo{0}, fitHi{0};
  float fitGrid = 0;
  bool fitValid = false;
  std::unordered_map<const void*, Placement> placements;

  // Uploads instances to a mesh's buffer, growing it only when it must.
  static void upload(MeshGl& m, const std::vector<GpuInstance>& data) {
    streamToBuffer(m.instances, m.capacity, data.data(), data.size() * sizeof(GpuInstance), 16 * sizeof(GpuInstance));
  }
};

Renderer3D::Renderer3D() : impl_(std::make_unique<Impl>()) {}
Renderer3D::~Renderer3D() = default;

void Renderer3D::beginFrame(const ViewSetup& view, const LightSetup& light, const EnvironmentSetup& env) {
  impl_->view = view;
  impl_->light = light;
  impl_->env = env;
  for (auto& v : impl_->items) v.clear();
  impl_->billboards.clear();
  stats_ = {};
}

void Renderer3D::expect(MeshKind kind, const Material& m) {
  impl_->expected[!isTransparent(m)][shapeOf(static_cast<int>(kind))][patternOf(m)] = true;
}

void Renderer3D::submit(MeshKind kind, const glm::mat4& world, const Material& m, float roundness, bool castShadows,
                        bool receiveShadows, const void* key) {
  const int k = static_cast<int>(kind);
  if (k < 0 || k >= kKinds) return;
  glm::vec3 s(glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])), glm::length(glm::vec3(world[2])));
  if (s.x < 1e-6f || s.y < 1e-6f || s.z < 1e-6f) return;  // flattened to nothing
  Sortable it;
  const glm::mat3 r(glm::vec3(world[0]) / s.x, glm::vec3(world[1]) / s.y, glm::vec3(world[2]) / s.z);
  it.mirrored = glm::determinant(r) < 0;
  const glm::vec3 t(world[3]);
  it.gpu.m0 = {r[0][0], r[1][0], r[2][0], t.x};
  it.gpu.m1 = {r[0][1], r[1][1], r[2][1], t.y};
  it.gpu.m2 = {r[0][2], r[1][2], r[2][2], t.z};
  const float minSide = std::min({s.x, s.y, s.z});
  const float radius = kind == MeshKind::RoundedBox ? std::clamp(roundness, 0.0f, 0.5f) * minSide : 0.0f;
  it.gpu.size = {s, radius};
  it.gpu.color = glm::clamp(m.color, 0.0f, 1.0f);
  it.gpu.emissive = glm::vec4(glm::max(glm::vec3(m.emissive), glm::vec3(0)), 0);
  it.gpu.pattern = {glm::vec3(m.patternColor), static_cast<float>(m.pattern)};
  it.gpu.params = {m.patternScale, std::clamp(m.shininess, 0.0f, 1.0f), receiveShadows ? 1.0f : 0.0f,
                   std::clamp(m.patternColor.a, 0.0f, 1.0f)};
  it.center = t;
  it.radius = impl_->meshes[k].boundingRadius * std::max({s.x, s.y, s.z});
  it.casts = castShadows;
  it.key = key;
  it.transparent = isTransparent(m);
  it.pattern = patternOf(m);
  impl_->items[k].push_back(it);
}

void Renderer3D::submit(const Billboard& b) { impl_->billboards.push_back(b); }

void Renderer3D::draw(GLuint target) {
  Impl& d = *impl_;
  const glm::mat4 view = d.view.view(), proj = d.view.projection(), viewProj = proj * view;

  // Frustum planes for culling (bounding spheres).
  glm::vec4 planes[6];
  {
    const glm::mat4 m = glm::transpose(viewProj);
    planes[0] = m[3] + m[0];
    planes[1] = m[3] - m[0];
    planes[2] = m[3] + m[1];
    planes[3] = m[3] - m[1];
    planes[4] = m[3] + m[2];
    planes[5] = m[3] - m[2];
    for (auto& p : planes) p /= glm::length(glm::vec3(p));
  }
  auto visible = [&](const glm::vec3& c, float r) {
    for (const auto& p : planes)
      if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
    return true;
  };

  // --- which casters stand still since last frame ---
  {
    std::unordered_map<const void*, Placement> next;
    next.reserve(d.placements.size() + 16);
    for (auto& list : d.items)
      for (auto& it : list) {
        if (!it.key) continue;
        Placement pl{it.gpu.m0, it.gpu.m1, it.gpu.m2, it.gpu.size};
        auto f = d.placements.find(it.key);
        if (f != d.placements.end() && f->second.same(pl)) pl.stillFrames = f->second.stillFrames + 1;
        it.still = pl.stillFrames >= kStillAfterFrames;
        next.emplace(it.key, pl);
      }
    d.placements.swap(next);
  }

  // --- shadow fit: the scene within the shadow distance of the camera, on a
  // coarse grid so that it (and the cached map of still casters) stays put
  // while the camera moves about ---
  const bool wantShadows = d.light.present && d.light.shadows && shadowTaps > 0;
  glm::mat4 lightViewProj(1);
  bool shadowsOn = false;
  float texelWorld = 0.05f;
  if (wantShadows) {
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (auto& list : d.items)
      for (auto& it : list) {
        lo = glm::min(lo, it.center - glm::vec3(it.radius));
        hi = glm::max(hi, it.center + glm::vec3(it.radius));
      }
    const float reach = std::max(d.light.shadowDistance, 1.0f);
    lo = glm::max(lo, d.view.position - glm::vec3(reach));
    hi = glm::min(hi, d.view.position + glm::vec3(reach));
    const float grid = std::max(2.0f, reach / 8);
    lo = glm::floor(lo / grid) * grid;
    hi = glm::ceil(hi / grid) * grid;
    // Each new fit draws the still casters' map again, so a face of the
    // region moves only when it must: out when the scene needs more, in when
    // it lies more than a grid line beyond what is needed. A camera that
    // sways across a grid line keeps its region, for a map at most an eighth
    // coarser.
    if (d.fitValid && d.fitGrid == grid) {
      for (int a = 0; a < 3; ++a) {
        if (lo[a] >= d.fitLo[a] && lo[a] - d.fitLo[a] < grid * 1.5f) lo[a] = d.fitLo[a];
        if (hi[a] <= d.fitHi[a] && d.fitHi[a] - hi[a] < grid * 1.5f) hi[a] = d.fitHi[a];
      }
    }
    d.fitValid = lo.x < hi.x && lo.y < hi.y && lo.z < hi.z;
    d.fitLo = lo;
    d.fitHi = hi;
    d.fitGrid = grid;
    if (d.fitValid) {
      const glm::vec3 dir = glm::normalize(d.light.direction);
      const glm::vec3 up = std::abs(dir.y) > 0.95f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
      const glm::vec3 center = (lo + hi) * 0.5f;
      const glm::mat4 lv = glm::lookAt(center - dir, center, up);
      glm::vec3 llo(std::numeric_limits<float>::max()), lhi(-std::numeric_limits<float>::max());
      for (int i = 0; i < 8; ++i) {
        const glm::vec3 c(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
        const glm::vec3 l = glm::vec3(lv * glm::vec4(c, 1));
        llo = glm::min(llo, l);
        lhi = glm::max(lhi, l);
      }
      int size = std::max(256, shadowMapSize);
      const float half = std::max({lhi.x - llo.x, lhi.y - llo.y, 1.0f}) * 0.5f * (1 + 4.0f / size);
      const glm::vec2 mid(0.5f * (llo.x + lhi.x), 0.5f * (llo.y + lhi.y));
      // Casters between the light and the region are clamped to the near
      // plane (depth clamp), so the depth range need only span the region.
      const glm::mat4 lp = glm::ortho(mid.x - half, mid.x + half, mid.y - half, mid.y + half, -lhi.z - 1, -llo.z + 1);
      lightViewProj = lp * lv;
      texelWorld = 2 * half / size;
      shadowsOn = true;
      d.ensureShadowMap(size);
    }
  }

  // --- build and upload instance lists, per kind: the view's batches
  // (detailed, coarse, mirrored), the transparent ones, the shadow casters ---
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
  std::array<std::vector<Batch>, kKinds> batches;
  // Casters of each kind go coarsest first: the first *Coarse of them are
  // drawn with the coarsest mesh.
  // Casters in the instance buffer, per kind: from `first`, the coarse ones,
  // the coarse mirrored, the detailed, the detailed mirrored.
  struct CasterRuns {
    size_t first = 0;
    std::array<size_t, 4> count{};
  };
  std::array<CasterRuns, kKinds> stillRuns{}, movingRuns{};
  uint64_t stillKey = kHashSeed;
  bool anyStill = false, anyMoving = false;
  TexelRect movingRect;  // where this frame's moving casters fall in the shadow map
  struct StillNow {
    const void* key;
    Impl::StillEntry entry;
  };
  std::vector<StillNow> stillNow;
  if (shadowsOn) stillKey = hashBytes(stillKey, &lightViewProj, sizeof lightViewProj);
  struct Transparent {
    int kind;
    size_t index;
    float depth;
    int pattern;
    int lod;
  };
  std::vector<Transparent> transparents;
  std::vector<GpuInstance> buffer;
  const float sliceNear = std::max(d.view.nearClip, 1e-3f), sliceScale = 1.0f / std::log(kSliceDepthRatio);
  const float pixelsPerUnit = d.view.height / (2 * std::tan(glm::radians(std::clamp(d.view.fieldOfView, 1.0f, 179.0f)) * 0.5f));
  // --- what the view sees, less what hides behind the big flat surfaces
  // (see OcclusionMap): the biggest boxes and planes on screen go into the
  // map, then everything in view is tested against it ---
  {
    struct Occluder {
      float pixels;
      int kind;
      const Sortable* it;
    };
    std::vector<Occluder> occluders;
    for (int k = 0; k < kKinds; ++k)
      for (auto& it : d.items[k]) {
        it.inView = visible(it.center, it.radius);
        if (!it.inView) continue;
        it.depth = -glm::dot(glm::vec3(view[0][2], view[1][2], view[2][2]), it.center) - view[3][2];
        it.drawDepth = it.depth + it.radius;
        it.slice = static_cast<int>(std::floor(std::log(std::max(it.drawDepth, sliceNear) / sliceNear) * sliceScale));
        const auto kind = static_cast<MeshKind>(k);
        if (it.transparent || !(kind == MeshKind::Box || kind == MeshKind::RoundedBox || kind == MeshKind::Plane)) continue;
        const float pixels = it.radius * pixelsPerUnit / std::max(it.depth, 1e-3f);
        if (pixels >= kOccluderPixels) occluders.push_back({pixels, k, &it});
      }
    std::sort(occluders.begin(), occluders.end(), [](const Occluder& a, const Occluder& b) { return a.pixels > b.pixels; });
    if (occluders.size() > kMaxOccluders) occluders.resize(kMaxOccluders);
    d.occlusion.reset(viewProj, d.view.position, d.view.width, d.view.height);
    for (const Occluder& o : occluders) {
      const GpuInstance& g = o.it->gpu;
      if (static_cast<MeshKind>(o.kind) == MeshKind::Plane) {
        const glm::vec3 h = d.meshes[o.kind].halfExtent * glm::vec3(g.size);
        auto world = [&](float x, float z) {
          const glm::vec4 p(x, 0, z, 1);
          return glm::vec3(glm::dot(g.m0, p), glm::dot(g.m1, p), glm::dot(g.m2, p));
        };
        const glm::vec3 q[4] = {world(h.x, h.z), world(h.x, -h.z), world(-h.x, -h.z), world(-h.x, h.z)};
        d.occlusion.addPolygon(q, 4, glm::vec3(g.m0.y, g.m1.y, g.m2.y), true);
      } else {
        d.occlusion.addBox(g.m0, g.m1, g.m2, glm::vec3(g.size) * 0.5f, g.size.w);
      }
    }
  }
  // The corners of an instance's box in the world, as the occlusion map
  // takes them.
  auto cornersOf = [&](int k, const Sortable& it, glm::vec3 (&corners)[8]) {
    const glm::vec3 h = d.meshes[k].halfExtent * glm::vec3(it.gpu.size);
    for (int i = 0; i < 8; ++i) {
      const glm::vec4 p(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z, 1);
      corners[i] = {glm::dot(it.gpu.m0, p), glm::dot(it.gpu.m1, p), glm::dot(it.gpu.m2, p)};
    }
  };
  auto openCells = [&](int k, const Sortable& it, OcclusionMap::CellRect& open, OcclusionMap::CellRect& all) {
    glm::vec3 corners[8];
    cornersOf(k, it, corners);
    return d.occlusion.openCells(corners, 8, open, all);
  };
  auto hidden = [&](int k, const Sortable& it) {
    glm::vec3 corners[8];
    cornersOf(k, it, corners);
    return d.occlusion.hides(corners, 8);
  };

  // By detail (and a list for the mirrored), by pattern.
  constexpr int kMirroredList = kMeshDetails;
  std::vector<Sortable*> lists[kMeshDetails + 1][kPatterns], clear, stillCasters, movingCasters;
  struct Scissored {
    Sortable* it;
    int detail, pattern;
    OcclusionMap::CellRect open;
  };
  std::vector<Scissored> scissored;
  // Every shader the scene's meshes will want, in view or not (by opaque,
  // shape, pattern).
  bool wanted[2][3][kPatterns] = {};
  std::memcpy(wanted, d.expected, sizeof wanted);
  for (int k = 0; k < kKinds; ++k) {
    auto& list = d.items[k];
    // The coarsest rounded-box mesh is a plain box: its instances carry no
    // corner radius.
    auto pushInstance = [&](const GpuInstance& g, bool coarsest) {
      buffer.push_back(g);
      if (coarsest && k == static_cast<int>(MeshKind::RoundedBox)) buffer.back().size.w = 0;
    };
    buffer.clear();
    for (auto& byPattern : lists)
      for (auto& l : byPattern) l.clear();
    clear.clear();
    scissored.clear();
    stillCasters.clear();
    movingCasters.clear();
    for (auto& it : list) {
      const int pattern = it.pattern;
      wanted[!it.transparent][shapeOf(k)][pattern] = true;
      if (shadowsOn && it.casts) {
        glm::vec4 c = lightViewProj * glm::vec4(it.center, 1);
        const float rr = it.radius * 2 / std::max(texelWorld * shadowMapSize, 1e-3f);
        if (std::abs(c.x) <= 1 + rr && std::abs(c.y) <= 1 + rr) {
          (it.still ? stillCasters : movingCasters).push_back(&it);
          // Its bounding sphere's square in the map, and a texel or two
          // for the rasteriser's rounding.
          const float size = static_cast<float>(d.shadowSize);
          const float r = it.radius / std::max(texelWorld, 1e-6f) + 2;
          const float x = (c.x * 0.5f + 0.5f) * size, y = (c.y * 0.5f + 0.5f) * size;
          const TexelRect t{std::clamp(static_cast<int>(std::floor(x - r)), 0, d.shadowSize),
                            std::clamp(static_cast<int>(std::floor(y - r)), 0, d.shadowSize),
                            std::clamp(static_cast<int>(std::ceil(x + r)), 0, d.shadowSize),
                            std::clamp(static_cast<int>(std::ceil(y + r)), 0, d.shadowSize)};
          if (it.still)
            stillNow.push_back({it.key, {hashBytes(hashBytes(kHashSeed, &k, sizeof k), &it.gpu, 4 * sizeof(glm::vec4)), t}});
          else
            movingRect = movingRect.merged(t);
        }
      }
      if (!it.inView) {
        ++stats_.culled;
        continue;
      }
      if (hidden(k, it)) {
        ++stats_.occluded;
        continue;
      }
      // The coarser meshes where they look the same (see kCoarseBelowPixels).
      auto detailOf = [&] {
        const float perPixel = std::max(it.depth, 1e-3f) / pixelsPerUnit;  // world units per pixel there
        if (k == static_cast<int>(MeshKind::RoundedBox)) {
          const float r = it.gpu.size.w / perPixel;
          return r < kRoundTinyBelowPixels ? 2 : r < kRoundCoarseBelowPixels ? 1 : 0;
        }
        const float r = it.radius / perPixel;
        if (k == static_cast<int>(MeshKind::Sphere) && r < kSpeckBelowPixels) return 3;
        return r < kTinyBelowPixels ? 2 : r < kCoarseBelowPixels ? 1 : 0;
      };
      if (it.transparent) {
        // A mirrored one keeps the detailed mesh, as the mirrored batches do.
        it.detail = it.mirrored ? 0 : detailOf();
        clear.push_back(&it);
      } else if (it.mirrored) {
        lists[kMirroredList][pattern].push_back(&it);
      } else {
        const int detail = detailOf();
        // Big on screen: where the surfaces in front hide a good part of
        // it, the rasteriser need not go.
        OcclusionMap::CellRect open, all;
        if (it.radius * pixelsPerUnit / std::max(it.depth, 1e-3f) >= kOccluderPixels && openCells(k, it, open, all) &&
            !open.empty() && open.area() < all.area() * kScissorBelowShare) {
          scissored.push_back({&it, detail, pattern, open});
          continue;
        }
        lists[detail][pattern].push_back(&it);
      }
    }
    // Near first, so the depth test rejects hidden pixels before shading.
    auto nearFirst = [](const Sortable* a, const Sortable* b) { return a->drawDepth < b->drawDepth; };
    for (int l = 0; l <= kMirroredList; ++l)
      for (int pt = 0; pt < kPatterns; ++pt) {
        auto& batch = lists[l][pt];
        if (batch.empty()) continue;
        std::sort(batch.begin(), batch.end(), nearFirst);
        const int detail = l == kMirroredList ? 0 : l;
        for (size_t i = 0; i < batch.size(); ++i) {
          if (i == 0 || batch[i]->slice != batch[i - 1]->slice)
            batches[k].push_back({detail, buffer.size() + i, 0, l == kMirroredList, pt, batch[i]->drawDepth, batch[i]->slice});
          ++batches[k].back().count;
        }
        for (auto* p : batch) pushInstance(p->gpu, detail == 2);
        stats_.instances += static_cast<int>(batch.size());
        stats_.triangles += static_cast<int>(batch.size()) * d.meshes[k].lod[detail].indexCount / 3;
      }
    for (const Scissored& sc : scissored) {
      batches[k].push_back({sc.detail, buffer.size(), 1, false, sc.pattern, sc.it->drawDepth, sc.it->slice, sc.open});
      pushInstance(sc.it->gpu, sc.detail == 2);
      stats_.instances += 1;
      stats_.triangles += d.meshes[k].lod[sc.detail].indexCount / 3;
    }
    for (auto* p : clear) {
      transparents.push_back({k, buffer.size(), p->depth, p->pattern, p->detail});
      pushInstance(p->gpu, p->detail == 2);
      stats_.triangles += d.meshes[k].lod[p->detail].indexCount / 3;
    }
    stats_.instances += static_cast<int>(clear.size());
    // Small casters (in shadow map texels) cast the same soft shadow with
    // the coarsest mesh, and a software rasteriser pays for each triangle.
    // The mirrored ones wind their triangles the other way round.
    const float coarseRadius = kShadowCoarseBelowTexels * texelWorld;
    auto arrange = [&](std::vector<Sortable*>& casters, CasterRuns& runs) {
      runs.first = buffer.size();
      const auto all = casters.begin(), end = casters.end();
      const auto detailed = std::stable_partition(all, end, [&](const Sortable* p) { return p->radius < coarseRadius; });
      auto plain = [](const Sortable* p) { return !p->mirrored; };
      const auto coarseMirrored = std::stable_partition(all, detailed, plain);
      const auto detailedMirrored = std::stable_partition(detailed, end, plain);
      runs.count = {static_cast<size_t>(coarseMirrored - all), static_cast<size_t>(detailed - coarseMirrored),
                    static_cast<size_t>(detailedMirrored - detailed), static_cast<size_t>(end - detailedMirrored)};
      const size_t coarse = runs.count[0] + runs.count[1];
      for (size_t i = 0; i < casters.size(); ++i) pushInstance(casters[i]->gpu, i < coarse);
    };
    arrange(stillCasters, stillRuns[k]);
    arrange(movingCasters, movingRuns[k]);
    anyStill |= !stillCasters.empty();
    anyMoving |= !movingCasters.empty();
    stats_.shadowCasters += static_cast<int>(stillCasters.size() + movingCasters.size());
    if (!buffer.empty() || d.meshes[k].capacity == 0) Impl::upload(d.meshes[k], buffer);
  }

  // What the still casters' map holds: each of them, by key and placement.
  for (const StillNow& n : stillNow) {
    stillKey = hashBytes(stillKey, &n.key, sizeof n.key);
    stillKey = hashBytes(stillKey, &n.entry.hash, sizeof n.entry.hash);
  }

  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);

  // --- shadow pass ---
  if (shadowsOn) {
    if (!anyStill) stillKey = 0;
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_DEPTH_CLAMP);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.6f, 2.0f);
    glViewport(0, 0, d.shadowSize, d.shadowSize);
    // Coarse meshes are plenty for soft shadows. Only the faces towards the
    // light: the map keeps the nearest depth, so a closed mesh's far side
    // never shows in it, and a software rasteriser pays for every triangle
    // (a frame that draws the still casters' map again does half the work).
    auto drawCasters = [&](const std::array<CasterRuns, kKinds>& runs, const TexelRect* within) {
      glEnable(GL_SCISSOR_TEST);
      TexelRect box{kShadowEdge, kShadowEdge, d.shadowSize - kShadowEdge, d.shadowSize - kShadowEdge};
      if (within)
        box = {std::max(box.x0, within->x0), std::max(box.y0, within->y0), std::min(box.x1, within->x1), std::min(box.y1, within->y1)};
      glScissor(box.x0, box.y0, std::max(0, box.x1 - box.x0), std::max(0, box.y1 - box.y0));
      glCullFace(GL_BACK);
      for (int k = 0; k < kKinds; ++k) {
        const CasterRuns& r = runs[k];
        if (r.count[0] + r.count[1] + r.count[2] + r.count[3] == 0) continue;
        Program& prog = d.shadowProgram(k == static_cast<int>(MeshKind::RoundedBox));
        prog.use();
        prog.set("uLightViewProj", lightViewProj);
        MeshGl& m = d.meshes[k];
        // A plane has no far side to spare.
        if (static_cast<MeshKind>(k) == MeshKind::Plane)
          glDisable(GL_CULL_FACE);
        else
          glEnable(GL_CULL_FACE);
        size_t first = r.first;
        for (int part = 0; part < 4; ++part) {
          if (!r.count[part]) continue;
          const LodGl& g = m.lod[part < 2 ? 2 : 1];
          glFrontFace(part % 2 ? GL_CW : GL_CCW);
          glBindVertexArray(g.vao);
          d.drawInstances(m, g, first, r.count[part]);
          first += r.count[part];
          ++stats_.drawCalls;
        }
      }
      glDisable(GL_CULL_FACE);
      glDisable(GL_SCISSOR_TEST);
    };
    // Where the static map changed this frame, when it changed only in part.
    TexelRect mended;
    bool mendedOnly = false;
    if (stillKey != d.staticKey) {
      const uint64_t oldKey = d.staticKey;
      std::unordered_map<const void*, Impl::StillEntry> now;
      now.reserve(stillNow.size());
      bool unique = true;
      for (const StillNow& n : stillNow) unique = now.emplace(n.key, n.entry).second && unique;
      // The casters that came, went or moved since the map was drawn, by
      // their squares then and now. A few of them are mended in place: a
      // toy knocked off a shelf, or one coming to rest, would otherwise
      // draw every still caster again.
      if (unique && oldKey != 0 && stillKey != 0 && d.stillLight == lightViewProj) {
        size_t changes = 0;
        for (const auto& [key, e] : now) {
          const auto f = d.stillDrawn.find(key);
          if (f == d.stillDrawn.end()) {
            mended = mended.merged(e.rect);
            ++changes;
          } else if (f->second.hash != e.hash) {
            mended = mended.merged(e.rect).merged(f->second.rect);
            ++changes;
          }
        }
        for (const auto& [key, e] : d.stillDrawn)
          if (!now.count(key)) {
            mended = mended.merged(e.rect);
            ++changes;
          }
        const long long area = static_cast<long long>(mended.x1 - mended.x0) * (mended.y1 - mended.y0);
        mendedOnly = changes > 0 && !mended.empty() && area * 3 < static_cast<long long>(d.shadowSize) * d.shadowSize;
      }
      glBindFramebuffer(GL_FRAMEBUFFER, d.staticFbo);
      if (mendedOnly) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(mended.x0, mended.y0, mended.x1 - mended.x0, mended.y1 - mended.y0);
        glClear(GL_DEPTH_BUFFER_BIT);
        drawCasters(stillRuns, &mended);
        ++stats_.staticShadowMends;
      } else {
        glClear(GL_DEPTH_BUFFER_BIT);
        drawCasters(stillRuns, nullptr);
        ++stats_.staticShadowRedraws;
      }
      d.staticKey = stillKey;
      d.stillDrawn.swap(now);
      d.stillLight = lightViewProj;
      // The shadow map stood on the old static map: it needs the mended
      // part as well as its own.
      if (mendedOnly && d.shadowValid && d.shadowBase == oldKey) d.shadowBase = stillKey;
      else mended = TexelRect{};
    }
    const bool sameBase = d.shadowValid && d.shadowBase == stillKey;
    if (!sameBase || anyMoving || !d.touched.empty() || !mended.empty()) {
      const TexelRect restore =
          sameBase ? d.touched.merged(movingRect).merged(mended) : TexelRect{0, 0, d.shadowSize, d.shadowSize};
      glBindFramebuffer(GL_FRAMEBUFFER, d.shadowFbo);
      if (stillKey) {
        d.restoreStill(restore);
      } else if (!restore.empty()) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(restore.x0, restore.y0, restore.x1 - restore.x0, restore.y1 - restore.y0);
        glClear(GL_DEPTH_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
      }
      drawCasters(movingRuns, nullptr);
      d.shadowValid = true;
      d.shadowBase = stillKey;
      d.touched = movingRect;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_DEPTH_CLAMP);
  }
  // A threaded software rasteriser starts on the shadow map while the view
  // is being set up. (Flushing the opaque meshes in parts as well made the
  // median frame no faster.)
  glFlush();

  // The sky: rows of the colour of the view ray through them, drawn with
  // the simplest shader there is, after the opaque meshes and behind them
  // (at the far plane, depth tested): a software rasteriser then writes
  // only the pixels the scene leaves open, and the colour buffer needs no
  // clearing.
  auto drawSky = [&] {
    // Only where no big surface covers the screen: the rows of cells the
    // occlusion map leaves open, as quads coloured by the view ray at
    // their top and bottom edges.
    const glm::mat4 inv = glm::inverse(viewProj);
    auto skyColor = [&](float ndcY) {
      const glm::vec4 a = inv * glm::vec4(0, ndcY, -1, 1), b = inv * glm::vec4(0, ndcY, 1, 1);
      const glm::vec3 dir = glm::normalize(glm::vec3(b) / b.w - glm::vec3(a) / a.w);
      return glm::mix(d.env.skyBottom, d.env.skyTop, glm::smoothstep(-0.15f, 0.6f, dir.y));
    };
    const OcclusionMap& om = d.occlusion;
    const float w = static_cast<float>(std::max(d.view.width, 1)), h = static_cast<float>(std::max(d.view.height, 1));
    std::vector<float>& verts = d.skyVerts;
    verts.clear();
    for (int r = 0; r < om.rows(); ++r) {
      const float y0 = std::min(1.0f, r * OcclusionMap::kCell / h) * 2 - 1, y1 = std::min(1.0f, (r + 1) * OcclusionMap::kCell / h) * 2 - 1;
      glm::vec3 c0(0), c1(0);
      bool colored = false;
      for (int c = 0; c < om.columns();) {
        if (om.covered(c, r)) {
          ++c;
          continue;
        }
        int e = c + 1;
        while (e < om.columns() && !om.covered(e, r)) ++e;
        if (!colored) {
          c0 = skyColor(y0);
          c1 = skyColor(y1);
          colored = true;
        }
        const float x0 = std::min(1.0f, c * OcclusionMap::kCell / w) * 2 - 1, x1 = std::min(1.0f, e * OcclusionMap::kCell / w) * 2 - 1;
        const float quad[6][5] = {{x0, y0, c0.r, c0.g, c0.b}, {x1, y0, c0.r, c0.g, c0.b}, {x1, y1, c1.r, c1.g, c1.b},
                                  {x0, y0, c0.r, c0.g, c0.b}, {x1, y1, c1.r, c1.g, c1.b}, {x0, y1, c1.r, c1.g, c1.b}};
        verts.insert(verts.end(), &quad[0][0], &quad[0][0] + 30);
        c = e;
      }
    }
    if (verts.empty()) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    d.sky.use();
    glBindVertexArray(d.skyVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.skyVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(float)), verts.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts.size() / 5));
    ++stats_.drawCalls;
    glDepthFunc(GL_LESS);
  };
  // --- main pass ---
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // The mirrored view turns every triangle's winding around.
  glFrontFace(GL_CW);

  const glm::vec3 lightColor = d.light.present ? d.light.color * d.light.intensity : glm::vec3(0);
  Program* current = nullptr;
  const int taps = shadowsOn ? std::clamp(shadowTaps, 1, 4) : 0;
  auto useMesh = [&](int shape, int pattern, bool opaque) -> Program& {
    Program& prog = d.meshProgram(shape, pattern, taps, opaque);
    bool& drawn = d.meshDrawn[taps][opaque][shape][pattern];
    stats_.newShaders += !drawn;
    drawn = true;
    if (&prog == current) return prog;
    current = &prog;
    prog.use();
    prog.set("uViewProj", viewProj);
    prog.set("uLightViewProj", lightViewProj);
    // Without shadows the map is a 1 x 1 lit texel.
    prog.set("uShadowTexel", glm::vec2(shadowsOn ? (shadowTaps >= 2 ? 1.1f : 0.0f) / std::max(d.shadowSize, 1) : 0.0f));
    prog.set("uNormalOffset", texelWorld * 1.5f);
    prog.set("uToLight", -glm::normalize(d.light.direction));
    prog.set("uLightColor", lightColor);
    prog.set("uAmbient", d.env.ambient);
    prog.set("uSkyTop", d.env.skyTop);
    prog.set("uFogColor", d.env.fogColor);
    prog.set("uFogRange", glm::vec2(d.env.fogStart, d.env.fogEnd));
    prog.set("uCamPos", d.view.position);
    prog.set("uShadowMap", 0);
    return prog;
  };
  // A software rasteriser compiles a shader for its pass at its first draw:
  // a tenth of a second, in the middle of a throw when a mesh of a new look
  // first comes into view. So each one the scene wants is drawn once as soon
  // as the scene has it, to no pixel.
  auto warmUp = [&](bool opaque) {
    bool any = false;
    for (int shape = 0; shape < 3; ++shape)
      for (int pattern = 0; pattern < kPatterns; ++pattern) {
        if (!wanted[opaque][shape][pattern] || d.meshDrawn[taps][opaque][shape][pattern]) continue;
        if (!any) {
          glEnable(GL_SCISSOR_TEST);
          glScissor(0, 0, 0, 0);
          any = true;
        }
        useMesh(shape, pattern, opaque);
        const MeshKind kind = shape == 1 ? MeshKind::RoundedBox : shape == 2 ? MeshKind::Plane : MeshKind::Box;
        glBindVertexArray(d.meshes[static_cast<int>(kind)].lod[0].vao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
      }
    if (any) glDisable(GL_SCISSOR_TEST);
  };
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowsOn ? d.shadowTex : d.litTex);
  // Batches by depth slice, then nearest first, so that far ones (walls,
  // floors) mostly fail the depth test instead of being shaded and then
  // covered.
  std::vector<std::pair<float, std::pair<int, const Batch*>>> order;
  for (int k = 0; k < kKinds; ++k)
    for (const Batch& b : batches[k]) order.push_back({b.nearest, {k, &b}});
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
    const int sa = a.second.second->slice, sb = b.second.second->slice;
    return sa != sb ? sa < sb : a.first < b.first;
  });
  if (countShaded) {
    if (!d.shadedQuery) glGenQueries(1, &d.shadedQuery);
    glBeginQuery(GL_SAMPLES_PASSED, d.shadedQuery);
  }
  for (const auto& [depth, kb] : order) {
    const int k = kb.first;
    const Batch& b = *kb.second;
    MeshGl& m = d.meshes[k];
    useMesh(shapeOf(k), b.pattern, true);
    // A plane is one-sided in the data but should read from below too.
    if (static_cast<MeshKind>(k) == MeshKind::Plane) glDisable(GL_CULL_FACE);
    glBindVertexArray(m.lod[b.lod].vao);
    if (b.mirrored) glFrontFace(GL_CCW);
    if (!b.open.empty()) {
      constexpr int c = OcclusionMap::kCell;
      glEnable(GL_SCISSOR_TEST);
      glScissor(viewport[0] + b.open.x0 * c, viewport[1] + b.open.y0 * c, (b.open.x1 - b.open.x0) * c, (b.open.y1 - b.open.y0) * c);
    }
    d.drawInstances(m, m.lod[b.lod], b.first, b.count);
    if (!b.open.empty()) glDisable(GL_SCISSOR_TEST);
    if (b.mirrored) glFrontFace(GL_CW);
    glEnable(GL_CULL_FACE);
    ++stats_.drawCalls;
  }
  if (countShaded) {
    glEndQuery(GL_SAMPLES_PASSED);
    GLint64 shaded = 0;
    glGetQueryObjecti64v(d.shadedQuery, GL_QUERY_RESULT, &shaded);
    stats_.opaqueShaded = shaded;
  }
  warmUp(true);
  drawSky();
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);

  // Transparent meshes, far to near, then particles, without depth writes.
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  current = nullptr;
  warmUp(false);
  if (!transparents.empty()) {
    std::sort(transparents.begin(), transparents.end(), [](const Transparent& a, const Transparent& b) { return a.depth > b.depth; });
    glEnable(GL_CULL_FACE);
    current = nullptr;
    for (const Transparent& t : transparents) {
      MeshGl& m = d.meshes[t.kind];
      useMesh(shapeOf(t.kind), t.pattern, false);
      const LodGl& g = m.lod[t.lod];
      glBindVertexArray(g.vao);
      d.drawInstances(m, g, t.index, 1);
      ++stats_.drawCalls;
    }
    glDisable(GL_CULL_FACE);
  }

  if (!d.billboards.empty()) {
    const glm::vec3 fwd(view[0][2], view[1][2], view[2][2]);
    std::vector<std::pair<float, const Billboard*>> order;
    order.reserve(d.billboards.size());
    for (const Billboard& b : d.billboards) {
      if (!visible(b.position, b.size + b.stretch)) continue;
      order.emplace_back(glm::dot(fwd, b.position), &b);
    }
    // Far first (view z grows towards the camera).
    std::sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<float> data;
    data.reserve(order.size() * 16);
    for (auto& [z, b] : order) {
      const glm::vec4 c = glm::clamp(b->color, 0.0f, 1.0f);
      const float a = c.a;
      data.insert(data.end(), {b->position.x, b->position.y, b->position.z, b->size, c.r * a, c.g * a, c.b * a,
                               b->additive ? 0.0f : a, b->axis.x, b->axis.y, b->axis.z, b->stretch,
                               static_cast<float>(b->sprite), b->rotation, 0, 0});
    }
    stats_.particles = static_cast<int>(order.size());
    if (!order.empty()) {
      glBindVertexArray(d.particleVao);
      streamToBuffer(d.particleVbo, d.particleCapacity, data.data(), data.size() * sizeof(float));
      d.particle.use();
      d.particle.set("uView", view);
      d.particle.set("uProj", proj);
      d.particle.set("uSprites", 0);
      glBindTexture(GL_TEXTURE_2D, d.spriteTex);
      glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, static_cast<GLsizei>(order.size()));
      ++stats_.drawCalls;
    }
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
  glFrontFace(GL_CCW);
  glBindVertexArray(0);
}

}  // namespace engine::front
