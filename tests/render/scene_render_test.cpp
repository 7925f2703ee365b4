// The 3D view: fixture scenes drawn in a hidden window and checked by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "render/render_support.h"

using namespace engine;
using namespace render_support;

namespace {

const Color kFloorColor{0.85f, 0.85f, 0.8f, 1}, kBlue{0.2f, 0.4f, 0.9f, 1};

// The stage of the shadow fixtures: a sun at `eulerDegrees` over a floor
// plane (10 x 10, times `floorScale`). A shadow distance of 0 keeps the
// light's own.
Scene& sunlitFloor(Rig& rig, glm::vec3 eulerDegrees, float floorScale = 1, float shadowDistance = 0) {
  Scene& s = rig.rt.newEmptyScene();
  GameObject& light = sun(s, eulerDegrees);
  if (shadowDistance > 0) light.getComponent<Light>()->shadowDistance = shadowDistance;
  mesh(s, "Floor", MeshKind::Plane, {0, 0, 0}, {floorScale, 1, floorScale}, kFloorColor);
  return s;
}

}  // namespace

TEST(Render3D, RedBoxInTheMiddleIsRedThere) {
  REQUIRE_DISPLAY();
  Rig rig;
  Scene& s = rig.rt.newEmptyScene();
  sun(s, {50, 30, 0});
  mesh(s, "Box", MeshKind::Box, {0, 0, 0}, {2, 2, 2}, {0.9f, 0.1f, 0.1f, 1});
  rig.front->setCameraOverride(lookFrom({0, 1.5f, -8}, {0, 0, 0}));
  Pixels px = rig.frame();
  save(*rig.front, "red_box");
  const glm::u8vec4 c = px.at(px.width / 2, px.height / 2);
  EXPECT_GT(c.r, 120) << int(c.r) << " " << int(c.g) << " " << int(c.b);
  EXPECT_LT(c.g, c.r / 2);
  EXPECT_LT(c.b, c.r / 2);
  const glm::u8vec4 corner = px.at(5, 5);
  EXPECT_FALSE(corner.r > 120 && corner.g < 60) << "the box should not fill the frame";
}

TEST(Render3D, ShadowOfABoxFallsOnThePlane) {
  REQUIRE_DISPLAY();
  Rig rig;
  // Light straight down: the shadow lies right under the box.
  Scene& s = sunlitFloor(rig, {90, 0, 0});
  mesh(s, "Box", MeshKind::Box, {0, 1.5f, 0}, {1.5f, 0.4f, 1.5f}, kBlue);
  const CameraPose cam = lookFrom({0, 3.5f, -6}, {0, 0, 0.5f});
  rig.front->setCameraOverride(cam);
  Pixels px = rig.frame();
  save(*rig.front, "shadow");
  const float shaded = luminance(px.at(pixelOf(cam, px.width, px.height, {0, 0, -0.3f}).x, pixelOf(cam, px.width, px.height, {0, 0, -0.3f}).y));
  const glm::ivec2 litAt = pixelOf(cam, px.width, px.height, {1.45f, 0, -0.3f});
  const float lit = luminance(px.at(litAt.x, litAt.y));
  EXPECT_LT(shaded, lit * 0.75f) << "shadow " << shaded << " lit floor " << lit;
  // Outside the shadow on both sides the floor is equally lit.
  const glm::ivec2 otherAt = pixelOf(cam, px.width, px.height, {-1.45f, 0, -0.3f});
  EXPECT_NEAR(luminance(px.at(otherAt.x, otherAt.y)), lit, 12);
}

