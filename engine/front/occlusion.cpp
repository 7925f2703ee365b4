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

// A clipped polygon's corners in pixels and 1 / depth, and its pixel bounds.
void toScreen(const glm::vec4* a, int n, int width, int height, glm::vec2* p, float* q, glm::vec2& lo,
              glm::vec2& hi) {
  lo = glm::vec2(3e38f);
  hi = glm::vec2(-3e38f);
  for (int i = 0; i < n; ++i) {
    const float w = std::max(a[i].w, 1e-6f);
    p[i] = {(a[i].x / w * 0.5f + 0.5f) * width, (a[i].y / w * 0.5f + 0.5f) * height};
    q[i] = 1.0f / w;
    lo = glm::min(lo, p[i]);
    hi = glm::max(hi, p[i]);
  }
}

// The plane of 1 / depth over the screen (q = a x + b y + c) of a flat
// polygon, fitted on its widest corner triangle; `det` is that triangle's
// signed doubled area (its sign tells the winding). False when even the
// widest triangle is thinner than `minDet`: the polygon is seen edge on.
bool depthPlane(const glm::vec2* p, const float* q, int n, float minDet, glm::vec3& plane, float& det) {
  int best = 1;
  det = 0;
  for (int i = 1; i + 1 < n; ++i) {
    const float d = (p[i].x - p[0].x) * (p[i + 1].y - p[0].y) - (p[i + 1].x - p[0].x) * (p[i].y - p[0].y);
    if (std::abs(d) > std::abs(det)) {
      det = d;
      best = i;
    }
  }
  if (std::abs(det) < minDet) return false;
  const glm::vec2 e1 = p[best] - p[0], e2 = p[best + 1] - p[0];
  const float dq1 = q[best] - q[0], dq2 = q[best + 1] - q[0];
  const float ga = (dq1 * e2.y - dq2 * e1.y) / det;
  const float gb = (e1.x * dq2 - e2.x * dq1) / det;
  plane = {ga, gb, q[0] - ga * p[0].x - gb * p[0].y};
  return true;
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
  plane_.assign(static_cast<size_t>(cols_) * rows_, glm::vec3(0));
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
  glm::vec2 lo, hi;
  toScreen(a, n, width_, height_, p, q, lo, hi);
  float area = 0;
  for (int i = 0; i < n; ++i) {
    const glm::vec2& u = p[i];
    const glm::vec2& v = p[(i + 1) % n];
    area += u.x * v.y - v.x * u.y;
  }
  if (std::abs(area) < 2.0f) return;  // edge on, or a speck
  const float turn = area > 0 ? 1.0f : -1.0f;
  glm::vec3 depth;
  float det;
  if (!depthPlane(p, q, n, 1e-3f, depth, det)) return;
  const float ga = depth.x, gb = depth.y, gc = depth.z;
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
      const size_t cell = static_cast<size_t>(cy) * cols_ + cx;
      if (1.0f / m < far_[cell]) {
        far_[cell] = 1.0f / m;
        plane_[cell] = {ga, gb, gc};
      }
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
  CellRect open, all;
  return scan(corners, count, true, open, all) && open.empty();
}

bool OcclusionMap::openCells(const glm::vec3* corners, int count, CellRect& open, CellRect& all) const {
  open = all = CellRect{};
  return scan(corners, count, false, open, all);
}

