#include "engine/front/mesh_gen.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace engine::front {
namespace {

constexpr float kPi = glm::pi<float>();

struct Builder {
  MeshData m;
  uint32_t add(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    m.vertices.push_back({p, n, uv});
    return static_cast<uint32_t>(m.vertices.size() - 1);
  }
  void tri(uint32_t a, uint32_t b, uint32_t c) { m.indices.insert(m.indices.end(), {a, b, c}); }
  void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    tri(a, b, c);
    tri(a, c, d);
  }
  // A (rows+1) x (cols+1) grid of vertices from fn(u, v) with u, v in 0..1.
  template <class Fn>
  void grid(int cols, int rows, Fn fn) {
    const uint32_t base = static_cast<uint32_t>(m.vertices.size());
    for (int r = 0; r <= rows; ++r)
      for (int c = 0; c <= cols; ++c) {
        const float u = static_cast<float>(c) / cols, v = static_cast<float>(r) / rows;
        MeshVertex vx = fn(u, v);
        vx.uv = {u, v};
        m.vertices.push_back(vx);
      }
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        const uint32_t i0 = base + r * (cols + 1) + c;
        quad(i0, i0 + 1, i0 + cols + 2, i0 + cols + 1);
      }
  }
};

// Makes every triangle face the way its vertex normals point, so the
// generators above need not get each winding right by hand. Triangles with
// no area (the grid's rows at a pole or a cone's tip) are dropped: the
// rasteriser would still assemble each one. A rounded box's are kept, as
// its corners move apart with the corner radius.
void orientTriangles(MeshData& m, bool rounded) {
  auto pos = [&](uint32_t i) {
    return rounded ? roundedBoxPoint(m.vertices[i], glm::vec3(1), 0.25f) : m.vertices[i].position;
  };
  size_t kept = 0;
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    uint32_t i0 = m.indices[t], i1 = m.indices[t + 1], i2 = m.indices[t + 2];
    const glm::vec3 a = pos(i0), b = pos(i1), c = pos(i2);
    const glm::vec3 face = glm::cross(b - a, c - a);
    if (!rounded && glm::dot(face, face) < 1e-12f) continue;
    const glm::vec3 n = m.vertices[i0].normal + m.vertices[i1].normal + m.vertices[i2].normal;
    if (glm::dot(face, n) < 0) std::swap(i1, i2);
    m.indices[kept++] = i0;
    m.indices[kept++] = i1;
    m.indices[kept++] = i2;
  }
  m.indices.resize(kept);
}

MeshData box() {
  Builder b;
  const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int a = 0; a < 3; ++a)
    for (int s = -1; s <= 1; s += 2) {
      const glm::vec3 n = axes[a] * static_cast<float>(s);
      const glm::vec3 t = axes[(a + 1) % 3], bt = axes[(a + 2) % 3];
      b.grid(1, 1, [&](float u, float v) {
        return MeshVertex{n * 0.5f + t * (u - 0.5f) + bt * (v - 0.5f), n, {}};
      });
    }
  b.m.boundingRadius = std::sqrt(3.0f) * 0.5f;
  return b.m;
}

