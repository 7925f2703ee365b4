// The interface over the 3D view: texts, rich-text colours, canvases in
// sorting order, pictures and the widgets' looks, checked by pixel.
#include <gtest/gtest.h>

#include "render/render_support.h"

using namespace engine;
using namespace render_support;

namespace {

// Pixels in [lo, hi) (screen pixels from the bottom-left) that pass `pred`.
template <class Pred>
int countPixels(const Pixels& px, glm::ivec2 lo, glm::ivec2 hi, Pred pred) {
  int n = 0;
  for (int y = std::max(0, lo.y); y < std::min(px.height, hi.y); ++y)
    for (int x = std::max(0, lo.x); x < std::min(px.width, hi.x); ++x) n += pred(px.at(x, y)) ? 1 : 0;
  return n;
}

bool isBackdrop(glm::u8vec4 c) { return c.r < 40 && c.g < 40 && c.b < 40; }

// How two frames of the same size differ: the largest difference of a
// channel, and how many channel values differ by more than 1.
struct Difference {
  int worst = 0, off = 0;
};
Difference compare(const Pixels& a, const Pixels& b) {
  Difference d;
  for (size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); ++i) {
    const int v = std::abs(a.rgba[i] - b.rgba[i]);
    d.worst = std::max(d.worst, v);
    d.off += v > 1 ? 1 : 0;
  }
  return d;
}

// An empty scene with a black full-screen image on a canvas: whatever the
// tests draw shows against it.
struct UiRig : Rig {
  GameObject* canvas;
  explicit UiRig(bool fillInsides = true, bool cacheStill = true) : Rig(540, 960, 4, fillInsides, cacheStill) {
    Scene& s = rt.newEmptyScene();
    canvas = &s.createObject("Canvas");
    canvas->addComponent<Canvas>();
    GameObject& bg = element(s, canvas, "bg", {0, 0}, {1, 1}, {0, 0});
    bg.addComponent<Image>().color = {0, 0, 0, 1};
  }
  GameObject& text(const std::string& name, const std::string& str, glm::vec2 pos, glm::vec2 size, float fontSize = 80) {
    GameObject& o = element(rt.scene(), canvas, name, {0.5f, 0.5f}, {0.5f, 0.5f}, size, pos);
    auto& t = o.addComponent<Text>();
    t.text = str;
    t.fontSize = fontSize;
    return o;
  }
};

}  // namespace

TEST(RenderUi, TextDrawsInsideItsRectAndNowhereElse) {
  REQUIRE_DISPLAY();
  UiRig rig;
  GameObject& t = rig.text("txt", "Hello toys", {0, 0}, {700, 200});
  Pixels px = rig.frame();
  save(*rig.front, "ui_text");
  const ScreenRect r = rig.rt.ui().screenRect(t);
  const glm::ivec2 lo(r.min), hi(r.max);
  const int inside = countPixels(px, lo, hi, [](glm::u8vec4 c) { return c.r > 200 && c.g > 200 && c.b > 200; });
  EXPECT_GT(inside, 300) << "white letters inside the rectangle";
  // Outside the rectangle (with a margin for the outline) the backdrop stays.
  const int margin = 6;
  int outside = 0;
  for (int y = 0; y < px.height; ++y)
    for (int x = 0; x < px.width; ++x) {
      const bool near = x >= lo.x - margin && x < hi.x + margin && y >= lo.y - margin && y < hi.y + margin;
      if (!near && !isBackdrop(px.at(x, y))) ++outside;
    }
  EXPECT_EQ(outside, 0);
}