// Low quality: the 3D view at its fixed smaller scale, stretched to the
// frame, and no shadow map.
TEST(Render3D, LowQualityDrawsTheViewSmallerWithoutShadows) {
  REQUIRE_DISPLAY();
  Rig rig;
  Scene& s = sunlitFloor(rig, {90, 0, 0});
  mesh(s, "Box", MeshKind::Box, {0, 1.5f, 0}, {1.5f, 0.4f, 1.5f}, kBlue);
  const CameraPose cam = lookFrom({0, 3.5f, -6}, {0, 0, 0.5f});
  rig.front->setCameraOverride(cam);
  auto shadowAndLit = [&](const Pixels& px) {
    const glm::ivec2 shadeAt = pixelOf(cam, px.width, px.height, {0, 0, -0.3f});
    const glm::ivec2 litAt = pixelOf(cam, px.width, px.height, {1.45f, 0, -0.3f});
    return glm::vec2(luminance(px.at(shadeAt.x, shadeAt.y)), luminance(px.at(litAt.x, litAt.y)));
  };
  const glm::vec2 high = shadowAndLit(rig.frame());
  EXPECT_EQ(rig.front->stats().renderScale, 1);
  EXPECT_LT(high.x, high.y * 0.75f);

  rig.rt.setQualityLevel(4);
  const Pixels px = rig.frame();
  save(*rig.front, "low_quality");
  EXPECT_LE(rig.front->stats().renderScale, 0.75f);
  EXPECT_EQ(px.width, 540) << "the frame stays at the window's size";
  const glm::vec2 low = shadowAndLit(px);
  EXPECT_NEAR(low.x, low.y, 12) << "a shadow at Low";
  const glm::u8vec4 box = px.at(px.width / 2, pixelOf(cam, px.width, px.height, {0, 1.7f, 0}).y);
  EXPECT_GT(box.b, box.r + 60) << "the blue box is drawn, stretched, where it was";
  rig.front->setLowRenderScale(0.6f);
  rig.frame();
  EXPECT_FLOAT_EQ(rig.front->stats().renderScale, 0.6f);
}

// The shadow map keeps only the faces towards the light. A mirrored box
// winds its triangles the other way round, and a plane has one face only:
// a box, a mirrored box, and a plane facing up and one facing down each
// shade the floor under them, and the floor between them stays lit.
TEST(Render3D, MirroredBoxesAndPlanesEitherWayUpCastShadowsLikeABox) {
  REQUIRE_DISPLAY();
  Rig rig;
  Scene& s = sunlitFloor(rig, {90, 0, 0});
  mesh(s, "Box", MeshKind::Box, {-1.5f, 1.5f, 0}, {0.6f, 0.3f, 0.6f}, kBlue);
  mesh(s, "Mirrored", MeshKind::Box, {-0.5f, 1.5f, 0}, {-0.6f, 0.3f, 0.6f}, kBlue);
  mesh(s, "Card", MeshKind::Plane, {0.5f, 1.5f, 0}, {0.06f, 1, 0.06f}, kBlue);
  mesh(s, "Turned card", MeshKind::Plane, {1.5f, 1.5f, 0}, {0.06f, 1, 0.06f}, kBlue).setLocalEulerAngles({0, 0, 180});
  const CameraPose cam = lookFrom({0, 3.5f, -6}, {0, 0, 0.5f});
  rig.front->setCameraOverride(cam);
  Pixels px = rig.frame();
  save(*rig.front, "shadow_casters");
  auto floorAt = [&](float x) {
    const glm::ivec2 at = pixelOf(cam, px.width, px.height, {x, 0, -0.1f});
    return luminance(px.at(at.x, at.y));
  };
  const float lit = floorAt(0);
  for (float x : {-1.0f, 1.0f}) EXPECT_NEAR(floorAt(x), lit, 12) << "between the casters at x = " << x;
  for (float x : {-1.5f, -0.5f, 0.5f, 1.5f}) EXPECT_LT(floorAt(x), lit * 0.75f) << "under x = " << x << ", lit floor " << lit;
}

TEST(Render3D, BeyondTheShadowMapTheFloorIsLit) {
  REQUIRE_DISPLAY();
  Rig rig;
  // Light straight down, and shadows only within 3 of the camera: the map
  // ends at z = -2 (the region snaps to a grid of 2).
  Scene& s = sunlitFloor(rig, {90, 0, 0}, 1.2f, 3);
  // A slab across the map's far edge: its depths reach the map's last rows.
  mesh(s, "Slab", MeshKind::Box, {0, 0.5f, -2}, {0.8f, 0.2f, 1.2f}, kBlue);
  const CameraPose cam = lookFrom({0, 3, -6}, {0, 0, 0});
  rig.front->setCameraOverride(cam);
  Pixels px = rig.frame();
  save(*rig.front, "shadow_map_edge");
  auto floorAt = [&](glm::vec3 p) {
    const glm::ivec2 at = pixelOf(cam, px.width, px.height, p);
    return luminance(px.at(at.x, at.y));
  };
  const float lit = floorAt({1.5f, 0, 1.5f});
  // Inside the map the slab shades the floor under it...
  EXPECT_LT(floorAt({0, 0, -2.45f}), lit * 0.75f);
  // ...and beyond it nothing does, though lookups there land on its edge.
  EXPECT_NEAR(floorAt({0, 0, 1.5f}), lit, 12);
}