MeshData roundedBox(int n) {
  // A cube sphere cut in half along each face axis: the halves take the corner
  // sign of their side, and the seam becomes the flat middle of the face.
  // n: segments per 45 degrees of rounding.
  Builder b;
  const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int a = 0; a < 3; ++a)
    for (int s = -1; s <= 1; s += 2) {
      const glm::vec3 nrm = axes[a] * static_cast<float>(s);
      const glm::vec3 t = axes[(a + 1) % 3], bt = axes[(a + 2) % 3];
      const int cols = 2 * n + 1;
      // Column k: the first n+1 on the negative side, the rest on the positive.
      auto coord = [&](int k, float& tanv, float& sign) {
        if (k <= n) {
          sign = -1;
          tanv = std::tan((-0.25f + 0.25f * k / n) * kPi);
        } else {
          sign = 1;
          tanv = std::tan(0.25f * (k - n - 1) / n * kPi);
        }
      };
      const uint32_t base = static_cast<uint32_t>(b.m.vertices.size());
      for (int r = 0; r <= cols; ++r)
        for (int c = 0; c <= cols; ++c) {
          float tu, su, tv, sv;
          coord(c, tu, su);
          coord(r, tv, sv);
          const glm::vec3 dir = glm::normalize(nrm + t * tu + bt * tv);
          const glm::vec3 sign = nrm + t * su + bt * sv;
          const glm::vec2 uv{0.5f + 0.5f * (su * 0.5f + tu * 0.5f), 0.5f + 0.5f * (sv * 0.5f + tv * 0.5f)};
          b.m.vertices.push_back({sign, dir, uv});
        }
      for (int r = 0; r < cols; ++r)
        for (int c = 0; c < cols; ++c) {
          const uint32_t i0 = base + r * (cols + 1) + c;
          b.quad(i0, i0 + 1, i0 + cols + 2, i0 + cols + 1);
        }
    }
  b.m.boundingRadius = std::sqrt(3.0f) * 0.5f;
  return b.m;
}

MeshData sphere(int segs, int rings) {
  const float radius = 0.5f;
  Builder b;
  b.grid(segs, rings, [&](float u, float v) {
    const float th = u * 2 * kPi, ph = v * kPi;
    const glm::vec3 n{std::sin(ph) * std::cos(th), -std::cos(ph), std::sin(ph) * std::sin(th)};
    return MeshVertex{n * radius, n, {}};
  });
  b.m.boundingRadius = radius;
  return b.m;
}

