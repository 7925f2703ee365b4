#include "engine/front/renderer3d.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/front/mesh_gen.h"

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
  float depth = 0;
  bool mirrored = false;
  bool casts = true;
  bool transparent = false;
};

const char* kMeshVs = R"(#version 330 core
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
uniform int uRounded;
uniform float uNormalOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vLocal;
out vec3 vLocalNormal;
out vec4 vShadowPos;
flat out vec4 vColor;
flat out vec4 vEmissive;
flat out vec4 vPattern;
flat out vec4 vParams;
void main() {
  vec3 local, n;
  if (uRounded == 1) {
    local = aPos * (iSize.xyz * 0.5 - vec3(iSize.w)) + aNormal * iSize.w;
    n = aNormal;
  } else {
    local = aPos * iSize.xyz;
    n = aNormal / max(abs(iSize.xyz), vec3(1e-4));
  }
  vec4 lp = vec4(local, 1.0);
  vec3 world = vec3(dot(iM0, lp), dot(iM1, lp), dot(iM2, lp));
  vec3 wn = normalize(vec3(dot(iM0.xyz, n), dot(iM1.xyz, n), dot(iM2.xyz, n)));
  vWorld = world;
  vNormal = wn;
  vLocal = local;
  vLocalNormal = normalize(n);
  vShadowPos = uLightViewProj * vec4(world + wn * uNormalOffset, 1.0);
  vColor = iColor;
  vEmissive = iEmissive;
  vPattern = iPattern;
  vParams = iParams;
  gl_Position = uViewProj * vec4(world, 1.0);
}
)";