TEST(RenderUi, RichTextColourRunShowsItsColour) {
  REQUIRE_DISPLAY();
  UiRig rig;
  // Left half plain white, right half a green run.
  rig.text("txt", "WWWW<color=#20ff20>WWWW</color>", {0, 0}, {1000, 200}, 110);
  Pixels px = rig.frame();
  save(*rig.front, "ui_rich");
  const int w = px.width, h = px.height;
  auto green = [](glm::u8vec4 c) { return c.g > 180 && c.r < 100 && c.b < 100; };
  auto white = [](glm::u8vec4 c) { return c.r > 200 && c.g > 200 && c.b > 200; };
  const glm::ivec2 band0(0, h / 2 - 40), band1(w / 2, h / 2 + 40);
  EXPECT_GT(countPixels(px, band0, band1, white), 200);
  EXPECT_EQ(countPixels(px, band0, band1, green), 0);
  EXPECT_GT(countPixels(px, {w / 2, h / 2 - 40}, {w, h / 2 + 40}, green), 200);
}

TEST(RenderUi, HigherSortingOrderCoversLower) {
  REQUIRE_DISPLAY();
  Rig rig;
  Scene& s = rig.rt.newEmptyScene();
  // The red canvas comes first in the scene but has the higher order.
  GameObject& top = s.createObject("Top");
  top.addComponent<Canvas>().sortingOrder = 5;
  element(s, &top, "red", {0.25f, 0.25f}, {0.75f, 0.75f}, {0, 0}).addComponent<Image>().color = {1, 0, 0, 1};
  GameObject& below = s.createObject("Below");
  below.addComponent<Canvas>().sortingOrder = 1;
  element(s, &below, "blue", {0, 0}, {1, 1}, {0, 0}).addComponent<Image>().color = {0, 0, 1, 1};
  Pixels px = rig.frame();
  const glm::u8vec4 mid = px.at(px.width / 2, px.height / 2), edge = px.at(5, 5);
  EXPECT_GT(mid.r, 240);
  EXPECT_LT(mid.b, 20);
  EXPECT_GT(edge.b, 240);
  // Swapping the orders swaps what shows.
  top.component<Canvas>().sortingOrder = 0;
  px = rig.frame();
  EXPECT_GT(px.at(px.width / 2, px.height / 2).b, 240);
}

