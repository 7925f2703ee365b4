#pragma once
// The mesh an object shows in place of its renderer's primitive, as the
// scene file gives it:
//   {"type": "MeshFilter", "mesh": {"vertices": [[x, y, z], ...],
//    "normals": [[x, y, z], ...], "uv": [[u, v], ...],
//    "subMeshes": [[i0, i1, i2, ...], ...]}}
// Normals and uv are one per vertex (uv may be left out); a sub-mesh is a
// list of triangles, three indices each, counter-clockwise seen from where
// the normals point. Code edits the mesh in place and calls markChanged().
#include <memory>

#include "engine/scene/codec.h"
#include "engine/scene/mesh.h"

namespace engine {

class MeshFilter : public Behaviour<MeshFilter, MeshHolder> {
 public:
  Mesh mesh;  // as loaded; copies of the object start from it

  // The working mesh of this object, made from `mesh` on first use.
  std::shared_ptr<Mesh> sharedMesh() override;

 private:
  Fresh<std::shared_ptr<Mesh>> live_;
};

template <>
struct Codec<Mesh> : NoRemap {
  static void read(const nlohmann::json& j, Mesh& v, LoadContext& c);
};
template <>
struct FieldType<Mesh> {
  static std::string name() { return "mesh"; }
};

}  // namespace engine
