#include "engine/front/occlusion.h"

#include <algorithm>
#include <cmath>

namespace engine::front {
namespace {

// Keeps the part of a polygon (clip space) where dot(plane, v) >= 0.
int clipPolygon(const glm::vec4* in, int n, glm::vec4* out, const glm::vec4& plane) {
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const glm::vec4& a = in[i];
    const glm::vec4& b = in[(i + 1) % n];
    const float da = glm::dot(plane, a), db = glm::dot(plane, b);
    if (da >= 0) out[m++] = a;
    if ((da >= 0) != (db >= 0)) out[m++] = a + (b - a) * (da / (da - db));
  }
  return m;
}

}  // namespace

void OcclusionMap::reset(const glm::mat4& viewProj, const glm::vec3& eye, int width, int height) {
  viewProj_ = viewProj;
  eye_ = eye;
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  cols_ = (width_ + kCell - 1) / kCell;
  rows_ = (height_ + kCell - 1) / kCell;
  far_.assign(static_cast<size_t>(cols_) * rows_, kEmpty);
  inv_.assign(static_cast<size_t>(cols_ + 1) * (rows_ + 1), 0.0f);
  added_ = 0;
}

void OcclusionMap::addPolygon(const glm::vec3* corners, int count, const glm::vec3& normal, bool twoSided) {
  if (count < 3 || count > 4 || far_.empty()) return;
  if (!twoSided && glm::dot(normal, eye_ - corners[0]) <= 0) return;
  // Into clip space, cut at the near and far planes (what the rasteriser
  // would draw of it).
  glm::vec4 a[8], b[8];
  for (int i = 0; i < count; ++i) a[i] = viewProj_ * glm::vec4(corners[i], 1);
  int n = clipPolygon(a, count, b, glm::vec4(0, 0, 1, 1));
  n = clipPolygon(b, n, a, glm::vec4(0, 0, -1, 1));
  if (n < 3) return;
  // Pixels, and 1 / depth (affine across the screen for a flat polygon).
  glm::vec2 p[8];
  float q[8];
  glm::vec2 lo(3e38f), hi(-3e38f);
  for (int i = 0; i < n; ++i) {
    const float w = std::max(a[i].w, 1e-6f);
    p[i] = {(a[i].x / w * 0.5f + 0.5f) * width_, (a[i].y / w * 0.5f + 0.5f) * height_};
    q[i] = 1.0f / w;
    lo = glm::min(lo, p[i]);
    hi = glm::max(hi, p[i]);
  }
  float area = 0;
  for (int i = 0; i < n; ++i) {
    const glm::vec2& u = p[i];
    const glm::vec2& v = p[(i + 1) % n];
    area += u.x * v.y - v.x * u.y;
  }
  if (std::abs(area) < 2.0f) return;  // edge on, or a speck
  const float turn = area > 0 ? 1.0f : -1.0f;
  // The 1 / depth plane from the widest corner triangle.
  int best = 1;
  float bestDet = 0;
  for (int i = 1; i + 1 < n; ++i) {
    const float det = (p[i].x - p[0].x) * (p[i + 1].y - p[0].y) - (p[i + 1].x - p[0].x) * (p[i].y - p[0].y);
    if (std::abs(det) > std::abs(bestDet)) {
      bestDet = det;
      best = i;
    }
  }
  if (std::abs(bestDet) < 1e-3f) return;
  const glm::vec2 e1 = p[best] - p[0], e2 = p[best + 1] - p[0];
  const float dq1 = q[best] - q[0], dq2 = q[best + 1] - q[0];
  const float ga = (dq1 * e2.y - dq2 * e1.y) / bestDet;
  const float gb = (e1.x * dq2 - e2.x * dq1) / bestDet;
  const float gc = q[0] - ga * p[0].x - gb * p[0].y;
  // Edges as inward half-planes, kept a hair inside so that a cell on the
  // rim is not claimed.
  glm::vec3 edge[8];
  for (int i = 0; i < n; ++i) {
    const glm::vec2 d = p[(i + 1) % n] - p[i];
    const glm::vec2 nrm = glm::vec2(-d.y, d.x) * turn;
    const float len = std::max(glm::length(nrm), 1e-6f);
    edge[i] = {nrm.x, nrm.y, -glm::dot(nrm, p[i]) - 0.05f * len};
  }
  // Grid points (cell corners) inside the polygon's bounds.
  auto gridX = [&](int g) { return static_cast<float>(std::min(g * kCell, width_)); };
  auto gridY = [&](int g) { return static_cast<float>(std::min(g * kCell, height_)); };
  const int gx0 = std::max(0, static_cast<int>(std::ceil(lo.x / kCell)));
  const int gy0 = std::max(0, static_cast<int>(std::ceil(lo.y / kCell)));
  const int gx1 = hi.x >= width_ ? cols_ : std::min(cols_, static_cast<int>(std::floor(hi.x / kCell)));
  const int gy1 = hi.y >= height_ ? rows_ : std::min(rows_, static_cast<int>(std::floor(hi.y / kCell)));
  if (gx1 <= gx0 || gy1 <= gy0) return;
  const int stride = cols_ + 1;
  for (int gy = gy0; gy <= gy1; ++gy) {
    const float y = gridY(gy);
    for (int gx = gx0; gx <= gx1; ++gx) {
      const float x = gridX(gx);
      bool inside = true;
      for (int i = 0; i < n && inside; ++i) inside = edge[i].x * x + edge[i].y * y + edge[i].z >= 0;
      inv_[static_cast<size_t>(gy) * stride + gx] = inside ? std::max(ga * x + gb * y + gc, 1e-12f) : 0.0f;
    }
  }
  // A cell is covered when its four corners are (the polygon is convex),
  // at the farthest depth among them (depth is monotonic across it).
  for (int cy = gy0; cy < gy1; ++cy)
    for (int cx = gx0; cx < gx1; ++cx) {
      const float* r0 = &inv_[static_cast<size_t>(cy) * stride + cx];
      const float* r1 = r0 + stride;
      const float m = std::min({r0[0], r0[1], r1[0], r1[1]});
      if (m <= 0) continue;
      float& f = far_[static_cast<size_t>(cy) * cols_ + cx];
      f = std::min(f, 1.0f / m);
    }
  ++added_;
}