// The shadows of meshes that stand still are drawn once and kept. When a
// few of them go, move or come, the kept shadows are mended where those
// were and are: the frame is then the one a fresh start draws, and the
// still meshes are not all drawn again.
TEST(Render3D, KeptShadowsFollowStillMeshesThatGoMoveOrCome) {
  REQUIRE_DISPLAY();
  const CameraPose cam = lookFrom({0, 7, -9}, {0, 0, 0.5f});
  // Six boxes in a row on a floor; `later`: the first gone, the fifth
  // moved back, and a seventh.
  auto build = [&](Rig& rig, bool later) {
    Scene& s = sunlitFloor(rig, {55, 35, 0}, 1.6f);
    std::vector<GameObject*> boxes;
    for (int i = 0; i < 6; ++i)
      boxes.push_back(&mesh(s, "Box " + std::to_string(i), MeshKind::Box, {-3.0f + 1.2f * i, 0.8f, 0}, {0.6f, 1.2f, 0.6f}, kBlue));
    if (later) {
      boxes[0]->setActive(false);
      boxes[4]->setLocalPosition({1.8f, 0.8f, 2.5f});
      mesh(s, "Box 6", MeshKind::Box, {3, 0.8f, -2.5f}, {0.6f, 1.2f, 0.6f}, kBlue);
    }
    rig.front->setCameraOverride(cam);
    return boxes;
  };
  Rig fresh;
  build(fresh, true);
  Pixels expected;
  for (int f = 0; f < 20; ++f) expected = fresh.frame();

  Rig rig;
  std::vector<GameObject*> boxes = build(rig, false);
  for (int f = 0; f < 20; ++f) rig.frame();
  int mended = 0, redrawn = 0;
  Pixels px;
  auto play = [&] {
    for (int f = 0; f < 20; ++f) {
      px = rig.frame();
      mended += rig.front->stats().stillShadowsMended;
      redrawn += rig.front->stats().stillShadowsRedrawn;
    }
  };
  // One goes while nothing moves; then one moves and one comes.
  boxes[0]->setActive(false);
  play();
  boxes[4]->setLocalPosition({1.8f, 0.8f, 2.5f});
  mesh(rig.rt.scene(), "Box 6", MeshKind::Box, {3, 0.8f, -2.5f}, {0.6f, 1.2f, 0.6f}, kBlue);
  play();
  save(*rig.front, "kept_shadows_mended");
  EXPECT_GT(mended, 0);
  EXPECT_EQ(redrawn, 0);
  ASSERT_EQ(px.rgba.size(), expected.rgba.size());
  int worst = 0;
  size_t off = 0;
  for (size_t i = 0; i < px.rgba.size(); ++i) {
    const int d = std::abs(int(px.rgba[i]) - int(expected.rgba[i]));
    off += d > 1;
    worst = std::max(worst, d);
  }
  EXPECT_EQ(off, 0u) << "channel values off by more than 1 (the worst by " << worst << ")";
}

// The shadow region follows the camera on a grid (here of 2, for shadows
// within 3 of the camera), and each new region draws the kept shadows again.
// A camera swaying across a grid line keeps its region, and the shadows.
TEST(Render3D, ACameraSwayingAcrossAGridLineKeepsItsShadows) {
  REQUIRE_DISPLAY();
  Rig rig;
  Scene& s = sunlitFloor(rig, {90, 0, 0}, 2.4f, 3);
  mesh(s, "Box", MeshKind::Box, {0, 1, -4}, {0.8f, 0.3f, 0.8f}, kBlue);
  // The region's far side is the camera's z + 3: the camera at z = -5.1
  // and -4.9 puts it on either side of the grid line at z = -2.
  auto at = [](float z) { return lookFrom({0, 5, z}, {0, 0, -4}); };
  rig.front->setCameraOverride(at(-5.1f));
  for (int f = 0; f < 15; ++f) rig.frame();
  int redrawn = 0;
  Pixels px;
  for (int f = 0; f < 20; ++f) {
    rig.front->setCameraOverride(at(f % 2 ? -5.1f : -4.9f));
    px = rig.frame();
    redrawn += rig.front->stats().stillShadowsRedrawn;
  }
  save(*rig.front, "shadow_camera_sway");
  EXPECT_LE(redrawn, 1);
  // The box still shades the floor under it.
  const CameraPose cam = at(-5.1f);
  const glm::ivec2 under = pixelOf(cam, px.width, px.height, {0.3f, 0, -4}), beside = pixelOf(cam, px.width, px.height, {1.2f, 0, -4});
  EXPECT_LT(luminance(px.at(under.x, under.y)), luminance(px.at(beside.x, beside.y)) * 0.75f);
}

