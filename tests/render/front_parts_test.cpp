// Parts of the front end that need no display: desktop events as the
// engine's input, text layout, particle simulation, the mesh shapes and the
// icon drawings, and the interface put over a smaller view.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/front/font.h"
#include "engine/front/input_map.h"
#include "engine/front/mesh_gen.h"
#include "engine/front/particle_sim.h"
#include "engine/front/pictures.h"
#include "engine/front/presenter.h"
#include "engine/front/text_layout.h"

using namespace engine;
using namespace engine::front;

TEST(FrontInput, MouseTouchKeysAndPadBecomeEngineInput) {
  InputMapper map;
  map.setSizes({540, 960}, {1080, 1920});  // HiDPI: two pixels per point
  InputEvents ev;
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 100;
  e.button.y = 60;
  EXPECT_TRUE(map.translate(e, ev));
  e.button.which = SDL_TOUCH_MOUSEID;  // SDL's copy of a touch: ignored, the touch comes on its own
  EXPECT_FALSE(map.translate(e, ev));
  e = {};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_RIGHT;
  EXPECT_FALSE(map.translate(e, ev));
  // Several moves in a frame: the last one counts.
  for (int x : {110, 120, 130}) {
    e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = 60;
    map.translate(e, ev);
  }
  e = {};
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 12345;
  e.tfinger.x = 0.25f;
  e.tfinger.y = 0.75f;
  map.translate(e, ev);
  ASSERT_EQ(ev.pointer.size(), 3u);
  EXPECT_EQ(ev.pointer[0].type, PointerEvent::Type::Down);
  EXPECT_EQ(ev.pointer[0].id, 0);
  EXPECT_EQ(ev.pointer[0].position, glm::vec2(200, 1920 - 120)) << "drawable pixels from the bottom-left";
  EXPECT_EQ(ev.pointer[1].type, PointerEvent::Type::Move);
  EXPECT_EQ(ev.pointer[1].position.x, 260);
  EXPECT_TRUE(ev.pointer[2].touch);
  EXPECT_GT(ev.pointer[2].id, 0);
  EXPECT_EQ(ev.pointer[2].position, glm::vec2(270, 480));

  // Keys by name, no repeats.
  e = {};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_SPACE;
  map.translate(e, ev);
  e.key.repeat = 1;
  map.translate(e, ev);
  e = {};
  e.type = SDL_KEYUP;
  e.key.keysym.sym = SDLK_LEFT;
  map.translate(e, ev);
  ASSERT_EQ(ev.keysDown.size(), 1u);
  EXPECT_EQ(ev.keysDown[0], Key::Space);
  ASSERT_EQ(ev.keysUp.size(), 1u);
  EXPECT_EQ(ev.keysUp[0], Key::Left);
  EXPECT_EQ(keyFromSdl(SDLK_f), Key::F);
  EXPECT_EQ(keyFromSdl(SDLK_7), Key::Num7);
  EXPECT_EQ(keyFromSdl(SDLK_F11), Key::F11);

  // The pad: left stick with a dead zone and y up, A as the finger.
  InputEvents pad;
  e = {};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
  e.caxis.value = 3000;  // inside the dead zone
  map.translate(e, pad);
  EXPECT_FALSE(pad.stick.has_value()) << "no change from rest";
  e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
  e.caxis.value = -32767;  // pushed up
  map.translate(e, pad);
  ASSERT_TRUE(pad.stick.has_value());
  EXPECT_NEAR(pad.stick->y, 1.0f, 0.02f);
  EXPECT_NEAR(pad.stick->x, 0.0f, 0.1f);
  e = {};
  e.type = SDL_CONTROLLERBUTTONDOWN;
  e.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  map.translate(e, pad);
  ASSERT_TRUE(pad.stickTouch.has_value());
  EXPECT_TRUE(*pad.stickTouch);
  // The d-pad steers too, and wins while held.
  e.cbutton.button = SDL_CONTROLLER_BUTTON_DPAD_LEFT;
  map.translate(e, pad);
  EXPECT_EQ(*pad.stick, glm::vec2(-1, 0));
  // A, the d-pad's sides, B and Start are also the keys that press the
  // menus' shown buttons; Start is the game's pause key too.
  e.cbutton.button = SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
  map.translate(e, pad);
  e.cbutton.button = SDL_CONTROLLER_BUTTON_B;
  map.translate(e, pad);
  e.cbutton.button = SDL_CONTROLLER_BUTTON_START;
  map.translate(e, pad);
  EXPECT_EQ(pad.keysDown, (std::vector<Key>{Key::PadA, Key::PadLeft, Key::PadRight, Key::Escape, Key::Enter,
                                               Key::PadStart}));
}