void OcclusionMap::addBox(const glm::vec4& m0, const glm::vec4& m1, const glm::vec4& m2, const glm::vec3& half,
                          float cornerRadius) {
  auto world = [&](const glm::vec3& l) {
    const glm::vec4 p(l, 1);
    return glm::vec3(glm::dot(m0, p), glm::dot(m1, p), glm::dot(m2, p));
  };
  auto turn = [&](const glm::vec3& l) {
    return glm::vec3(glm::dot(glm::vec3(m0), l), glm::dot(glm::vec3(m1), l), glm::dot(glm::vec3(m2), l));
  };
  for (int axis = 0; axis < 3; ++axis) {
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    // Only the flat part of a rounded box's face.
    const float hu = half[u] - cornerRadius, hv = half[v] - cornerRadius;
    if (hu <= 1e-4f || hv <= 1e-4f) continue;
    for (float side : {-1.0f, 1.0f}) {
      glm::vec3 c(0), du(0), dv(0), n(0);
      c[axis] = side * half[axis];
      n[axis] = side;
      du[u] = hu;
      dv[v] = hv;
      const glm::vec3 q[4] = {world(c + du + dv), world(c + du - dv), world(c - du - dv), world(c - du + dv)};
      addPolygon(q, 4, turn(n), false);
    }
  }
}

bool OcclusionMap::hides(const glm::vec3* corners, int count) const {
  if (added_ == 0 || count <= 0) return false;
  float nearest = 3e38f;
  glm::vec2 lo(3e38f), hi(-3e38f);
  for (int i = 0; i < count; ++i) {
    const glm::vec4 c = viewProj_ * glm::vec4(corners[i], 1);
    // Reaching in front of the near plane: it may be right at the lens.
    if (c.w <= 1e-6f || c.z < -c.w) return false;
    const glm::vec2 px((c.x / c.w * 0.5f + 0.5f) * width_, (c.y / c.w * 0.5f + 0.5f) * height_);
    lo = glm::min(lo, px);
    hi = glm::max(hi, px);
    nearest = std::min(nearest, c.w);
  }
  if (hi.x < 0 || hi.y < 0 || lo.x > width_ || lo.y > height_) return false;
  const int cx0 = std::clamp(static_cast<int>(std::floor(lo.x / kCell)), 0, cols_ - 1);
  const int cx1 = std::clamp(static_cast<int>(std::floor(hi.x / kCell)), 0, cols_ - 1);
  const int cy0 = std::clamp(static_cast<int>(std::floor(lo.y / kCell)), 0, rows_ - 1);
  const int cy1 = std::clamp(static_cast<int>(std::floor(hi.y / kCell)), 0, rows_ - 1);
  // A surface only just in front (touching, or the same plane) does not
  // hide: the depth test would show both in patches.
  const float limit = nearest / (1 + 1e-4f) - 1e-4f;
  for (int cy = cy0; cy <= cy1; ++cy) {
    const float* row = &far_[static_cast<size_t>(cy) * cols_];
    for (int cx = cx0; cx <= cx1; ++cx)
      if (!(row[cx] < limit)) return false;
  }
  return true;
}

}  // namespace engine::front
