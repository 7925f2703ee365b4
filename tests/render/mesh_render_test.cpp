// Meshes given as data: drawn in place of the primitive, seen from the side
// their triangles face, drawn anew after an edit, and turned inside out by
// ReverseNormals so that they show from the other side.
#include <gtest/gtest.h>

#include "engine/media/mesh_filter.h"
#include "game/effects/reverse_normals.h"
#include "render/render_support.h"

using namespace engine;
using namespace render_support;

namespace {

const Color kRed{0.9f, 0.1f, 0.1f, 1};

// A red square of side 4 in xz at the origin, facing up.
GameObject& redSquare(Scene& s) {
  GameObject& o = mesh(s, "Square", MeshKind::Box, {0, 0, 0}, {1, 1, 1}, kRed);
  Mesh& m = o.addComponent<MeshFilter>().mesh;
  m.vertices = {{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2}};
  m.normals.assign(4, glm::vec3(0, 1, 0));
  m.subMeshes = {{0, 2, 1, 0, 3, 2}};
  return o;
}

bool red(glm::u8vec4 c) { return c.r > 40 && c.g < c.r / 2 && c.b < c.r / 2; }

}  // namespace

TEST(RenderMesh, ASquareShowsFromTheSideItFacesAndInsideOutFromTheOther) {
  REQUIRE_DISPLAY();
  struct Case {
    const char* name;
    bool reversed;
    float eyeY;
    bool seen;
  } cases[] = {
      {"above", false, 6, true},
      {"below", false, -6, false},
      {"reversed_above", true, 6, false},
      {"reversed_below", true, -6, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    Scene& s = rig.rt.newEmptyScene();
    sun(s, {90, 0, 0});
    GameObject& sq = redSquare(s);
    if (c.reversed) sq.addComponent<game::ReverseNormals>();
    rig.front->setCameraOverride(lookFrom({0, c.eyeY, -3}, {0, 0, 0}));
    Pixels px = rig.frame();
    save(*rig.front, std::string("mesh_") + c.name);
    const glm::u8vec4 mid = px.at(px.width / 2, px.height / 2);
    EXPECT_EQ(red(mid), c.seen) << int(mid.r) << " " << int(mid.g) << " " << int(mid.b);
    EXPECT_FALSE(red(px.at(5, 5)));  // the square does not fill the frame
  }
}

TEST(RenderMesh, AnEditedMeshIsDrawnAsEditedOnceItSaysSo) {
  REQUIRE_DISPLAY();
  Rig rig;
  Scene& s = rig.rt.newEmptyScene();
  sun(s, {90, 0, 0});
  GameObject& sq = redSquare(s);
  const CameraPose cam = lookFrom({0, 16, -3}, {0, 0, 0});
  rig.front->setCameraOverride(cam);
  Pixels px = rig.frame();
  const glm::ivec2 aside = pixelOf(cam, px.width, px.height, {3, 0, 0});
  ASSERT_TRUE(red(px.at(px.width / 2, px.height / 2)));
  ASSERT_FALSE(red(px.at(aside.x + 40, aside.y)));
  // Slid 3 along x.
  auto m = sq.component<MeshFilter>().sharedMesh();
  for (auto& v : m->vertices) v.x += 3;
  m->markChanged();
  px = rig.frame();
  save(*rig.front, "mesh_edited");
  EXPECT_FALSE(red(px.at(px.width / 2, px.height / 2)));
  EXPECT_TRUE(red(px.at(aside.x, aside.y)));
  EXPECT_TRUE(red(px.at(aside.x + 40, aside.y)));
}