TEST(FrontText, WrapsWordsAndJapaneseAndAlignsInTheRect) {
  FontAtlas font;
  ASSERT_TRUE(font.ok());
  TextStyle st;
  st.sizePx = 40;
  st.align = TextAlign::TopLeft;
  const glm::vec2 rect(300, 400);
  const TextBlock one = layoutText(font, {{"Throw the hero", Color(1)}}, st, {1000, 400});
  EXPECT_EQ(one.lines, 1);
  const TextBlock wrapped = layoutText(font, {{"Throw the hero at the wall of shelves", Color(1)}}, st, rect);
  EXPECT_GE(wrapped.lines, 3);
  // Glyph quads reach past the ink by the distance field's padding.
  const float pad = FontAtlas::kPadding / FontAtlas::kBaseEm * st.sizePx + 1;
  for (const PlacedGlyph& g : wrapped.glyphs) {
    EXPECT_GE(g.min.x, -pad);
    EXPECT_LE(g.max.x, rect.x + pad) << "wrapped lines stay inside the width";
    EXPECT_LE(g.max.y, rect.y + pad) << "top-aligned text starts at the top";
  }
  st.wrap = false;
  EXPECT_EQ(layoutText(font, {{"Throw the hero at the wall of shelves", Color(1)}}, st, rect).lines, 1);
  EXPECT_EQ(layoutText(font, {{"one\ntwo\nthree", Color(1)}}, st, rect).lines, 3);

  // Japanese comes from the second face and wraps between any two characters.
  st.wrap = true;
  const Glyph& a = font.glyph(0x3042, false);  // あ
  EXPECT_TRUE(a.visible);
  EXPECT_EQ(a.face, 2);
  const TextBlock jp = layoutText(font, {{"ヒーローを棚の壁に投げよう！ゲームを始めよう", Color(1)}}, st, {200, 400});
  EXPECT_GE(jp.lines, 3);
  for (const PlacedGlyph& g : jp.glyphs) EXPECT_LE(g.max.x, 200 + pad);

  // Centred and right-aligned text sit where they should.
  st.align = TextAlign::Center;
  const TextBlock c = layoutText(font, {{"II", Color(1)}}, st, {400, 400});
  ASSERT_FALSE(c.glyphs.empty());
  const float mid = (c.glyphs.front().min.x + c.glyphs.back().max.x) * 0.5f;
  EXPECT_NEAR(mid, 200, 6);
  EXPECT_NEAR((c.glyphs.front().min.y + c.glyphs.front().max.y) * 0.5f, 200, 14);
  st.align = TextAlign::BottomRight;
  const TextBlock r = layoutText(font, {{"II", Color(1)}}, st, {400, 400});
  EXPECT_NEAR(r.glyphs.back().max.x, 400, pad + 4);
  EXPECT_LT(r.glyphs.back().min.y, 20);

  // Runs keep their colours; broken UTF-8 becomes a replacement mark.
  const TextBlock runs = layoutText(font, {{"A", Color(1, 0, 0, 1)}, {"B", Color(0, 1, 0, 1)}}, st, {400, 400});
  ASSERT_EQ(runs.glyphs.size(), 2u);
  EXPECT_EQ(runs.glyphs[0].color, Color(1, 0, 0, 1));
  EXPECT_EQ(runs.glyphs[1].color, Color(0, 1, 0, 1));
  EXPECT_EQ(decodeUtf8("a\xff" "b"), (std::vector<uint32_t>{'a', 0xfffd, 'b'}));
}