const char* kMeshFs = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec3 vLocal;
in vec3 vLocalNormal;
in vec4 vShadowPos;
flat in vec4 vColor;
flat in vec4 vEmissive;
flat in vec4 vPattern;
flat in vec4 vParams;
uniform sampler2DShadow uShadowMap;
uniform int uShadowOn;
uniform vec2 uShadowTexel;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uSkyTop;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform vec3 uCamPos;
out vec4 fragColor;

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
vec2 faceCoords(vec3 p, vec3 n) {
  vec3 a = abs(n);
  if (a.x > a.y && a.x > a.z) return p.zy;
  if (a.y > a.z) return p.xz;
  return p.xy;
}
float patternMask(int kind, vec3 p, vec3 n) {
  if (kind == 1) {
    vec2 uv = faceCoords(p, n);
    vec2 w = fwidth(uv) + 0.001;
    vec2 i = 2.0 * (abs(fract((uv - 0.5 * w) * 0.5) - 0.5) - abs(fract((uv + 0.5 * w) * 0.5) - 0.5)) / w;
    return 0.5 - 0.5 * i.x * i.y;
  }
  if (kind == 2) {
    float v = p.y;
    float w = fwidth(v) * 1.5 + 0.001;
    return clamp((abs(fract(v) - 0.5) * 2.0 - 0.5) / w + 0.5, 0.0, 1.0);
  }
  if (kind == 3) {
    float warp = vnoise(p * vec3(0.7, 2.5, 2.5)) * 0.9;
    float r = length(p.yz * vec2(1.0, 0.35) + vec2(warp, warp * 0.5)) * 5.0;
    float rings = pow(0.5 + 0.5 * sin(r * 6.2831), 2.5);
    float fibre = vnoise(p * vec3(0.8, 28.0, 28.0));
    return clamp(rings * 0.75 + fibre * 0.35 - 0.1, 0.0, 1.0);
  }
  if (kind == 4) {
    vec2 uv = faceCoords(p, n);
    vec2 cell = fract(uv) - 0.5;
    float d = length(cell);
    float w = fwidth(d) + 0.001;
    return 1.0 - smoothstep(0.27 - w, 0.27 + w, d);
  }
  if (kind == 5) {
    float v = vnoise(p * 2.0) * 0.6 + vnoise(p * 5.3) * 0.3 + vnoise(p * 13.0) * 0.1;
    return smoothstep(0.3, 0.75, v);
  }
  return 0.0;
}
float shadowAt(vec4 sp) {
  vec3 c = sp.xyz / sp.w * 0.5 + 0.5;
  if (c.z >= 1.0 || c.x <= 0.0 || c.y <= 0.0 || c.x >= 1.0 || c.y >= 1.0) return 1.0;
  vec2 o = uShadowTexel * 1.25;
  float s = texture(uShadowMap, vec3(c.xy + vec2(-o.x, -o.y), c.z));
  s += texture(uShadowMap, vec3(c.xy + vec2(o.x, -o.y), c.z));
  s += texture(uShadowMap, vec3(c.xy + vec2(-o.x, o.y), c.z));
  s += texture(uShadowMap, vec3(c.xy + vec2(o.x, o.y), c.z));
  return s * 0.25;
}
void main() {
  vec3 N = normalize(vNormal);
  if (!gl_FrontFacing) N = -N;
  vec3 base = vColor.rgb;
  int kind = int(vPattern.a + 0.5);
  if (kind != 0) base = mix(base, vPattern.rgb, patternMask(kind, vLocal * vParams.x, vLocalNormal) * vParams.w);
  vec3 L = -uLightDir;
  float ndl = dot(N, L);
  float sh = 1.0;
  if (uShadowOn == 1 && vParams.z > 0.5 && ndl > 0.0) sh = shadowAt(vShadowPos);
  float diff = max(ndl, 0.0) * sh;
  vec3 V = normalize(uCamPos - vWorld);
  vec3 H = normalize(V + L);
  float shin = vParams.y;
  float spec = ndl > 0.0 ? pow(max(dot(N, H), 0.0), mix(8.0, 90.0, shin)) * shin * sh : 0.0;
  float hemi = N.y * 0.5 + 0.5;
  vec3 amb = uAmbient * (0.78 + 0.44 * hemi);
  float rim = pow(1.0 - max(dot(N, V), 0.0), 3.0) * 0.22;
  vec3 col = base * (amb + uLightColor * diff) + uLightColor * spec * 0.7 + uSkyTop * rim * (0.5 + 0.5 * hemi) + vEmissive.rgb;
  // A soft shoulder instead of a hard clip for bright highlights.
  col = mix(col, 0.8 + 0.2 * tanh((col - 0.8) / 0.2), step(0.8, col));
  float dist = length(uCamPos - vWorld);
  float fog = clamp((dist - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
  col = mix(col, uFogColor, fog);
  fragColor = vec4(col * vColor.a, vColor.a);
}
)";

const char* kShadowVs = R"(#version 330 core
layout(location=0) in vec3 aPos;
layout(location=1) in vec3 aNormal;
layout(location=3) in vec4 iM0;
layout(location=4) in vec4 iM1;
layout(location=5) in vec4 iM2;
layout(location=6) in vec4 iSize;
uniform mat4 uLightViewProj;
uniform int uRounded;
void main() {
  vec3 local = uRounded == 1 ? aPos * (iSize.xyz * 0.5 - vec3(iSize.w)) + aNormal * iSize.w : aPos * iSize.xyz;
  vec4 lp = vec4(local, 1.0);
  gl_Position = uLightViewProj * vec4(dot(iM0, lp), dot(iM1, lp), dot(iM2, lp), 1.0);
}
)";

const char* kShadowFs = R"(#version 330 core
void main() {}
)";

