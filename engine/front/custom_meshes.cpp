/*
 * Queues scene meshes and draws each with its own vertex array and a one-element instance buffer.
 * Submitting only stores an item; the draw pass first ages the cached GL objects, then uploads,
 * culls and draws item by item. The cache is keyed by mesh address, with a weak pointer and a
 * revision to tell whether an entry still matches. All of it except submitting needs the GL
 * context current.
 */
#include "engine/front/custom_meshes.h"

#include <algorithm>
#include <cstddef>

#include "engine/front/mesh_gen.h"
#include "engine/front/renderer3d_impl.h"

namespace engine::front {

using namespace render3d;

namespace {

// An upload sets the count to 0 and each sweep adds 1, so an unused entry survives 120 sweeps and
// is freed by the 121st.
constexpr int kForgetAfterFrames = 120;

void release(CustomMeshGl& g) {
  glDeleteBuffers(1, &g.vbo);
  glDeleteBuffers(1, &g.ibo);
  glDeleteBuffers(1, &g.instance);
  glDeleteVertexArrays(1, &g.vao);
  g.vao = g.vbo = g.ibo = g.instance = 0;
}

// Splits the world matrix into scale and rotation. Dividing by the column lengths needs them
// nonzero, which the caller checks; lengths are positive, so a mirroring stays in the rotation
// part. glm stores columns, while m0 to m2 each take a row with the translation in w.
GpuInstance instanceOf(const glm::mat4& world, const glm::vec3& s, const Material& m, bool receiveShadows) {
  GpuInstance g;
  const glm::mat3 r(glm::vec3(world[0]) / s.x, glm::vec3(world[1]) / s.y, glm::vec3(world[2]) / s.z);
  const glm::vec3 t(world[3]);
  g.m0 = {r[0][0], r[1][0], r[2][0], t.x};
  g.m1 = {r[0][1], r[1][1], r[2][1], t.y};
  g.m2 = {r[0][2], r[1][2], r[2][2], t.z};
  g.size = {s, 0};
  g.color = glm::clamp(m.color, 0.0f, 1.0f);
  g.emissive = glm::vec4(glm::max(glm::vec3(m.emissive), glm::vec3(0)), 0);
  g.pattern = {glm::vec3(m.patternColor), static_cast<float>(m.pattern)};
  g.params = {m.patternScale, std::clamp(m.shininess, 0.0f, 1.0f), receiveShadows ? 1.0f : 0.0f,
              std::clamp(m.patternColor.a, 0.0f, 1.0f)};
  return g;
}

}  // namespace

CustomMeshes::~CustomMeshes() {
  for (auto& [k, g] : gl) release(g);
}

CustomMeshGl& CustomMeshes::upload(const CustomMeshItem& it) {
  CustomMeshGl& g = gl[it.mesh.get()];
  g.unseenFrames = 0;
  // Another mesh at the address of one that is gone is another mesh.
  if (g.vao && g.mesh.lock() == it.mesh && g.revision == it.mesh->revision) return g;
  // A stale entry keeps its GL names and only has its contents replaced.
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glGenBuffers(1, &g.instance);
  }
  g.mesh = it.mesh;
  g.revision = it.mesh->revision;
  const Mesh& m = *it.mesh;
  std::vector<MeshVertex> verts(m.vertices.size());
  // The box starts from the first vertex, not from the origin, or a mesh far from it would get a
  // bloated sphere. Corners (0,0,0) and (2,4,4) give centre (1,2,2) and radius 3.
  glm::vec3 lo(0), hi(0);
  for (size_t i = 0; i < verts.size(); ++i) {
    verts[i].position = m.vertices[i];
    verts[i].normal = i < m.normals.size() ? m.normals[i] : glm::vec3(0, 1, 0);
    verts[i].uv = i < m.uv.size() ? m.uv[i] : glm::vec2(0);
    lo = i ? glm::min(lo, m.vertices[i]) : m.vertices[i];
    hi = i ? glm::max(hi, m.vertices[i]) : m.vertices[i];
  }
  g.centre = (lo + hi) * 0.5f;
  g.boundingRadius = glm::length(hi - lo) * 0.5f;
  std::vector<uint32_t> indices;
  indices.reserve(m.triangleCount() * 3);
  // A triangle with an index past the vertices is dropped whole, and one or two leftover indices
  // are ignored, so indexCount may be less than the mesh's own count.
  for (const auto& sub : m.subMeshes)
    for (size_t i = 0; i + 2 < sub.size(); i += 3)
      if (sub[i] < verts.size() && sub[i + 1] < verts.size() && sub[i + 2] < verts.size())
        indices.insert(indices.end(), {sub[i], sub[i + 1], sub[i + 2]});
  g.indexCount = static_cast<GLsizei>(indices.size());