TEST(FrontParticles, BurstsTrailsAndClearing) {
  EmitterState e;
  e.look = ParticleLook::Burst;
  e.burstCount = 25;
  e.lifetime = 0.5f;
  e.emitting = true;
  e.playSerial = 1;
  ParticleSim sim;
  sim.step(e, 0.0, 0.016);
  EXPECT_EQ(sim.alive(), 25u) << "a burst at play";
  for (int i = 1; i <= 10; ++i) sim.step(e, i * 0.016, 0.016);
  EXPECT_EQ(sim.alive(), 25u) << "no second burst without a loop";
  std::vector<Billboard> out;
  sim.collect(e, out);
  EXPECT_EQ(out.size(), 25u);
  for (int i = 11; i <= 40; ++i) sim.step(e, i * 0.016, 0.016);
  EXPECT_EQ(sim.alive(), 0u) << "gone after their lifetime";

  // A new play starts afresh; a trail streams while emitting.
  e.look = ParticleLook::Trail;
  e.playSerial = 2;
  e.rate = 0;
  e.burstCount = 20;
  for (int i = 0; i < 30; ++i) sim.step(e, 1.0 + i * 0.016, 0.016);
  EXPECT_GT(sim.alive(), 10u);
  e.emitting = false;
  for (int i = 30; i < 80; ++i) sim.step(e, 1.0 + i * 0.016, 0.016);
  EXPECT_EQ(sim.alive(), 0u) << "stopped: the live ones fade out";
  // Speed lines are streaks.
  e.look = ParticleLook::SpeedLines;
  e.emitting = true;
  e.playSerial = 3;
  for (int i = 0; i < 10; ++i) sim.step(e, 3.0 + i * 0.016, 0.016);
  out.clear();
  sim.collect(e, out);
  ASSERT_FALSE(out.empty());
  EXPECT_GT(out[0].stretch, 0.0f);
  sim.clear();
  EXPECT_EQ(sim.alive(), 0u);
}

TEST(FrontMeshes, PrimitivesHaveTheirSizesAndFaceOutwards) {
  struct Case {
    MeshKind kind;
    glm::vec3 half;  // half extents of the unit primitive
  };
  const Case cases[] = {{MeshKind::Box, {0.5f, 0.5f, 0.5f}},      {MeshKind::Sphere, {0.5f, 0.5f, 0.5f}},
                        {MeshKind::Capsule, {0.5f, 1.0f, 0.5f}},  {MeshKind::Cylinder, {0.5f, 1.0f, 0.5f}},
                        {MeshKind::Cone, {0.5f, 0.5f, 0.5f}},     {MeshKind::Plane, {5, 0, 5}},
                        {MeshKind::Torus, {0.5f, 0.15f, 0.5f}}};
  for (const Case& c : cases)
    for (int detail = 0; detail < kMeshDetails; ++detail) {
      const MeshData m = makeMesh(c.kind, detail);
      glm::vec3 lo(1e9f), hi(-1e9f);
      for (const MeshVertex& v : m.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
      }
      // Coarser meshes are polygons inside the round shape.
      const float tol = detail == 0 ? 0.02f : 0.08f;
      EXPECT_NEAR(hi.x, c.half.x, tol) << int(c.kind) << "/" << detail;
      EXPECT_NEAR(hi.y, c.half.y, tol) << int(c.kind) << "/" << detail;
      EXPECT_NEAR(lo.z, -c.half.z, tol) << int(c.kind) << "/" << detail;
      // Every triangle turns its front the way its normals point.
      for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const glm::vec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
                        d = m.vertices[m.indices[t + 2]].position;
        const glm::vec3 n = m.vertices[m.indices[t]].normal;
        EXPECT_GE(glm::dot(glm::cross(b - a, d - a), n), -1e-5f);
      }
    }
  // A rounded box keeps round corners of the asked radius at any size.
  const MeshData rb = makeMesh(MeshKind::RoundedBox, 0);
  const glm::vec3 size(4, 1, 2);
  glm::vec3 hi(-1e9f);
  for (const MeshVertex& v : rb.vertices) hi = glm::max(hi, roundedBoxPoint(v, size, 0.2f));
  EXPECT_NEAR(hi.x, 2.0f, 1e-4f);
  EXPECT_NEAR(hi.y, 0.5f, 1e-4f);
  EXPECT_NEAR(hi.z, 1.0f, 1e-4f);
}