const char* kSkyVs = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFs = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uSkyTop;
uniform vec3 uSkyBottom;
out vec4 fragColor;
void main() {
  vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
  float t = smoothstep(-0.15, 0.6, dir.y);
  fragColor = vec4(mix(uSkyBottom, uSkyTop, t), 1.0);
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

struct MeshGl {
  GLuint vao = 0, vbo = 0, ibo = 0, instances = 0;
  GLsizei indexCount = 0;
  size_t capacity = 0;  // instances the buffer holds
  float boundingRadius = 1;
};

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

struct Renderer3D::Impl {
  Program mesh{"mesh", kMeshVs, kMeshFs};
  Program shadow{"shadow", kShadowVs, kShadowFs};
  Program sky{"sky", kSkyVs, kSkyFs};
  Program particle{"particles", kParticleVs, kParticleFs};
  std::array<MeshGl, kKinds> meshes;
  GLuint emptyVao = 0;
  GLuint shadowFbo = 0, shadowTex = 0;
  int shadowSize = 0;
  GLuint quadVbo = 0, particleVao = 0, particleVbo = 0, spriteTex = 0;
  size_t particleCapacity = 0;

  ViewSetup view;
  LightSetup light;
  EnvironmentSetup env;
  std::array<std::vector<Sortable>, kKinds> items;
  std::vector<Billboard> billboards;

  Impl() {
    glGenVertexArrays(1, &emptyVao);
    for (int k = 0; k < kKinds; ++k) {
      const MeshData data = makeMesh(static_cast<MeshKind>(k));
      MeshGl& m = meshes[k];
      m.boundingRadius = data.boundingRadius;
      glGenVertexArrays(1, &m.vao);
      glBindVertexArray(m.vao);
      glGenBuffers(1, &m.vbo);
      glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(), GL_STATIC_DRAW);
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
      glGenBuffers(1, &m.ibo);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)), data.indices.data(), GL_STATIC_DRAW);
      m.indexCount = static_cast<GLsizei>(data.indices.size());
      glGenBuffers(1, &m.instances);
      glBindBuffer(GL_ARRAY_BUFFER, m.instances);
      for (int a = 3; a <= 10; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
      }
      pointInstances(m, 0);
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
      glDeleteBuffers(1, &m.vbo);
      glDeleteBuffers(1, &m.ibo);
      glDeleteBuffers(1, &m.instances);
      glDeleteVertexArrays(1, &m.vao);
    }
    glDeleteVertexArrays(1, &emptyVao);
    glDeleteVertexArrays(1, &particleVao);
    glDeleteBuffers(1, &quadVbo);
    glDeleteBuffers(1, &particleVbo);
    glDeleteTextures(1, &spriteTex);
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    if (shadowTex) glDeleteTextures(1, &shadowTex);
  }

  // Points the instance attributes of a mesh's VAO at instance `first`.
  static void pointInstances(MeshGl& m, size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, m.instances);
    const size_t base = first * sizeof(GpuInstance);
    for (int a = 3; a <= 10; ++a)
      glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, sizeof(GpuInstance), reinterpret_cast<void*>(base + (a - 3) * sizeof(glm::vec4)));
  }

  void ensureShadowMap(int size) {
    if (size == shadowSize && shadowFbo) return;
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    if (shadowTex) glDeleteTextures(1, &shadowTex);
    shadowSize = size;
    glGenTextures(1, &shadowTex);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
  }

  // Uploads instances to a mesh's buffer, growing it only when it must.
  static void upload(MeshGl& m, const std::vector<GpuInstance>& data) {
    glBindBuffer(GL_ARRAY_BUFFER, m.instances);
    if (data.size() > m.capacity) {
      m.capacity = std::max(data.size(), m.capacity * 2);
      m.capacity = std::max<size_t>(m.capacity, 16);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.capacity * sizeof(GpuInstance)), nullptr, GL_STREAM_DRAW);
    if (!data.empty())
      glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(data.size() * sizeof(GpuInstance)), data.data());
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

