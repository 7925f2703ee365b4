/*
 * Runs a frame of the 3D view and makes the GL objects it is drawn with. A frame is `beginFrame`,
 * then a `submit` per mesh or billboard, then `draw`. The submitted lists wait in `Impl` until
 * `draw` takes them through its passes, which hand their results on in one `FrameState`. Buffers,
 * vertex layouts and the sprite atlas are made in the `Impl` constructor, so a GL context must be
 * current by then. Mesh and shadow programs are built when first asked for and kept.
 */
#include "engine/front/renderer3d.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/front/mesh_gen.h"
#include "engine/front/renderer3d_impl.h"
#include "engine/front/shaders/embedded.h"

namespace engine::front {

using namespace render3d;

// The whole frame, pass by pass; each pass leaves in `f` what the later
// ones need.
void Renderer3D::draw(GLuint target) {
  Impl& d = *impl_;
  // The frame state holds `stats_` by reference, so what the passes count shows up in `stats()`.
  FrameState f(stats_, shadowMapSize, shadowTaps, countShaded);
  // The order matters: `cull` sets the `inView` and `still` marks that the next passes read, and
  // `buildBatches` needs both the fitted light matrix and the finished occlusion map.
  d.cull(f);            // the frustum, which casters stand still, depths
  d.fitShadows(f);      // the region the shadow map covers
  d.buildOcclusion(f);  // the big flat surfaces on screen
  d.buildBatches(f);    // instances by look and depth, casters; uploaded
  // Read before the shadow pass, which sets a viewport of its own.
  glGetIntegerv(GL_VIEWPORT, f.viewport);
  d.drawShadowMap(f);
  // A threaded software rasteriser starts on the shadow map while the view
  // is being set up. (Flushing the opaque meshes in parts as well made the
  // median frame no faster.)
  glFlush();
  d.beginView(f, target);
  d.drawOpaque(f);
  d.drawCustomMeshes(f);
  d.drawSky(f);
  d.drawTransparent(f);
  d.drawParticles(f);
  d.endFrame();
}

namespace {

// The particle sprites, 64 x 64 each, side by side: soft dot, sparkle,
// shard, streak, puff.
std::vector<uint8_t> makeSprites() {
  constexpr int S = 64;
  // One byte per pixel, in rows of 320 across all five sprites. Pixel (10, 3) of sprite 2 is at 3
  // * 320 + 2 * 64 + 10 = 1098.
  std::vector<uint8_t> px(static_cast<size_t>(S) * 5 * S);
  // Values may overshoot 1 and are cut here: the soft dot peaks near 1.2, which gives it a flat,
  // full-bright core.
  auto put = [&](int sprite, int x, int y, float v) {
    px[static_cast<size_t>(y) * S * 5 + sprite * S + x] = static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255);
  };
  // A repeatable value in 0..1 for a lattice point. The arithmetic is unsigned so that overflow
  // wraps, and cells that share a corner get the same value, which keeps the noise free of seams.
  auto hash = [](int x, int y) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>(h & 0xffff) / 65535.0f;
  };
  for (int y = 0; y < S; ++y)
    for (int x = 0; x < S; ++x) {
      // Pixel centres mapped to -1..1: x = 0 gives -0.984 and x = 63 gives 0.984, so the sprites
      // are symmetric.
      const float u = (x + 0.5f) / S * 2 - 1, v = (y + 0.5f) / S * 2 - 1;
      // Passes 1 towards the corners, hence the max(0, 1 - r) in the round sprites.
      const float r = std::sqrt(u * u + v * v);
      put(0, x, y, std::pow(std::max(0.0f, 1 - r), 1.4f) * 1.2f);
      // Two crossed arms: each is gone 1/9 off its axis (about 3.5 pixels) and fades along its
      // length to the sprite's edge.
      const float arms = std::max(0.0f, 1 - std::abs(u) * 9) * std::max(0.0f, 1 - std::abs(v)) +
                         std::max(0.0f, 1 - std::abs(v) * 9) * std::max(0.0f, 1 - std::abs(u));
      put(1, x, y, arms + std::pow(std::max(0.0f, 1 - r * 2.2f), 1.5f));
      // A triangle shard with a crisp edge.
      const float tri = std::min({v + 0.7f, 0.75f - v * 0.5f - u * 0.87f, 0.75f - v * 0.5f + u * 0.87f});
      // `tri` is the least of three edge distances, positive inside. Times 20 it goes from 0 to
      // full within 0.05 units, about 1.6 pixels, so the edge is crisp but not jagged.
      put(2, x, y, std::clamp(tri * 20, 0.0f, 1.0f) * (0.75f + 0.25f * (1 - r)));
      put(3, x, y, std::max(0.0f, 1 - std::abs(v) * 1.6f) * std::pow(std::max(0.0f, 1 - std::abs(u)), 0.6f));
      // Three octaves of value noise, with 8, 16 and 32 cells across the sprite and weights 1/2,
      // 1/4 and 1/8, so `n` stays within 0..0.875.
      float n = 0;
      for (int o = 1; o <= 3; ++o) {
        const int c = 4 << o;
        // The whole part picks the cell and the fraction the place in it: x = 20 in the first
        // octave is 2.5, halfway through cell 2.
        const float fx = x / static_cast<float>(S) * c, fy = y / static_cast<float>(S) * c;
        const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
        const float tx = fx - ix, ty = fy - iy;
        // The offset of 97 per octave takes each from its own stretch of the lattice, so they
        // don't repeat one another's values.
        const float a = hash(ix + o * 97, iy), b = hash(ix + 1 + o * 97, iy), cc = hash(ix + o * 97, iy + 1),
                    d = hash(ix + 1 + o * 97, iy + 1);
        // Bilinear blend of the four corners: at tx = ty = 1 everything cancels but `d`.
        n += (a + (b - a) * tx + (cc - a) * ty + (a - b - cc + d) * tx * ty) / (1 << o);
      }
      put(4, x, y, std::pow(std::max(0.0f, 1 - r), 1.2f) * (0.55f + 0.6f * n));
    }
  return px;
}

