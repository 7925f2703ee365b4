#pragma once
// A coarse depth map of the big flat surfaces in view, drawn on the CPU each
// frame, so that meshes wholly behind them (the table under the floor, the
// rug under the lane, the room behind a wall) are never sent to the
// rasteriser. A software rasteriser pays for every 4 x 4 block a triangle
// touches, hidden or not: in the toy room the hidden surfaces cost as much
// as the visible ones.
//
// It is conservative: a cell of the map counts as covered only when a
// surface covers all of it (the nearest such surface is kept, as a plane of
// 1 / depth over the screen), and a mesh is hidden only when every face of
// its bounding box turned to the eye lies behind the kept surface of every
// cell it may touch. Depths are distances along the view direction (clip
// w), which the depth buffer tells apart more finely than the margin
// used here.
#include <algorithm>
#include <vector>

#include <glm/glm.hpp>

namespace engine::front {

class OcclusionMap {
 public:
  static constexpr int kCell = 16;  // pixels a side

  // Starts an empty map for this view; `eye` is the camera's position.
  void reset(const glm::mat4& viewProj, const glm::vec3& eye, int width, int height);
  // A flat convex polygon (world space, 3 to 4 corners in order round it)
  // that hides what lies behind it. One-sided ones only count from the side
  // `normal` points to.
  void addPolygon(const glm::vec3* corners, int count, const glm::vec3& normal, bool twoSided);
  // The flat faces of a box (half extents `half`, rows of its placement
  // `m0..m2` as the renderer keeps them), inset by a corner radius.
  void addBox(const glm::vec4& m0, const glm::vec4& m1, const glm::vec4& m2, const glm::vec3& half, float cornerRadius);
  // True when everything inside the box with these 8 corners (world space;
  // corner i has the high x if i & 1, high y if i & 2, high z if i & 4) is
  // behind the surfaces drawn so far.
  bool hides(const glm::vec3* corners, int count) const;
  // Cells of the map (x0, y0 inclusive, x1, y1 exclusive).
  struct CellRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    int area() const { return empty() ? 0 : (x1 - x0) * (y1 - y0); }
    void add(int x, int y) {
      if (empty()) {
        *this = {x, y, x + 1, y + 1};
        return;
      }
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
    }
  };
  // The same test cell by cell: `all` bounds the cells the box may touch,
  // `open` those where it is not wholly behind the surfaces drawn so far
  // (outside `open` the depth test would reject all of it). False when no
  // face of the box could be tested (then nothing is known).
  bool openCells(const glm::vec3* corners, int count, CellRect& open, CellRect& all) const;

  int columns() const { return cols_; }
  int rows() const { return rows_; }
  // Some surface covers this cell whole (row 0 at the bottom of the screen).
  bool covered(int column, int row) const { return far_[static_cast<size_t>(row) * cols_ + column] < kEmpty; }
  int polygonsAdded() const { return added_; }

 private:
  bool scan(const glm::vec3* corners, int count, bool stopAtOpen, CellRect& open, CellRect& all) const;
  static constexpr float kEmpty = 3.0e38f;
  glm::mat4 viewProj_{1};
  glm::vec3 eye_{0};
  int width_ = 0, height_ = 0, cols_ = 0, rows_ = 0, added_ = 0;
  // How much nearer (relative depth) a surface must be to hide: well above
  // what the depth buffer tells apart.
  static constexpr float kMargin = 1e-3f;
  std::vector<float> far_;     // per cell: the nearest covering surface's farthest depth
  std::vector<glm::vec3> plane_;  // per cell: that surface's 1 / depth as a x + b y + c
  std::vector<float> inv_;     // scratch per grid point: 1 / depth, or 0 outside the polygon
};

}  // namespace engine::front
