#pragma once
// Meshes a scene gives as data (MeshFilter) rather than as a primitive:
// each is uploaded once and again whenever its revision moves, and drawn
// after the opaque primitives with the same mesh shader. They receive
// shadows; the shadow map holds primitives only, so the scene's reader has
// the renderer's primitive cast the shadow, drawn to no pixel. They draw as
// opaque whatever their material's alpha. Private to engine/front.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/front/gl_util.h"
#include "engine/media/render.h"
#include "engine/scene/mesh.h"

namespace engine::front {

struct CustomMeshItem {
  std::shared_ptr<const Mesh> mesh;
  glm::mat4 world{1};
  Material material;
  bool receiveShadows = true;
};

// The GL side of one mesh, by the mesh's address.
struct CustomMeshGl {
  std::weak_ptr<const Mesh> mesh;
  uint64_t revision = ~0ull;
  GLuint vao = 0, vbo = 0, ibo = 0, instance = 0;
  GLsizei indexCount = 0;
  float boundingRadius = 0;
  glm::vec3 centre{0};
  int unseenFrames = 0;
};

struct CustomMeshes {
  std::vector<CustomMeshItem> items;  // this frame's
  std::unordered_map<const void*, CustomMeshGl> gl;
  ~CustomMeshes();
  // The mesh's buffers, uploaded if it is new or changed.
  CustomMeshGl& upload(const CustomMeshItem& it);
  // Frees what no frame has drawn for a while.
  void sweep();
};

}  // namespace engine::front
