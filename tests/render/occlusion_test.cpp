// The occlusion map may only ever hide what is truly behind its surfaces: a
// mistake there makes meshes vanish from the game, so each case below is
// one a player would notice.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/front/occlusion.h"

namespace {

using engine::front::OcclusionMap;

struct Box {
  glm::vec3 lo, hi;
};

// Corner i has the high x if i & 1, high y if i & 2, high z if i & 4.
void cornersOf(const Box& b, glm::vec3 (&c)[8]) {
  for (int i = 0; i < 8; ++i)
    c[i] = {i & 1 ? b.hi.x : b.lo.x, i & 2 ? b.hi.y : b.lo.y, i & 4 ? b.hi.z : b.lo.z};
}

bool hidden(const OcclusionMap& map, const Box& b) {
  glm::vec3 c[8];
  cornersOf(b, c);
  return map.hides(c, 8);
}

// A square wall of half size `h` in the plane z = 0, facing +z.
OcclusionMap viewWithWall(glm::vec3 eye, glm::vec3 target, float h, bool twoSided) {
  OcclusionMap map;
  const glm::mat4 vp = glm::perspective(glm::radians(90.0f), 540.0f / 960.0f, 0.1f, 500.0f) *
                       glm::lookAt(eye, target, glm::vec3(0, 1, 0));
  map.reset(vp, eye, 540, 960);
  const glm::vec3 q[4] = {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}};
  map.addPolygon(q, 4, glm::vec3(0, 0, 1), twoSided);
  return map;
}

TEST(Occlusion, OnlyWhatLiesWhollyBehindAWallIsHidden) {
  const OcclusionMap map = viewWithWall({0, 0, 10}, {0, 0, 0}, 3, false);
  struct Case {
    const char* what;
    Box box;
    bool hidden;
  };
  const Case cases[] = {
      {"a small box behind the middle of the wall", {{-0.25f, -0.25f, -5.25f}, {0.25f, 0.25f, -4.75f}}, true},
      {"the same box in front of the wall", {{-0.25f, -0.25f, 2.75f}, {0.25f, 0.25f, 3.25f}}, false},
      {"a box through the wall", {{-0.25f, -0.25f, -1}, {0.25f, 0.25f, 1}}, false},
      {"a box behind the wall but seen past its edge", {{5.0f, -0.25f, -5.25f}, {5.5f, 0.25f, -4.75f}}, false},
      {"a long floor reaching behind the eye", {{-0.5f, -0.5f, -5}, {0.5f, -0.4f, 20}}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(hidden(map, c.box), c.hidden) << c.what;
}

TEST(Occlusion, AOneSidedWallSeenFromBehindHidesNothing) {
  const Box behind{{-0.25f, -0.25f, 4.75f}, {0.25f, 0.25f, 5.25f}};  // beyond the wall, seen from -z
  EXPECT_FALSE(hidden(viewWithWall({0, 0, -10}, {0, 0, 0}, 3, false), behind));
  EXPECT_TRUE(hidden(viewWithWall({0, 0, -10}, {0, 0, 0}, 3, true), behind));
}

// A mesh partly behind a wall is drawn only where it shows: the cells left
// out of its open part must all be ones the wall covers, or a slice of it
// would vanish.
TEST(Occlusion, APartlyHiddenBoxIsOpenOnlyWhereItShows) {
  const OcclusionMap map = viewWithWall({0, 0, 10}, {0, 0, 0}, 3, false);
  const auto cells = [&](const Box& b, OcclusionMap::CellRect& open, OcclusionMap::CellRect& all) {
    glm::vec3 c[8];
    cornersOf(b, c);
    return map.openCells(c, 8, open, all);
  };
  OcclusionMap::CellRect open, all;
  ASSERT_TRUE(cells({{-2, -0.5f, -5.5f}, {6, 0.5f, -4.5f}}, open, all));  // sticks out past the right edge
  EXPECT_FALSE(open.empty());
  EXPECT_LT(open.area(), all.area());
  for (int y = all.y0; y < all.y1; ++y)
    for (int x = all.x0; x < all.x1; ++x)
      if (x < open.x0 || x >= open.x1 || y < open.y0 || y >= open.y1) {
        EXPECT_TRUE(map.covered(x, y)) << x << "," << y;
      }
  ASSERT_TRUE(cells({{-0.25f, -0.25f, -5.25f}, {0.25f, 0.25f, -4.75f}}, open, all));  // wholly behind
  EXPECT_TRUE(open.empty());
  ASSERT_TRUE(cells({{-0.25f, -0.25f, 2.75f}, {0.25f, 0.25f, 3.25f}}, open, all));  // in front
  EXPECT_EQ(open.area(), all.area());
}

}  // namespace