  // The vertex array records the element buffer bound while it is current, and each attribute
  // pointer records the array buffer bound at that call; moving these binds would attach the wrong
  // data.
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(MeshVertex)), verts.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, g.instance);
  glBufferData(GL_ARRAY_BUFFER, sizeof(GpuInstance), nullptr, GL_DYNAMIC_DRAW);
  // Eight vec4 fields of GpuInstance fill locations 3 to 10, at offsets 0 to 112 bytes. Divisor 1
  // steps them per instance instead of per vertex.
  for (int a = 3; a <= 10; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
    glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, sizeof(GpuInstance), reinterpret_cast<void*>((a - 3) * sizeof(glm::vec4)));
  }
  glBindVertexArray(0);
  return g;
}

void CustomMeshes::sweep() {
  for (auto it = gl.begin(); it != gl.end();) {
    if (++it->second.unseenFrames > kForgetAfterFrames || it->second.mesh.expired()) {
      release(it->second);
      it = gl.erase(it);
    } else {
      ++it;
    }
  }
}

void Renderer3D::submit(std::shared_ptr<const Mesh> mesh, const glm::mat4& world, const Material& m, bool receiveShadows) {
  // The upload dereferences the mesh unchecked, so null ones must stop here.
  if (!mesh || mesh->vertices.empty() || mesh->triangleCount() == 0) return;
  impl_->custom.items.push_back({std::move(mesh), world, m, receiveShadows});
}

void Renderer3D::Impl::drawCustomMeshes(FrameState& f) {
  // Runs before the empty check so that entries also age in frames that submit nothing.
  custom.sweep();
  if (custom.items.empty()) return;
  for (const CustomMeshItem& it : custom.items) {
    const glm::mat4& w = it.world;
    const glm::vec3 s(glm::length(glm::vec3(w[0])), glm::length(glm::vec3(w[1])), glm::length(glm::vec3(w[2])));
    if (s.x < 1e-6f || s.y < 1e-6f || s.z < 1e-6f) continue;
    CustomMeshGl& g = custom.upload(it);
    // The centre and radius come from the upload, so it must precede this test; a culled mesh
    // therefore still counts as seen. The largest scale keeps the sphere big enough: radius 3
    // under scale (1,2,1) becomes 6.
    if (!f.visible(glm::vec3(w * glm::vec4(g.centre, 1)), g.boundingRadius * std::max({s.x, s.y, s.z}))) continue;
    const GpuInstance inst = instanceOf(w, s, it.material, it.receiveShadows);
    useMesh(f, 0, patternOf(it.material), true);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.instance);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(GpuInstance), &inst);
    // A negative determinant reverses the triangles' winding, so the front face is flipped for
    // this draw and put back to clockwise for the next.
    const bool mirrored = glm::determinant(glm::mat3(w)) < 0;
    if (mirrored) glFrontFace(GL_CCW);
    glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, 1);
    if (mirrored) glFrontFace(GL_CW);
    ++f.stats.drawCalls;
    f.stats.triangles += g.indexCount / 3;
  }
  glBindVertexArray(0);
}

}  // namespace engine::front
