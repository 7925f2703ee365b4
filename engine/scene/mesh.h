#pragma once
// An editable triangle mesh and the component kind that holds one. It lives
// with the object model because two modules read the same mesh without
// seeing each other: the renderer draws it (through engine/media's
// MeshFilter) and a static mesh collider stands on it (engine/physics).
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/component.h"

namespace engine {

struct Mesh {
  std::vector<glm::vec3> vertices;
  std::vector<glm::vec3> normals;  // one per vertex
  std::vector<glm::vec2> uv;       // one per vertex, or none
  // Triangle lists into `vertices`, three indices a triangle, counter-clockwise
  // seen from the side the normals face.
  std::vector<std::vector<uint32_t>> subMeshes;

  // Whoever edits the mesh says so: the renderer uploads it again when the
  // revision moves.
  uint64_t revision = 0;
  void markChanged() { ++revision; }

  size_t triangleCount() const {
    size_t n = 0;
    for (const auto& s : subMeshes) n += s.size() / 3;
    return n;
  }
};

// A component that holds a mesh (MeshFilter); a mesh collider with no mesh
// of its own takes the one its object holds.
class MeshHolder : public Component {
 public:
  // The mesh itself, shared with whoever draws or collides with it; edits
  // show everywhere.
  virtual std::shared_ptr<Mesh> sharedMesh() = 0;
};

}  // namespace engine