// A software rasteriser compiles a shader at its first draw with it, for a
// tenth of a second. The looks of what a scene holds inactive are drawn with
// at its first frame, so meshes that show up later, opaque or see-through,
// need no new shader in the frame they show in.
TEST(Render3D, MeshesThatShowUpLaterNeedNoNewShaders) {
  REQUIRE_DISPLAY();
  Rig rig;
  Scene& s = sunlitFloor(rig, {50, 30, 0});
  GameObject& later = s.createObject("Later");
  GameObject& chest = mesh(s, "Chest", MeshKind::RoundedBox, {-0.8f, 0.6f, 0}, {1, 1, 1}, {0.9f, 0.2f, 0.2f, 1});
  chest.getComponent<MeshRenderer>()->material.pattern = Pattern::Checker;
  GameObject& bubble = mesh(s, "Bubble", MeshKind::Sphere, {0.8f, 0.6f, 0}, {1, 1, 1}, {0.2f, 0.5f, 0.9f, 0.5f});
  bubble.getComponent<MeshRenderer>()->material.pattern = Pattern::Stripes;
  chest.setParent(&later);
  bubble.setParent(&later);
  later.setActive(false);
  const CameraPose cam = lookFrom({0, 2, -5}, {0, 0.5f, 0});
  rig.front->setCameraOverride(cam);
  const Pixels before = rig.frame();
  EXPECT_GT(rig.front->stats().newShaders, 0);
  later.setActive(true);
  const Pixels after = rig.frame();
  EXPECT_EQ(rig.front->stats().newShaders, 0);
  // They are drawn: where they stand the frame changed.
  for (glm::vec3 p : {glm::vec3(-0.8f, 0.6f, 0), glm::vec3(0.8f, 0.6f, 0)}) {
    const glm::ivec2 at = pixelOf(cam, after.width, after.height, p);
    EXPECT_GT(std::abs(luminance(after.at(at.x, at.y)) - luminance(before.at(at.x, at.y))), 20) << p.x;
  }
}

TEST(Render3D, ToyRoomFixtureDrawsItsMeshesShadowsParticlesAndInterface) {
  REQUIRE_DISPLAY();
  Rig rig;
  rig.rt.loadSceneFile(std::string(TOYLAUNCH_FIXTURE_DIR) + "/render/toy_room.json");
  rig.rt.runFor(1.0);
  Pixels px = rig.frame();
  save(*rig.front, "toy_room");
  const FrameStats& st = rig.front->stats();
  EXPECT_GT(st.meshInstances, 150);
  EXPECT_GT(st.shadowCasters, 150);
  EXPECT_GT(st.particles, 10);
  EXPECT_GT(st.uiVertices, 200u);
  EXPECT_EQ(rig.rt.errorsCaught(), 0);
}

TEST(Render3D, AVisibleWindowSavesTheFrameItShowed) {
  REQUIRE_DISPLAY();
  Runtime rt;
  Front front(rt, visibleWindow());
  Scene& s = rt.newEmptyScene();
  sun(s, {50, 30, 0});
  mesh(s, "Box", MeshKind::Box, {0, 0, 0}, {2, 2, 2}, {0.9f, 0.1f, 0.1f, 1});
  front.setCameraOverride(lookFrom({0, 1.5f, -8}, {0, 0, 0}));
  rt.frame();
  front.render();
  const std::string file = ::testing::TempDir() + "/visible_shot.png";
  ASSERT_TRUE(front.saveScreenshot(file));
  const Pixels px = front.readPixels();
  ASSERT_GT(px.width, 0);
  const glm::u8vec4 c = px.at(px.width / 2, px.height / 2);
  EXPECT_GT(c.r, 120);
  EXPECT_LT(c.g, c.r / 2);
  EXPECT_GT(std::filesystem::file_size(file), 1000u);
}

