/*
 * Gives an object a working mesh that code can edit, and reads the mesh it starts from out of
 * JSON. The codec fills and checks the loaded mesh; sharedMesh() copies it on first request and
 * returns the same pointer afterwards. Edits through that pointer therefore leave the loaded mesh
 * as it was.
 */
#include "engine/media/mesh_filter.h"

#include <string>

namespace engine {

std::shared_ptr<Mesh> MeshFilter::sharedMesh() {
  if (!*live_) *live_ = std::make_shared<Mesh>(mesh);
  return *live_;
}

// A mesh that does not hang together is refused where it is written: an
// index past the vertices would read outside them in the renderer and in
// the collider alike.
void Codec<Mesh>::read(const nlohmann::json& j, Mesh& v, LoadContext& c) {
  if (!j.is_object()) c.fail("a mesh is an object of vertices, normals, uv and subMeshes");
  // Starts from empty, so a key left out does not keep an old value as it does for a material.
  v = Mesh{};
  bool haveNormals = false;
  for (auto& [key, val] : j.items()) {
    LoadContext::Segment s(c, key);
    if (key == "vertices") {
      Codec<std::vector<glm::vec3>>::read(val, v.vertices, c);
    } else if (key == "normals") {
      Codec<std::vector<glm::vec3>>::read(val, v.normals, c);
      haveNormals = true;
    } else if (key == "uv") {
      Codec<std::vector<glm::vec2>>::read(val, v.uv, c);
    } else if (key == "subMeshes") {
      Codec<std::vector<std::vector<uint32_t>>>::read(val, v.subMeshes, c);
    } else {
      c.fail("unknown key \"" + key + "\" of a mesh");
    }
  }
  // Counts are compared only after the loop, since "vertices" may be read after the arrays that
  // depend on it.
  const size_t n = v.vertices.size();
  // Tells a missing key from an empty list: zero vertices pass with "normals": [] but not without
  // the key.
  if (!haveNormals) {
    LoadContext::Segment s(c, "normals");
    c.fail("a mesh needs one normal per vertex");
  }
  if (v.normals.size() != n) {
    LoadContext::Segment s(c, "normals");
    c.fail(std::to_string(v.normals.size()) + " normals for " + std::to_string(n) + " vertices");
  }
  if (!v.uv.empty() && v.uv.size() != n) {
    LoadContext::Segment s(c, "uv");
    c.fail(std::to_string(v.uv.size()) + " uv pairs for " + std::to_string(n) + " vertices");
  }
  LoadContext::Segment s(c, "subMeshes");
  for (size_t k = 0; k < v.subMeshes.size(); ++k) {
    LoadContext::Segment sk(c, k);
    const auto& tri = v.subMeshes[k];
    if (tri.size() % 3 != 0) c.fail(std::to_string(tri.size()) + " indices are no whole number of triangles");
    for (size_t i = 0; i < tri.size(); ++i)
      if (tri[i] >= n) {
        LoadContext::Segment si(c, i);
        c.fail("index " + std::to_string(tri[i]) + " past the " + std::to_string(n) + " vertices");
      }
  }
}

}  // namespace engine
