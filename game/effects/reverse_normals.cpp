/*
 * Edits the filter's shared mesh in place when the object starts, then hands that same mesh to the
 * collider.
 */
#include "game/effects/reverse_normals.h"

#include <utility>

#include "engine/media/mesh_filter.h"
#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"

namespace game {

void ReverseNormals::start() {
  auto* filter = gameObject().getComponent<engine::MeshFilter>();
  if (!filter) return;
  std::shared_ptr<engine::Mesh> mesh = filter->sharedMesh();
  for (glm::vec3& n : mesh->normals) n = -n;
  // Swapping two corners reverses the winding: (0, 1, 2) becomes (1, 0, 2).
  for (auto& tri : mesh->subMeshes)
    for (size_t i = 0; i + 2 < tri.size(); i += 3) std::swap(tri[i], tri[i + 1]);
  mesh->markChanged();
  if (auto* collider = gameObject().getComponent<engine::MeshCollider>()) collider->setSharedMesh(mesh);
}

}  // namespace game