TEST(Render3D, AQueuedWindowShowsEveryFrameAsDrawnOneFrameLate) {
  REQUIRE_DISPLAY();
  Runtime rt;
  Front front(rt, visibleWindow());
  if (!front.framesQueued()) GTEST_SKIP() << "this renderer swaps its frames";
  Scene& s = rt.newEmptyScene();
  sun(s, {50, 30, 0});
  GameObject& box = mesh(s, "Box", MeshKind::Box, {0, 0, 0}, {2, 2, 2}, {0.9f, 0.1f, 0.1f, 1});
  // Off the middle, so that a frame shown upside down or mirrored differs.
  front.setCameraOverride(lookFrom({1.5f, 2.5f, -8}, {0, 0, 0}));
  const auto centre = [](const Pixels& p) { return p.at(p.width / 2, p.height / 2); };

  rt.frame();
  front.render();
  const Pixels red = front.readPixels();
  ASSERT_GT(red.width, 0);
  EXPECT_GT(centre(red).r, 120);
  box.getComponent<MeshRenderer>()->material.color = Color(0.1f, 0.2f, 0.9f, 1);
  rt.frame();
  front.render();
  // The first frame is in the window now, byte for byte, and the second
  // not yet.
  const Pixels shown = front.shownPixels();
  ASSERT_EQ(shown.width, red.width);
  ASSERT_EQ(shown.height, red.height);
  size_t differ = 0;
  for (size_t i = 0; i < shown.rgba.size(); ++i) differ += shown.rgba[i] != red.rgba[i];
  EXPECT_EQ(differ, 0u);
  front.showLatest();
  const glm::u8vec4 blue = centre(front.shownPixels());
  EXPECT_GT(blue.b, 120) << int(blue.r) << " " << int(blue.g) << " " << int(blue.b);
  EXPECT_LT(blue.r, blue.b / 2);
}

// A view drawn at half size in a queued window is doubled under the
// interface as the frame is read back, not stretched in GL: the player sees
// the same picture as the stretched one, half-covered panel and text and
// all, and a screenshot is the frame shown.
TEST(Render3D, AHalfSizeViewPutUnderTheInterfaceOnReadBackLooksAsStretched) {
  REQUIRE_DISPLAY();
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  sun(s, {50, 30, 0});
  mesh(s, "Box", MeshKind::Box, {0, 0, 0}, {2, 2, 2}, {0.9f, 0.1f, 0.1f, 1});
  mesh(s, "Floor", MeshKind::Box, {0, -1.5f, 0}, {12, 0.2f, 12}, {0.3f, 0.6f, 0.3f, 1});
  GameObject& canvas = s.createObject("Canvas");
  canvas.addComponent<Canvas>();
  element(s, &canvas, "veil", {0, 0}, {1, 0.5f}, {0, 0}).addComponent<Image>().color = {0.1f, 0.2f, 0.9f, 0.5f};
  element(s, &canvas, "bar", {0, 0.9f}, {1, 1}, {0, 0}).addComponent<Image>().color = {1, 1, 1, 1};
  auto& t = element(s, &canvas, "score", {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 120}, {0, 200}).addComponent<Text>();
  t.text = "SCORE 1234";
  t.fontSize = 70;
  const CameraPose pose = lookFrom({1.5f, 2.5f, -8}, {0, 0, 0});
  rt.frame();

  auto draw = [&](bool queued, Pixels& shown) {
    FrontConfig fc = visibleWindow();
    fc.renderScale = 0.5f;
    fc.queueFrames = queued;
    Front front(rt, fc);
    front.setCameraOverride(pose);
    front.render();
    if (queued && !front.framesQueued()) return Pixels{};
    const Pixels px = front.readPixels();
    front.showLatest();
    shown = front.shownPixels();
    return px;
  };
  Pixels shown, unused;
  const Pixels composed = draw(true, shown);
  if (composed.width == 0) GTEST_SKIP() << "this renderer swaps its frames";
  const Pixels stretched = draw(false, unused);
  ASSERT_EQ(composed.width, stretched.width);
  ASSERT_EQ(composed.height, stretched.height);
  ASSERT_EQ(shown.rgba.size(), composed.rgba.size());
  EXPECT_TRUE(shown.rgba == composed.rgba) << "the screenshot is not the frame the window shows";
  // Rounded once more on the way (the interface is kept premultiplied on
  // its own): a level at most, where the interface is see-through.
  int worst = 0;
  for (size_t i = 0; i < composed.rgba.size(); ++i)
    worst = std::max(worst, std::abs(int(composed.rgba[i]) - int(stretched.rgba[i])));
  EXPECT_LE(worst, 2);
  const glm::u8vec4 box = composed.at(composed.width / 2, composed.height / 2);
  EXPECT_GT(box.r, 120) << "the box is not under the interface";
  const glm::u8vec4 bar = composed.at(composed.width / 2, composed.height - 10);
  EXPECT_GT(std::min({bar.r, bar.g, bar.b}), 240) << "the opaque bar does not cover the view";
  const glm::u8vec4 veil = composed.at(20, 20);
  EXPECT_GT(veil.b, veil.g) << "the veil's blue is not over the floor";
}