// Shader sources get a prelude with #version and the variant's defines:
// ROUNDED (the rounded-box placement) and PATTERN (0 none .. 5 noise). The
// software rasteriser runs both sides of every branch, so each material
// pattern gets a program of its own instead of a branch.
std::string variant(const char* src, int shape, int pattern, int taps = 1, bool opaque = false) {
  // GLSL wants #version ahead of all other code, so the prelude comes first and `src` must not
  // bring its own.
  return std::string("#version 330 core\n#define OPAQUE ") + (opaque ? "1" : "0") + "\n#define TAPS " + std::to_string(taps) + "\n#define ROUNDED " + std::to_string(shape) + "\n#define PATTERN " +
         std::to_string(pattern) + "\n" + src;
}

}  // namespace

glm::mat4 ViewSetup::view() const {
  // glm::lookAt is right-handed: looking along +z it would put +x on the
  // left. The engine's cameras keep +x on the right, so mirror x.
  const glm::mat4 rh = glm::lookAt(position, position + forward, up);
  // For a camera at the origin looking along +z, the point (1, 0, 5) has x = -1 after lookAt and
  // +1 after the mirror. The mirror also turns the winding of triangles round on screen, which
  // face culling has to allow for.
  return glm::scale(glm::mat4(1), glm::vec3(-1, 1, 1)) * rh;
}

// Keeps the matrix finite for odd settings: a height of 0 counts as square, the angle stays off 0
// and 180 degrees, and the near plane stays above 0. `cull` clamps the angle the same way for its
// pixel sizes, so change both together.
glm::mat4 ViewSetup::projection() const {
  const float aspect = height > 0 ? static_cast<float>(width) / height : 1.0f;
  return glm::perspective(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)), aspect, std::max(nearClip, 1e-4f),
                          std::max(farClip, nearClip + 1e-3f));
}