bool OcclusionMap::scan(const glm::vec3* corners, int count, bool stopAtOpen, CellRect& open, CellRect& all) const {
  if (added_ == 0 || count != 8) return false;
  glm::vec3 center(0);
  for (int i = 0; i < 8; ++i) center += corners[i] * 0.125f;
  int tested = 0;
  // Each face towards the eye (what the rasteriser would draw of it, cut at
  // the near and far planes), cell by cell, against the surface that covers
  // the cell: 1 / depth is affine across the screen for both, so where the
  // surface is the nearer at the corners of the part of the cell the face's
  // bounds overlap, it is nearer all over it. A surface only just in front
  // (touching, or in the same plane) does not count: the depth test would
  // show both in patches.
  for (int axis = 0; axis < 3; ++axis)
    for (int side = 0; side < 2; ++side) {
      const int bit = 1 << axis, bu = 1 << ((axis + 1) % 3), bv = 1 << ((axis + 2) % 3);
      const int base = side ? bit : 0;
      const int idx[4] = {base, base | bu, base | bu | bv, base | bv};
      glm::vec3 faceCenter(0);
      for (int i : idx) faceCenter += corners[i] * 0.25f;
      // (A flat box has both its faces in one plane: each counts.)
      const glm::vec3 out = faceCenter - center;
      if (glm::dot(out, out) > 1e-12f && glm::dot(out, eye_ - faceCenter) <= 0) continue;
      glm::vec4 a[8], b[8];
      for (int i = 0; i < 4; ++i) a[i] = viewProj_ * glm::vec4(corners[idx[i]], 1);
      int n = clipPolygon(a, 4, b, glm::vec4(0, 0, 1, 1));
      n = clipPolygon(b, n, a, glm::vec4(0, 0, -1, 1));
      if (n < 3) continue;  // nothing of it drawn
      glm::vec2 p[8];
      float q[8];
      glm::vec2 flo, fhi;
      toScreen(a, n, width_, height_, p, q, flo, fhi);
      if (fhi.x < 0 || fhi.y < 0 || flo.x > width_ || flo.y > height_) continue;  // off screen
      glm::vec3 depth;
      float bestDet;
      // Edge on: the faces beside it cover what it would.
      if (!depthPlane(p, q, n, 1e-2f, depth, bestDet)) continue;
      ++tested;
      const float ga = depth.x, gb = depth.y, gc = depth.z;
      // Its edges as inward half-planes (in pixels from the edge), to pass
      // over the cells of its bounds that it plainly misses. Each constant
      // also holds the half pixel and the reach of a cell's corner farthest
      // inside, so that a cell is tested at its low corner alone.
      glm::vec3 edge[8];
      const float turn = bestDet > 0 ? 1.0f : -1.0f;
      for (int i = 0; i < n; ++i) {
        const glm::vec2 d = p[(i + 1) % n] - p[i];
        const glm::vec2 nrm = glm::vec2(-d.y, d.x) * turn / std::max(glm::length(d), 1e-6f);
        edge[i] = {nrm.x, nrm.y, -glm::dot(nrm, p[i]) + kCell * (std::max(nrm.x, 0.0f) + std::max(nrm.y, 0.0f)) + 0.5f};
      }
      auto misses = [&](float x0, float y0) {
        for (int i = 0; i < n; ++i)
          if (edge[i].x * x0 + edge[i].y * y0 + edge[i].z < 0) return true;
        return false;
      };
      const int cx0 = std::clamp(static_cast<int>(std::floor(flo.x / kCell)), 0, cols_ - 1);
      const int cx1 = std::clamp(static_cast<int>(std::floor(fhi.x / kCell)), 0, cols_ - 1);
      const int cy0 = std::clamp(static_cast<int>(std::floor(flo.y / kCell)), 0, rows_ - 1);
      const int cy1 = std::clamp(static_cast<int>(std::floor(fhi.y / kCell)), 0, rows_ - 1);
      for (int cy = cy0; cy <= cy1; ++cy) {
        const float y0 = std::max(flo.y, static_cast<float>(cy * kCell)), y1 = std::min(fhi.y, static_cast<float>((cy + 1) * kCell));
        for (int cx = cx0; cx <= cx1; ++cx) {
          if (misses(static_cast<float>(cx * kCell), static_cast<float>(cy * kCell))) continue;
          const size_t cell = static_cast<size_t>(cy) * cols_ + cx;
          all.add(cx, cy);
          bool behind = far_[cell] < kEmpty;
          if (behind) {
            const float x0 = std::max(flo.x, static_cast<float>(cx * kCell)), x1 = std::min(fhi.x, static_cast<float>((cx + 1) * kCell));
            // How much nearer the surface is than the face, less the
            // margin, is affine too: least at one corner of the part.
            const glm::vec3 gap = plane_[cell] - glm::vec3(ga, gb, gc) * (1 + kMargin);
            const float least = gap.x * (gap.x > 0 ? x0 : x1) + gap.y * (gap.y > 0 ? y0 : y1) + gap.z;
            behind = least > 0;
          }
          if (!behind) {
            open.add(cx, cy);
            if (stopAtOpen) return true;
          }
        }
      }
    }
  return tested > 0;
}

}  // namespace engine::front