// Icons skip the blocks wholly in or out of a shape and the parts of a union
// too far to matter. That is only sound while every shape's distance grows
// no faster than the bound the skipping assumes, so every icon must come out
// exactly as drawn pixel by pixel, part by part: at the atlas's size, and at
// one whose blocks do not divide it.
TEST(FrontPictures, IconsDrawnBySkippingAreExactlyTheIconsDrawnPixelByPixel) {
  for (int size : {256, 90})
    for (auto name : iconNames()) {
      const std::vector<uint8_t> quick = drawIcon(name, size), plain = drawIcon(name, size, true);
      ASSERT_EQ(quick.size(), static_cast<size_t>(size) * size * 4) << name;
      size_t differ = 0;
      for (size_t i = 0; i < quick.size(); ++i) differ += quick[i] != plain[i];
      EXPECT_EQ(differ, 0u) << name << " at " << size << " pixels";
    }
}

// The interface over a view drawn smaller, as the queued window's reading
// thread puts them together: each window pixel takes the view pixel under
// its centre (GL's nearest filter), and the interface's premultiplied
// colour goes over it as GL's blending would, to the nearest level. Sizes
// where the view is exactly half as wide (the doubled rows) and where it is
// not (each pixel looked up, rows not a whole number of steps), upright
// and turned over for the window, in either byte order.
TEST(FrontCompose, TheInterfaceGoesOverTheViewStretchedByTheNearestPixel) {
  struct Case {
    int w, h, vw, vh;
  };
  for (const Case c : {Case{16, 8, 8, 4}, Case{1080, 6, 540, 3}, Case{7, 5, 3, 2}, Case{6, 4, 5, 4}})
    for (const bool flip : {false, true})
      for (const bool bgr : {false, true}) {
        std::vector<uint8_t> ui(static_cast<size_t>(c.w) * c.h * 4), view(static_cast<size_t>(c.vw) * c.vh * 4);
        uint32_t seed = 12345;
        auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
        for (size_t i = 0; i < view.size(); ++i) view[i] = static_cast<uint8_t>(next() >> 24);
        // Transparent, opaque, see-through and additive (light with no
        // cover, which saturates) interface pixels in turn.
        for (size_t p = 0; p < ui.size() / 4; ++p) {
          const uint32_t kind = (next() >> 28) & 3, a = kind == 0 ? 0 : kind == 1 ? 255 : kind == 2 ? next() >> 24 : 0;
          for (int k = 0; k < 3; ++k)
            ui[p * 4 + k] = kind == 0 ? 0 : kind == 3 ? static_cast<uint8_t>(next() >> 24) : static_cast<uint8_t>((next() >> 24) * a / 255);
          ui[p * 4 + 3] = static_cast<uint8_t>(a);
        }
        std::vector<uint8_t> out(ui.size());
        composeOverView(ui.data(), c.w, c.h, view.data(), c.vw, c.vh, out.data(), flip, bgr);
        int worst = 0;
        for (int y = 0; y < c.h; ++y)
          for (int x = 0; x < c.w; ++x) {
            const int vx = static_cast<int>((x + 0.5) * c.vw / c.w), vy = static_cast<int>((y + 0.5) * c.vh / c.h);
            const uint8_t* u = &ui[(static_cast<size_t>(y) * c.w + x) * 4];
            const uint8_t* v = &view[(static_cast<size_t>(vy) * c.vw + vx) * 4];
            const uint8_t* o = &out[(static_cast<size_t>(flip ? c.h - 1 - y : y) * c.w + x) * 4];
            for (int k = 0; k < 3; ++k) {
              const double want = std::min(255.0, u[k] + v[k] * (255 - u[3]) / 255.0);
              worst = std::max(worst, static_cast<int>(std::abs(o[bgr ? 2 - k : k] - want) + 0.5));
            }
            ASSERT_EQ(o[3], 255) << "an opaque frame";
          }
        EXPECT_LE(worst, 1) << c.w << "x" << c.h << " over " << c.vw << "x" << c.vh << (flip ? " flipped" : "")
                            << (bgr ? " BGR" : "");
      }
}