// A speck of a sphere: twenty faces, every corner on the sphere.
MeshData icosphere() {
  const float radius = 0.5f, g = (1 + std::sqrt(5.0f)) * 0.5f;
  const glm::vec3 corners[12] = {{-1, g, 0}, {1, g, 0}, {-1, -g, 0}, {1, -g, 0}, {0, -1, g}, {0, 1, g},
                                 {0, -1, -g}, {0, 1, -g}, {g, 0, -1}, {g, 0, 1}, {-g, 0, -1}, {-g, 0, 1}};
  const int faces[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                            {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                            {3, 8, 9},  {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
  Builder b;
  for (const glm::vec3& c : corners) {
    const glm::vec3 n = glm::normalize(c);
    b.add(n * radius, n, {0.5f + 0.5f * n.x, 0.5f + 0.5f * n.y});
  }
  for (const auto& f : faces) b.tri(f[0], f[1], f[2]);
  b.m.boundingRadius = radius;
  return b.m;
}

MeshData capsule(int segs, int hemi) {
  Builder b;
  // Rings from the bottom pole to the top pole; the two equators are doubled
  // so that the straight middle has its own ring of vertices.
  const int rings = 2 * hemi + 1;
  b.grid(segs, rings, [&](float u, float v) {
    const int r = static_cast<int>(std::lround(v * rings));
    float ph, y0;
    if (r <= hemi) {
      ph = 0.5f * kPi * r / hemi;  // 0 at the bottom pole .. pi/2 at the equator
      y0 = -0.5f;
    } else {
      ph = 0.5f * kPi + 0.5f * kPi * (r - hemi - 1) / hemi;
      y0 = 0.5f;
    }
    const float th = u * 2 * kPi;
    const glm::vec3 n{std::sin(ph) * std::cos(th), -std::cos(ph), std::sin(ph) * std::sin(th)};
    return MeshVertex{n * 0.5f + glm::vec3(0, y0, 0), n, {}};
  });
  b.m.boundingRadius = 1.0f;
  return b.m;
}

void disc(Builder& b, float y, float radius, int segs, bool up) {
  const glm::vec3 n{0, up ? 1.0f : -1.0f, 0};
  const uint32_t c = b.add({0, y, 0}, n, {0.5f, 0.5f});
  const uint32_t first = static_cast<uint32_t>(b.m.vertices.size());
  for (int i = 0; i <= segs; ++i) {
    const float th = 2 * kPi * i / segs;
    b.add({radius * std::cos(th), y, radius * std::sin(th)}, n, {0.5f + 0.5f * std::cos(th), 0.5f + 0.5f * std::sin(th)});
  }
  for (int i = 0; i < segs; ++i) b.tri(c, first + i, first + i + 1);
}

MeshData cylinder(int segs) {
  Builder b;
  b.grid(segs, 1, [&](float u, float v) {
    const float th = u * 2 * kPi;
    const glm::vec3 n{std::cos(th), 0, std::sin(th)};
    return MeshVertex{n * 0.5f + glm::vec3(0, v * 2 - 1, 0), n, {}};
  });
  disc(b, 1, 0.5f, segs, true);
  disc(b, -1, 0.5f, segs, false);
  b.m.boundingRadius = std::sqrt(1.0f + 0.25f);
  return b.m;
}

MeshData cone(int segs) {
  Builder b;
  // The side's normal leans up by the slope (radius 0.5 over height 1).
  const float ny = 0.5f / std::sqrt(1.25f), nr = 1.0f / std::sqrt(1.25f);
  b.grid(segs, 1, [&](float u, float v) {
    const float th = u * 2 * kPi;
    const glm::vec3 n{nr * std::cos(th), ny, nr * std::sin(th)};
    const float r = 0.5f * (1 - v);
    return MeshVertex{{r * std::cos(th), v - 0.5f, r * std::sin(th)}, n, {}};
  });
  disc(b, -0.5f, 0.5f, segs, false);
  b.m.boundingRadius = std::sqrt(0.5f);
  return b.m;
}

MeshData plane() {
  Builder b;
  b.grid(4, 4, [](float u, float v) { return MeshVertex{{(u - 0.5f) * 10, 0, (v - 0.5f) * 10}, {0, 1, 0}, {}}; });
  b.m.boundingRadius = std::sqrt(50.0f);
  return b.m;
}

MeshData torus(int segs, int sides) {
  constexpr float R = 0.35f, r = 0.15f;
  Builder b;
  b.grid(segs, sides, [&](float u, float v) {
    const float th = u * 2 * kPi, ph = v * 2 * kPi;
    const glm::vec3 ring{std::cos(th), 0, std::sin(th)};
    const glm::vec3 n = ring * std::cos(ph) + glm::vec3(0, std::sin(ph), 0);
    return MeshVertex{ring * R + n * r, n, {}};
  });
  b.m.boundingRadius = R + r;
  return b.m;
}

}  // namespace

glm::vec3 roundedBoxPoint(const MeshVertex& v, const glm::vec3& size, float radius) {
  return v.position * (size * 0.5f - glm::vec3(radius)) + v.normal * radius;
}

// A box whose corners are the rounded form's signs: placed with radius 0 it
// is the rounded box's tiny stand-in.
MeshData signBox() {
  MeshData m = box();
  for (MeshVertex& v : m.vertices) v.position = glm::sign(v.position);
  return m;
}

MeshData makeMesh(MeshKind kind, int detail) {
  const int d = std::clamp(detail, 0, kMeshDetails - 1);
  MeshData m;
  switch (kind) {
    case MeshKind::Box: m = box(); break;
    case MeshKind::RoundedBox: m = d == 0 ? roundedBox(3) : d == 1 ? roundedBox(1) : signBox(); break;
    case MeshKind::Sphere: m = d == 0 ? sphere(22, 14) : d == 1 ? sphere(12, 8) : d == 2 ? sphere(7, 4) : icosphere(); break;
    case MeshKind::Capsule: m = d == 0 ? capsule(18, 6) : d == 1 ? capsule(10, 3) : capsule(6, 1); break;
    case MeshKind::Cylinder: m = cylinder(d == 0 ? 24 : d == 1 ? 12 : 6); break;
    case MeshKind::Cone: m = cone(d == 0 ? 24 : d == 1 ? 12 : 6); break;
    case MeshKind::Plane: m = plane(); break;
    case MeshKind::Torus: m = d == 0 ? torus(28, 12) : d == 1 ? torus(14, 6) : torus(8, 3); break;
  }
  orientTriangles(m, kind == MeshKind::RoundedBox);
  return m;
}

}  // namespace engine::front