Renderer3D::Impl::Impl()
    : particle("particles", shaders::kParticleVert, shaders::kParticleFrag),
      depthCopy("depth copy", shaders::kDepthCopyVert, shaders::kDepthCopyFrag),
      sky("sky", shaders::kSkyVert, shaders::kSkyFrag) {
  // Starting at an instance is core from GL 4.2 and an extension before that; without it
  // `drawInstances` moves the attribute pointers.
  baseInstance = epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_base_instance");
  glGenVertexArrays(1, &emptyVao);
  for (int k = 0; k < kKinds; ++k) {
    MeshGl& m = meshes[k];
    glGenBuffers(1, &m.instances);
    for (int l = 0; l < kMeshDetails; ++l) {
      const MeshData data = makeMesh(static_cast<MeshKind>(k), l);
      // Bounds are taken from detail 0 alone and serve the kind at every detail.
      if (l == 0) {
        m.boundingRadius = data.boundingRadius;
        // The rounded form keeps corner signs: its box is the unit box.
        if (static_cast<MeshKind>(k) != MeshKind::RoundedBox) {
          // Start from zero, since the default of 0.5 would act as a minimum and give a flat mesh
          // a thickness.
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
      // The vertex array records the index buffer binding, so this must happen while `g.vao` is
      // bound.
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)), data.indices.data(), GL_STATIC_DRAW);
      g.indexCount = static_cast<GLsizei>(data.indices.size());
      // Attributes 3 to 10 are the eight vec4s of `GpuInstance`; divisor 1 steps them once per
      // instance instead of per vertex.
      for (int a = 3; a <= 10; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
      }
      // The instance buffer has no storage yet. The pointers record only buffer and offset, so
      // `upload` can fill it later.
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
  // Sixteen floats per particle, as four vec4s: attribute 3 starts at float 8, byte 32.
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
  // Sampled by comparison, like a shadow map. Any reference depth up to 1 passes against the
  // stored 1.0, so the result is lit everywhere.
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

// Needs the context the objects were made in to be current.
Renderer3D::Impl::~Impl() {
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

Program& Renderer3D::Impl::meshProgram(int shape, int pattern, int taps, bool opaque) {
  // The arguments index the table unchecked: taps 0 to 4, shape 0 to 2, pattern below `kPatterns`.
  // The table never moves, so the returned reference lasts as long as the `Impl`.
  auto& p = mesh[taps][opaque][shape][pattern];
  if (!p)
    p.emplace("mesh", variant((std::string(shaders::kShoulder) + shaders::kMeshVert).c_str(), shape, pattern, taps, opaque).c_str(),
              variant(shaders::kMeshFrag, shape, pattern, taps, opaque).c_str());
  return *p;
}

Program& Renderer3D::Impl::shadowProgram(bool rounded) {
  auto& p = shadow[rounded];
  if (!p)
    p.emplace("shadow", variant(shaders::kShadowVert, rounded ? 1 : 0, 0).c_str(),
              variant(shaders::kShadowFrag, rounded ? 1 : 0, 0).c_str());
  return *p;
}

void Renderer3D::Impl::drawInstances(MeshGl& m, const LodGl& g, size_t first, size_t count) {
  if (baseInstance) {
    glDrawElementsInstancedBaseInstance(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count),
                                        static_cast<GLuint>(first));
  } else {
    // This rewrites the bound vertex array and leaves it at `first`, so every draw on this path
    // sets the pointers again.
    pointInstances(m, first);
    glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
  }
}

// glVertexAttribPointer takes the buffer bound at the time, hence the bind first. For instance 2,
// attribute 5 starts at 2 * 128 + 2 * 16 = byte 288.
void Renderer3D::Impl::pointInstances(MeshGl& m, size_t first) {
  glBindBuffer(GL_ARRAY_BUFFER, m.instances);
  const size_t base = first * sizeof(GpuInstance);
  for (int a = 3; a <= 10; ++a)
    glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, sizeof(GpuInstance), reinterpret_cast<void*>(base + (a - 3) * sizeof(glm::vec4)));
}

// A frame's batches, transparent instances and casters of a kind all index into this one list, so
// it goes up once, after all of them are in.
void Renderer3D::Impl::upload(MeshGl& m, const std::vector<GpuInstance>& data) {
  streamToBuffer(m.instances, m.capacity, data.data(), data.size() * sizeof(GpuInstance), 16 * sizeof(GpuInstance));
}

Renderer3D::Renderer3D() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete `Impl` to delete it.
Renderer3D::~Renderer3D() = default;

// Drops last frame's submissions but keeps the vectors' memory. Expected looks and the casters'
// placements carry over from frame to frame.
void Renderer3D::beginFrame(const ViewSetup& view, const LightSetup& light, const EnvironmentSetup& env) {
  impl_->view = view;
  impl_->light = light;
  impl_->env = env;
  for (auto& v : impl_->items) v.clear();
  impl_->billboards.clear();
  impl_->custom.items.clear();
  stats_ = {};
}

// Only sets a flag, which `buildBatches` copies into the frame's wanted looks.
void Renderer3D::expect(MeshKind kind, const Material& m) {
  impl_->expected[!isTransparent(m)][shapeOf(static_cast<int>(kind))][patternOf(m)] = true;
}

// Splits `world` into unit axes, scale and translation, since the size travels to the shader apart
// from the rotation.
void Renderer3D::submit(MeshKind kind, const glm::mat4& world, const Material& m, float roundness, bool castShadows,
                        bool receiveShadows, const void* key) {
  const int k = static_cast<int>(kind);
  if (k < 0 || k >= kKinds) return;
  glm::vec3 s(glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])), glm::length(glm::vec3(world[2])));
  // Also guards the divisions by the scale below.
  if (s.x < 1e-6f || s.y < 1e-6f || s.z < 1e-6f) return;  // flattened to nothing
  Sortable it;
  const glm::mat3 r(glm::vec3(world[0]) / s.x, glm::vec3(world[1]) / s.y, glm::vec3(world[2]) / s.z);
  // Lengths lose the sign of a scale: (-2, 1, 1) gives s = (2, 1, 1), and only the negative
  // determinant still tells of the mirroring. Such instances wind their triangles the other way
  // and are batched apart.
  it.mirrored = glm::determinant(r) < 0;
  const glm::vec3 t(world[3]);
  // glm indexes by column first, so r[0][0], r[1][0], r[2][0] is a row. A point is then placed
  // with one dot product per row.
  it.gpu.m0 = {r[0][0], r[1][0], r[2][0], t.x};
  it.gpu.m1 = {r[0][1], r[1][1], r[2][1], t.y};
  it.gpu.m2 = {r[0][2], r[1][2], r[2][2], t.z};
  const float minSide = std::min({s.x, s.y, s.z});
  // Roundness is a share of the shortest side, at most half, so that opposite corners can't
  // overlap: a 4 x 2 x 1 box with roundness 0.8 gets a radius of 0.5.
  const float radius = kind == MeshKind::RoundedBox ? std::clamp(roundness, 0.0f, 0.5f) * minSide : 0.0f;
  it.gpu.size = {s, radius};
  it.gpu.color = glm::clamp(m.color, 0.0f, 1.0f);
  // Kept from going negative but not capped at 1, unlike the colour.
  it.gpu.emissive = glm::vec4(glm::max(glm::vec3(m.emissive), glm::vec3(0)), 0);
  it.gpu.pattern = {glm::vec3(m.patternColor), static_cast<float>(m.pattern)};
  it.gpu.params = {m.patternScale, std::clamp(m.shininess, 0.0f, 1.0f), receiveShadows ? 1.0f : 0.0f,
                   std::clamp(m.patternColor.a, 0.0f, 1.0f)};
  it.center = t;
  // The largest scale makes the sphere enclose the mesh whichever way it is stretched: radius 0.5
  // under scale (4, 1, 1) becomes 2. Culling, depth slices and the casters' squares in the shadow
  // map rely on that.
  it.radius = impl_->meshes[k].boundingRadius * std::max({s.x, s.y, s.z});
  it.casts = castShadows;
  // With a null key `cull` can't match the instance to last frame, so as a caster it counts as
  // moving every time.
  it.key = key;
  it.transparent = isTransparent(m);
  it.pattern = patternOf(m);
  impl_->items[k].push_back(it);
}

void Renderer3D::submit(const Billboard& b) { impl_->billboards.push_back(b); }

}  // namespace engine::front
