#pragma once
// The primitive meshes, generated once at start-up. Sizes are those of a unit
// primitive shaped by the object's scale:
//   Box, RoundedBox   1 x 1 x 1, centred
//   Sphere            diameter 1
//   Capsule, Cylinder diameter 1, height 2 along y
//   Cone              base diameter 1 at y = -0.5, tip at y = +0.5
//   Plane             10 x 10 in xz, facing +y
//   Torus             in the xz plane, outer diameter 1, tube diameter 0.3
//
// A rounded box is stored in a form the vertex shader finishes: `position`
// holds the corner sign (+-1 per axis) and `normal` the direction of the
// rounding. The shader places the vertex at sign * (size / 2 - r) + normal * r,
// so one mesh serves every size and corner radius without stretched corners.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/media/render.h"

namespace engine::front {

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
  // Radius of the bounding sphere of the unit primitive about its origin
  // (for a rounded box, of the plain unit box).
  float boundingRadius = 0.87f;
};

// Detail 0 is for meshes near the camera, 1 for small ones on screen and for
// the shadow map, 2 for tiny ones (fewer triangles, the same shape), 3 for
// specks a few pixels across (a sphere is an icosahedron; the other kinds
// keep their tiny mesh). The tiny rounded box is a plain box in the rounded
// form: drawn with corner radius 0.
inline constexpr int kMeshDetails = 4;
MeshData makeMesh(MeshKind kind, int detail = 0);

// The world position of a rounded-box vertex for a given size and corner
// radius, as the shader computes it (tests and bounds use it).
glm::vec3 roundedBoxPoint(const MeshVertex& v, const glm::vec3& size, float radius);

}  // namespace engine::front