// A still interface over a composed half-size view is not drawn again into
// a target that already holds it; the frame shown is the same, and the
// first change of the interface shows at once.
TEST(Render3D, AStillInterfaceIsKeptAndAChangedOneShowsAtOnce) {
  REQUIRE_DISPLAY();
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  sun(s, {50, 30, 0});
  mesh(s, "Box", MeshKind::Box, {0, 0, 0}, {2, 2, 2}, {0.9f, 0.1f, 0.1f, 1});
  GameObject& canvas = s.createObject("Canvas");
  canvas.addComponent<Canvas>();
  element(s, &canvas, "bar", {0, 0.9f}, {1, 1}, {0, 0}).addComponent<Image>().color = {1, 1, 1, 1};
  auto& t = element(s, &canvas, "score", {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 120}, {0, 200}).addComponent<Text>();
  t.text = "SCORE 1234";
  t.fontSize = 70;
  const CameraPose pose = lookFrom({1.5f, 2.5f, -8}, {0, 0, 0});
  rt.frame();
  FrontConfig fc = visibleWindow();
  fc.renderScale = 0.5f;
  fc.queueFrames = true;
  Front front(rt, fc);
  front.setCameraOverride(pose);
  auto frame = [&] {
    front.render();
    const Pixels px = front.readPixels();
    front.showLatest();
    return px;
  };
  frame();
  if (!front.framesQueued()) GTEST_SKIP() << "this renderer swaps its frames";
  // A few frames for the painter's own cache of still texts to settle.
  Pixels before, still;
  for (int i = 0; i < 6; ++i) before = frame();
  for (int i = 0; i < 3; ++i) {
    still = frame();
    EXPECT_TRUE(front.stats().interfaceKept) << "the still interface was drawn again, frame " << i;
    EXPECT_TRUE(still.rgba == before.rgba) << "a kept interface is not the one drawn";
  }

  t.text = "SCORE 99999";
  rt.frame();
  const Pixels changed = frame();
  EXPECT_FALSE(front.stats().interfaceKept);
  EXPECT_FALSE(changed.rgba == still.rgba) << "the new score does not show";
  Front fresh(rt, fc);
  fresh.setCameraOverride(pose);
  fresh.render();
  EXPECT_TRUE(fresh.readPixels().rgba == changed.rgba) << "the changed interface is not drawn as new";
  // And the target the frame before last drew into catches up as well.
  const Pixels next = frame();
  EXPECT_FALSE(front.stats().interfaceKept);
  EXPECT_TRUE(next.rgba == changed.rgba);
}

TEST(Render3D, ACameraLookingAlongZSeesPlusXOnTheRightAndPlusYUp) {
  REQUIRE_DISPLAY();
  Rig rig(270, 480);
  Scene& s = rig.rt.newEmptyScene();
  sun(s, {50, 30, 0});
  mesh(s, "Right", MeshKind::Box, {1.2f, 0, 6}, {0.8f, 0.8f, 0.8f}, {0.9f, 0.1f, 0.1f, 1});
  mesh(s, "Up", MeshKind::Box, {0, 2.2f, 6}, {0.8f, 0.8f, 0.8f}, {0.1f, 0.2f, 0.9f, 1});
  CameraPose cam;  // at the origin, turned to look along +z
  cam.position = {0, 0, 0};
  cam.rotation = glm::quat(1, 0, 0, 0);
  rig.front->setCameraOverride(cam);
  const Pixels px = rig.frame();
  auto find = [&](auto pred) {
    glm::vec2 sum(0);
    int n = 0;
    for (int y = 0; y < px.height; ++y)
      for (int x = 0; x < px.width; ++x)
        if (pred(px.at(x, y))) {
          sum += glm::vec2(x, y);
          ++n;
        }
    return n ? sum / static_cast<float>(n) : glm::vec2(-1);
  };
  const glm::vec2 red = find([](glm::u8vec4 c) { return c.r > 120 && c.g < 60 && c.b < 60; });
  const glm::vec2 blue = find([](glm::u8vec4 c) { return c.b > 120 && c.r < 60; });
  EXPECT_GT(red.x, px.width * 0.6f);
  EXPECT_NEAR(red.y, px.height * 0.5f, 10);
  EXPECT_GT(blue.y, px.height * 0.6f);
  EXPECT_NEAR(blue.x, px.width * 0.5f, 10);
}
