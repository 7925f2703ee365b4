// The two quality levels the menu chooses between: High (5) draws the
// shadow map at the full size, Low (4) no shadow map and its 3D view at the
// fixed lower scale; a level the game never sets draws as High.
#include <gtest/gtest.h>

#include "engine/runtime/runtime.h"
#include "render/render_support.h"

using namespace engine;
using namespace render_support;

TEST(Quality, LowDrawsNoShadowAtItsLowerScaleAndHighTheShadowAtFullSize) {
  REQUIRE_DISPLAY();
  Rig rig;
  Scene& s = rig.rt.newEmptyScene();
  sun(s, {90, 0, 0});  // straight down: the shadow lies under the box
  mesh(s, "Floor", MeshKind::Plane, {0, 0, 0}, {1, 1, 1}, {0.85f, 0.85f, 0.8f, 1});
  mesh(s, "Box", MeshKind::Box, {0, 1.5f, 0}, {1.5f, 0.4f, 1.5f}, {0.2f, 0.4f, 0.9f, 1});
  const CameraPose cam = lookFrom({0, 3.5f, -6}, {0, 0, 0.5f});
  rig.front->setCameraOverride(cam);
  struct Look {
    float shadeRatio;  // floor under the box over the lit floor
    float scale;
    int casters;
  };
  auto look = [&](int level) {
    rig.rt.setQualityLevel(level);
    Pixels px = rig.frame();
    const glm::ivec2 under = pixelOf(cam, px.width, px.height, {0, 0, -0.3f});
    const glm::ivec2 lit = pixelOf(cam, px.width, px.height, {1.45f, 0, -0.3f});
    return Look{luminance(px.at(under.x, under.y)) / luminance(px.at(lit.x, lit.y)), rig.front->stats().renderScale,
                rig.front->stats().shadowCasters};
  };
  const Look high = look(kQualityHigh);
  save(*rig.front, "quality_high");
  const Look low = look(kQualityLow);
  save(*rig.front, "quality_low");
  const Look unset = look(1);
  EXPECT_LT(high.shadeRatio, 0.75f);
  EXPECT_EQ(high.scale, 1.0f);
  EXPECT_GT(high.casters, 0);
  EXPECT_GT(low.shadeRatio, 0.9f) << "no shadow at Low";
  EXPECT_EQ(low.casters, 0);
  // The renderer's own fixed Low scale: 3/4 a side, or 1/2 on a software one.
  EXPECT_TRUE(low.scale == 0.75f || low.scale == 0.5f) << low.scale;
  EXPECT_NEAR(unset.shadeRatio, high.shadeRatio, 0.02f);
  EXPECT_EQ(unset.scale, 1.0f);
}