void Renderer3D::submit(MeshKind kind, const glm::mat4& world, const Material& m, float roundness, bool castShadows,
                        bool receiveShadows) {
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
  it.transparent = m.color.a < 0.995f;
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

  // --- shadow fit: the visible part of the scene up to the shadow distance ---
  const bool wantShadows = d.light.present && d.light.shadows;
  glm::mat4 lightViewProj(1);
  bool shadowsOn = false;
  float texelWorld = 0.05f;
  if (wantShadows) {
    glm::vec3 sceneLo(std::numeric_limits<float>::max()), sceneHi(-std::numeric_limits<float>::max());
    for (auto& list : d.items)
      for (auto& it : list) {
        sceneLo = glm::min(sceneLo, it.center - glm::vec3(it.radius));
        sceneHi = glm::max(sceneHi, it.center + glm::vec3(it.radius));
      }
    ViewSetup near = d.view;
    near.farClip = std::min(d.view.farClip, std::max(d.light.shadowDistance, near.nearClip + 1));
    const glm::mat4 inv = glm::inverse(near.projection() * view);
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (int i = 0; i < 8; ++i) {
      glm::vec4 p = inv * glm::vec4(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1, 1);
      const glm::vec3 w = glm::vec3(p) / p.w;
      lo = glm::min(lo, w);
      hi = glm::max(hi, w);
    }
    lo = glm::max(lo, sceneLo);
    hi = glm::min(hi, sceneHi);
    if (lo.x < hi.x && lo.y < hi.y && lo.z < hi.z) {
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
      // Casters outside the view still throw shadows into it: take the
      // depth range of everything that casts and lies over the region.
      float zmin = llo.z, zmax = lhi.z;
      for (auto& list : d.items)
        for (auto& it : list) {
          if (!it.casts) continue;
          const glm::vec3 l = glm::vec3(lv * glm::vec4(it.center, 1));
          if (l.x + it.radius < llo.x || l.x - it.radius > lhi.x || l.y + it.radius < llo.y || l.y - it.radius > lhi.y) continue;
          zmin = std::min(zmin, l.z - it.radius);
          zmax = std::max(zmax, l.z + it.radius);
        }
      const float extent = std::max({lhi.x - llo.x, lhi.y - llo.y, 1.0f});
      const int size = std::max(256, shadowMapSize);
      texelWorld = extent / size;
      // Snap to whole texels so the shadow edges do not crawl as the camera moves.
      const glm::vec2 mid = glm::floor(glm::vec2(llo.x + lhi.x, llo.y + lhi.y) * 0.5f / texelWorld) * texelWorld;
      const float half = extent * 0.5f + 2 * texelWorld;
      const glm::mat4 lp = glm::ortho(mid.x - half, mid.x + half, mid.y - half, mid.y + half, -zmax - 0.5f, -zmin + 0.5f);
      lightViewProj = lp * lv;
      texelWorld = 2 * half / size;
      shadowsOn = true;
      d.ensureShadowMap(size);
    }
  }

  // --- build and upload instance lists: [view opaque | view mirrored | transparent | shadow casters] ---
  struct Ranges {
    size_t opaque = 0, mirrored = 0, transparent = 0, casters = 0;
  };
  std::array<Ranges, kKinds> ranges;
  struct Transparent {
    int kind;
    size_t index;
    float depth;
  };
  std::vector<Transparent> transparents;
  std::vector<GpuInstance> buffer;
  for (int k = 0; k < kKinds; ++k) {
    auto& list = d.items[k];
    buffer.clear();
    std::vector<Sortable*> opaque, mirrored, clear, casters;
    for (auto& it : list) {
      if (shadowsOn && it.casts) {
        glm::vec4 c = lightViewProj * glm::vec4(it.center, 1);
        const float rr = it.radius * 2 / std::max(texelWorld * shadowMapSize, 1e-3f);
        if (std::abs(c.x) <= 1 + rr && std::abs(c.y) <= 1 + rr) casters.push_back(&it);
      }
      if (!visible(it.center, it.radius)) {
        ++stats_.culled;
        continue;
      }
      it.depth = -glm::dot(glm::vec3(view[0][2], view[1][2], view[2][2]), it.center) - view[3][2];
      (it.transparent ? clear : it.mirrored ? mirrored : opaque).push_back(&it);
    }
    // Near first, so the depth test rejects hidden pixels before shading.
    auto nearFirst = [](const Sortable* a, const Sortable* b) { return a->depth < b->depth; };
    std::sort(opaque.begin(), opaque.end(), nearFirst);
    std::sort(mirrored.begin(), mirrored.end(), nearFirst);
    for (auto* p : opaque) buffer.push_back(p->gpu);
    for (auto* p : mirrored) buffer.push_back(p->gpu);
    for (auto* p : clear) {
      transparents.push_back({k, buffer.size(), p->depth});
      buffer.push_back(p->gpu);
    }
    for (auto* p : casters) buffer.push_back(p->gpu);
    ranges[k] = {opaque.size(), mirrored.size(), clear.size(), casters.size()};
    stats_.instances += static_cast<int>(opaque.size() + mirrored.size() + clear.size());
    stats_.shadowCasters += static_cast<int>(casters.size());
    if (!buffer.empty() || d.meshes[k].capacity == 0) Impl::upload(d.meshes[k], buffer);
  }

  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);

  // --- shadow pass ---
  if (shadowsOn) {
    glBindFramebuffer(GL_FRAMEBUFFER, d.shadowFbo);
    glViewport(0, 0, d.shadowSize, d.shadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.6f, 2.0f);
    d.shadow.use();
    d.shadow.set("uLightViewProj", lightViewProj);
    for (int k = 0; k < kKinds; ++k) {
      const Ranges& r = ranges[k];
      if (!r.casters) continue;
      MeshGl& m = d.meshes[k];
      glBindVertexArray(m.vao);
      Impl::pointInstances(m, r.opaque + r.mirrored + r.transparent);
      d.shadow.set("uRounded", k == static_cast<int>(MeshKind::RoundedBox) ? 1 : 0);
      glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(r.casters));
      ++stats_.drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
  }

  // --- main pass ---
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // The mirrored view turns every triangle's winding around.
  glFrontFace(GL_CW);

  d.mesh.use();
  d.mesh.set("uViewProj", viewProj);
  d.mesh.set("uLightViewProj", lightViewProj);
  d.mesh.set("uShadowOn", shadowsOn ? 1 : 0);
  d.mesh.set("uShadowTexel", glm::vec2(1.0f / std::max(d.shadowSize, 1)));
  d.mesh.set("uNormalOffset", texelWorld * 1.5f);
  const glm::vec3 lightColor = d.light.present ? d.light.color * d.light.intensity : glm::vec3(0);
  d.mesh.set("uLightDir", glm::normalize(d.light.direction));
  d.mesh.set("uLightColor", lightColor);
  d.mesh.set("uAmbient", d.env.ambient);
  d.mesh.set("uSkyTop", d.env.skyTop);
  d.mesh.set("uFogColor", d.env.fogColor);
  d.mesh.set("uFogRange", glm::vec2(d.env.fogStart, d.env.fogEnd));
  d.mesh.set("uCamPos", d.view.position);
  d.mesh.set("uShadowMap", 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowsOn ? d.shadowTex : 0);
  for (int k = 0; k < kKinds; ++k) {
    const Ranges& r = ranges[k];
    MeshGl& m = d.meshes[k];
    if (!r.opaque && !r.mirrored) continue;
    glBindVertexArray(m.vao);
    d.mesh.set("uRounded", k == static_cast<int>(MeshKind::RoundedBox) ? 1 : 0);
    // A plane is one-sided in the data but should read from below too.
    if (static_cast<MeshKind>(k) == MeshKind::Plane) glDisable(GL_CULL_FACE);
    if (r.opaque) {
      Impl::pointInstances(m, 0);
      glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(r.opaque));
      ++stats_.drawCalls;
    }
    if (r.mirrored) {
      glFrontFace(GL_CCW);
      Impl::pointInstances(m, r.opaque);
      glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(r.mirrored));
      glFrontFace(GL_CW);
      ++stats_.drawCalls;
    }
    glEnable(GL_CULL_FACE);
  }

  // Sky last: it only fills what nothing else covered.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  d.sky.use();
  d.sky.set("uInvViewProj", glm::inverse(viewProj));
  d.sky.set("uSkyTop", d.env.skyTop);
  d.sky.set("uSkyBottom", d.env.skyBottom);
  glBindVertexArray(d.emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
  glDepthFunc(GL_LESS);

  // Transparent meshes, far to near, then particles, without depth writes.
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  if (!transparents.empty()) {
    std::sort(transparents.begin(), transparents.end(), [](const Transparent& a, const Transparent& b) { return a.depth > b.depth; });
    d.mesh.use();
    glEnable(GL_CULL_FACE);
    for (const Transparent& t : transparents) {
      MeshGl& m = d.meshes[t.kind];
      glBindVertexArray(m.vao);
      d.mesh.set("uRounded", t.kind == static_cast<int>(MeshKind::RoundedBox) ? 1 : 0);
      Impl::pointInstances(m, t.index);
      glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, 1);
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
      glBindBuffer(GL_ARRAY_BUFFER, d.particleVbo);
      const size_t bytes = data.size() * sizeof(float);
      if (bytes > d.particleCapacity) d.particleCapacity = std::max(bytes, d.particleCapacity * 2);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.particleCapacity), nullptr, GL_STREAM_DRAW);
      glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data.data());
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