TEST(RenderUi, EveryPictureDrawsSomething) {
  REQUIRE_DISPLAY();
  UiRig rig;
  // A grey backdrop, so that dark pictures (shadows, dim) show as well.
  rig.canvas->child(0).component<Image>().color = {0.5f, 0.5f, 0.5f, 1};
  std::vector<std::string> names;
  for (auto n : front::iconNames()) names.emplace_back(n);
  for (auto n : front::panelNames()) names.emplace_back(n);
  // A grid of 8 columns of 120 x 120 reference pixels.
  std::vector<GameObject*> cells;
  for (size_t i = 0; i < names.size(); ++i) {
    const glm::vec2 pos(-420 + 120 * static_cast<float>(i % 8), 860 - 130 * static_cast<float>(i / 8));
    GameObject& o = element(rig.rt.scene(), rig.canvas, names[i], {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, pos);
    auto& img = o.addComponent<Image>();
    img.picture = names[i];
    cells.push_back(&o);
  }
  LogCapture log;
  Pixels px = rig.frame();
  save(*rig.front, "ui_pictures");
  for (size_t i = 0; i < names.size(); ++i) {
    const ScreenRect r = rig.rt.ui().screenRect(*cells[i]);
    const int drawn = countPixels(px, glm::ivec2(r.min), glm::ivec2(r.max), [](glm::u8vec4 c) {
      return std::abs(c.r - 128) > 12 || std::abs(c.g - 128) > 12 || std::abs(c.b - 128) > 12;
    });
    EXPECT_GT(drawn, 20) << names[i];
  }
  EXPECT_FALSE(log.containsSubstring("unknown picture"));
}

// The plain fill inside big panels and rectangles is a shortcut, not a
// look of its own: every picture, also tinted, translucent, greyed out,
// shrunk, grown and turned, draws the same with it as without it.
TEST(RenderUi, PlainFilledInsidesLookTheSameAsTheWholeShapes) {
  REQUIRE_DISPLAY();
  std::vector<std::string> names;
  for (auto n : front::panelNames()) names.emplace_back(n);
  auto draw = [&](bool fill, size_t& vertices) {
    UiRig rig(fill);
    rig.canvas->child(0).component<Image>().color = {0.5f, 0.5f, 0.5f, 1};
    Scene& s = rig.rt.scene();
    for (size_t i = 0; i < names.size(); ++i) {
      const glm::vec2 pos(-405 + 270 * static_cast<float>(i % 4), 840 - 210 * static_cast<float>(i / 4));
      GameObject& o = element(s, rig.canvas, names[i], {0.5f, 0.5f}, {0.5f, 0.5f}, {240, 170}, pos);
      auto& img = o.addComponent<Image>();
      img.picture = names[i];
      switch (i % 5) {
        case 1: img.color = {1, 0.8f, 0.6f, 0.65f}; break;
        case 2: o.setLocalScale({0.6f, 0.6f, 1}); o.setLocalEulerAngles({0, 0, 20}); break;
        case 3: o.setLocalScale({1.2f, 0.9f, 1}); break;
        case 4: o.addComponent<Button>().interactable = false; break;
        default: break;
      }
    }
    Pixels px = rig.frame();
    vertices = rig.front->stats().uiVertices;
    return px;
  };
  size_t filledVertices = 0, wholeVertices = 0;
  const Pixels filled = draw(true, filledVertices), whole = draw(false, wholeVertices);
  ASSERT_GT(filledVertices, wholeVertices) << "no inside was filled plainly";
  ASSERT_EQ(filled.rgba.size(), whole.rgba.size());
  const Difference d = compare(filled, whole);
  EXPECT_LE(d.worst, 3);
  EXPECT_LT(d.off, 50);
}

TEST(RenderUi, CachedTextsAndPanelsLookTheSameAsDrawnAnew) {
  REQUIRE_DISPLAY();
  auto draw = [&](bool cache, size_t& vertices) {
    UiRig rig(true, cache);
    rig.canvas->child(0).component<Image>().color = {0.35f, 0.45f, 0.6f, 1};
    Scene& s = rig.rt.scene();
    GameObject& light = element(s, rig.canvas, "light", {0.5f, 0.5f}, {0.5f, 0.5f}, {900, 260}, {0, -560});
    light.addComponent<Image>().picture = "panel";
    GameObject& dark = element(s, rig.canvas, "dark panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {700, 300}, {0, -200});
    dark.addComponent<Image>().picture = "panel_dark";
    GameObject& button = element(s, rig.canvas, "button", {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 140}, {-300, -800});
    button.addComponent<Image>().picture = "button_green";
    button.setLocalEulerAngles({0, 0, -8});
    rig.text("big", "Hello toys", {0, 640}, {900, 200}, 110).component<Text>().outline = true;
    rig.text("rich", "HOLD to <color=#ffd020>drive</color>, <color=#40a0ff>let go</color>", {0, 380}, {1000, 160}, 56);
    rig.text("small", "Best 12,345 - level 7 of 20", {0.3f, 200.6f}, {800, 80}, 30);
    rig.text("on light", "On a light panel", {0, -560}, {900, 200}, 64).component<Text>().color = {0.15f, 0.1f, 0.12f, 1};
    rig.text("faint", "Faint and narrow, wrapped over lines that go on", {0, -200}, {420, 300}, 44).component<Text>().color = {1, 1, 1, 0.5f};
    GameObject& turned = rig.text("turned", "Turned", {0, 0}, {600, 120}, 70);
    turned.setLocalEulerAngles({0, 0, 12});
    Pixels px;
    for (int i = 0; i < 5; ++i) px = rig.frame();
    save(*rig.front, cache ? "ui_cached" : "ui_anew");
    vertices = rig.front->stats().uiVertices;
    return px;
  };
  size_t cachedVertices = 0, anewVertices = 0;
  const Pixels cached = draw(true, cachedVertices), anew = draw(false, anewVertices);
  ASSERT_LT(cachedVertices * 4, anewVertices) << "the texts and panels did not come from the cache";
  ASSERT_EQ(cached.rgba.size(), anew.rgba.size());
  const Difference d = compare(cached, anew);
  // The cache holds each group premultiplied in 8 bits, and the rasteriser
  // samples the glyph fields a hair differently at other coordinates: a few
  // steep edge pixels differ by a little. A group out of place by a pixel,
  // or with the wrong colour, would differ in thousands.
  EXPECT_LE(d.worst, 32);
  EXPECT_LT(d.off, 500);
}

namespace {

float saturation(glm::u8vec4 c) {
  const float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
  return mx > 0 ? (mx - mn) / mx : 0;
}

glm::ivec2 centre(const Runtime& rt, const GameObject& o) {
  const ScreenRect r = const_cast<Runtime&>(rt).ui().screenRect(o);
  return glm::ivec2((r.min + r.max) * 0.5f);
}

}  // namespace

TEST(RenderUi, ButtonsLookPressedAndDisabledAndWidgetsShowTheirState) {
  REQUIRE_DISPLAY();
  UiRig rig;
  Scene& s = rig.rt.scene();
  auto button = [&](const std::string& name, glm::vec2 pos) -> GameObject& {
    GameObject& b = element(s, rig.canvas, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {420, 150}, pos);
    b.addComponent<Image>().picture = "button_green";
    b.addComponent<Button>();
    GameObject& label = element(s, &b, "label", {0, 0}, {1, 1}, {0, 0});
    auto& t = label.addComponent<Text>();
    t.text = "PLAY";
    t.fontSize = 70;
    t.bold = true;
    return b;
  };
  GameObject& normal = button("normal", {-250, 500});
  GameObject& disabled = button("disabled", {250, 500});
  disabled.component<Button>().interactable = false;
  GameObject& pressed = button("pressed", {-250, 250});

  GameObject& on = element(s, rig.canvas, "toggleOn", {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {150, 250});
  on.addComponent<Toggle>().isOn = true;
  GameObject& off = element(s, rig.canvas, "toggleOff", {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {400, 250});
  off.addComponent<Toggle>().isOn = false;
  GameObject& slider = element(s, rig.canvas, "slider", {0.5f, 0.5f}, {0.5f, 0.5f}, {800, 80}, {0, 0});
  slider.addComponent<Slider>().value = 0.25f;

  GameObject& stick = element(s, rig.canvas, "Joystick", {0, 0}, {1, 0.4f}, {0, 0});
  stick.addComponent<Joystick>();
  GameObject& base = element(s, &stick, "Background", {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 300});
  GameObject& handle = element(s, &base, "Handle", {0.5f, 0.5f}, {0.5f, 0.5f}, {120, 120});
  // The handle has its own picture, as in the game; the base takes the default.
  handle.addComponent<Image>().picture = "joystick_handle";

  // Hold the pointer on the "pressed" button and put a finger down low on
  // the left for the joystick.
  const glm::vec2 pressAt = glm::vec2(centre(rig.rt, pressed));
  const glm::vec2 touchAt(rig.rt.screenWidth() * 0.25f, rig.rt.screenHeight() * 0.15f);
  InputEvents ev;
  ev.pointer.push_back({PointerEvent::Type::Down, 0, pressAt, false});
  ev.pointer.push_back({PointerEvent::Type::Down, 7, touchAt, true});
  rig.rt.input().push(ev);
  Pixels px = rig.frame();
  save(*rig.front, "ui_widgets");
  ASSERT_TRUE(pressed.component<Button>().pressed());

  // Sample each button's face just left of its label.
  auto face = [&](const GameObject& b) {
    const ScreenRect r = rig.rt.ui().screenRect(b);
    return px.at(static_cast<int>(r.min.x + (r.max.x - r.min.x) * 0.12f), static_cast<int>(r.min.y + (r.max.y - r.min.y) * 0.55f));
  };
  const glm::u8vec4 n = face(normal), d = face(disabled), p = face(pressed);
  EXPECT_GT(saturation(n), 0.35f);
  EXPECT_LT(saturation(d), saturation(n) * 0.6f) << "a disabled button is greyed out";
  EXPECT_LT(luminance(p), luminance(n)) << "a pressed button is darker";

  // The switches: green track when on, grey when off.
  const glm::u8vec4 onColour = px.at(centre(rig.rt, on).x - 12, centre(rig.rt, on).y);
  const glm::u8vec4 offColour = px.at(centre(rig.rt, off).x + 12, centre(rig.rt, off).y);
  EXPECT_GT(onColour.g, onColour.r + 40);
  EXPECT_LT(saturation(offColour), 0.25f);

  // The slider's fill reaches a quarter of the way, then the track is dark.
  const ScreenRect sr = rig.rt.ui().screenRect(slider);
  const int sy = static_cast<int>((sr.min.y + sr.max.y) * 0.5f);
  const glm::u8vec4 filled = px.at(static_cast<int>(sr.min.x + (sr.max.x - sr.min.x) * 0.12f), sy);
  const glm::u8vec4 empty = px.at(static_cast<int>(sr.min.x + (sr.max.x - sr.min.x) * 0.7f), sy);
  EXPECT_GT(filled.r, 200);
  EXPECT_LT(luminance(empty), 100);

  // The joystick's base and handle are drawn where the finger went down.
  EXPECT_GT(luminance(px.at(static_cast<int>(touchAt.x), static_cast<int>(touchAt.y))), 150) << "the handle under the finger";
  const glm::ivec2 baseAt = centre(rig.rt, base);
  EXPECT_LT(glm::length(glm::vec2(baseAt) - touchAt), 4.0f);

  // Switched off (under the game's panels) the stick is gone from the screen.
  const glm::u8vec4 backdrop = rig.frame().at(static_cast<int>(touchAt.x) + 400, static_cast<int>(touchAt.y));
  stick.component<Joystick>().setEnabled(false);
  px = rig.frame();
  const glm::u8vec4 under = px.at(static_cast<int>(touchAt.x), static_cast<int>(touchAt.y));
  EXPECT_LT(glm::length(glm::vec3(under) - glm::vec3(backdrop)), 12.0f) << "a switched-off stick is not drawn";
}

TEST(RenderUi, APlayingVideoCoversTheViewUntilItEnds) {
  REQUIRE_DISPLAY();
  Rig rig;
  Scene& s = rig.rt.newEmptyScene();
  // The video hides the scene but not the interface over it.
  GameObject& cam = s.createObject("firstCam");
  auto& video = cam.addComponent<VideoPlayer>();
  video.length = 1.0f;
  GameObject& top = s.createObject("Top");
  top.addComponent<Canvas>();
  element(s, &top, "badge", {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200}).addComponent<Image>().color = {1, 0, 0, 1};
  auto purple = [](glm::u8vec4 c) { return c.b > c.g + 40 && c.r > c.g; };  // the intro's evening sky
  Pixels px = rig.frame();
  EXPECT_FALSE(purple(px.at(10, px.height - 10)));
  video.play();
  rig.rt.runFor(0.5);
  px = rig.frame();
  save(*rig.front, "video");
  EXPECT_TRUE(purple(px.at(10, px.height - 10))) << "the intro fills the screen";
  EXPECT_GT(px.at(px.width / 2, px.height / 2).r, 240) << "the interface stays on top";
  rig.rt.runFor(1.0);
  px = rig.frame();
  EXPECT_FALSE(video.isPlaying());
  EXPECT_FALSE(purple(px.at(10, px.height - 10)));
}
