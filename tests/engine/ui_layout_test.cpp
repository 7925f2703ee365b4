// Anchored layout and rich text.
#include <gtest/gtest.h>

#include "engine/runtime/runtime.h"
#include "engine/ui/ui.h"

using namespace engine;

namespace {

// Builds a child whose rectangle follows from its anchors: size is added to the span between aMin
// and aMax, and pos is the offset of the pivot from the anchor point. With equal anchors the span
// is zero and size is the plain width and height.
GameObject& element(Scene& s, GameObject* parent, const std::string& name, glm::vec2 aMin, glm::vec2 aMax,
                    glm::vec2 pivot, glm::vec2 size, glm::vec2 pos) {
  GameObject& o = s.createObject(name, parent);
  auto& rt = o.addComponent<RectTransform>();
  rt.anchorMin = aMin;
  rt.anchorMax = aMax;
  rt.pivot = pivot;
  rt.size = size;
  o.setLocalPosition({pos, 0});
  return o;
}

// Takes corners in screen pixels with y running upwards, and allows 1e-3 for float rounding; what
// names the screen and element in a failure.
void expectRect(const ScreenRect& r, glm::vec2 mn, glm::vec2 mx, const std::string& what) {
  EXPECT_NEAR(r.min.x, mn.x, 1e-3) << what;
  EXPECT_NEAR(r.min.y, mn.y, 1e-3) << what;
  EXPECT_NEAR(r.max.x, mx.x, 1e-3) << what;
  EXPECT_NEAR(r.max.y, mx.y, 1e-3) << what;
}

}  // namespace

TEST(UiLayout, AnchorsPivotsAndNestingAtSeveralScreens) {
  struct Screen {
    int w, h;
    float scale;  // the reference fitted inside the screen
  };
  // The scale is the smaller of w / 1080 and h / 1920. For 1920x1080 that is min(1.78, 0.5625), so
  // height decides and the canvas is wider than the reference.
  for (Screen sc : {Screen{1080, 1920, 1.0f}, Screen{540, 960, 0.5f}, Screen{1920, 1080, 0.5625f}}) {
    RuntimeConfig cfg;
    cfg.screenWidth = sc.w;
    cfg.screenHeight = sc.h;
    Runtime rt(cfg);
    Scene& s = rt.newEmptyScene();
    GameObject& canvas = s.createObject("Canvas");
    canvas.addComponent<Canvas>();
    const float k = sc.scale, W = static_cast<float>(sc.w), H = static_cast<float>(sc.h);
    const std::string at = std::to_string(sc.w) + "x" + std::to_string(sc.h);
    // Every rectangle below is multiplied by k, so a wrong factor ends the test here instead of
    // failing each one.
    ASSERT_FLOAT_EQ(rt.ui().scaleFactor(), k) << at;

    GameObject& mid = element(s, &canvas, "mid", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0});
    GameObject& corner = element(s, &canvas, "corner", {0, 1}, {0, 1}, {0, 1}, {100, 50}, {20, -30});
    // Stretched over the lower half of the canvas; the size of -40 takes 20 off each side. On
    // 1920x1080 that is 11.25 pixels, giving x 11.25 to 1908.75 and y 11.25 to 528.75.
    GameObject& strip = element(s, &canvas, "strip", {0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {-40, -40}, {0, 0});
    GameObject& inner = element(s, &corner, "inner", {1, 0}, {1, 0}, {1, 0}, {10, 10}, {0, 0});
    GameObject& fill = s.createObject("fill", &mid);  // no RectTransform: fills its parent
    GameObject& offset = element(s, &mid, "offset", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 20}, {10, 5});

    expectRect(rt.ui().screenRect(canvas), {0, 0}, {W, H}, at + " canvas");
    const glm::vec2 c(W / 2, H / 2);
    expectRect(rt.ui().screenRect(mid), c - glm::vec2(100, 50) * k, c + glm::vec2(100, 50) * k, at + " mid");
    // Anchor and pivot are both the top left, so the offset of -30 puts the top edge at H - 30k
    // and the height of 50 puts the bottom at H - 80k.
    expectRect(rt.ui().screenRect(corner), {20 * k, H - 80 * k}, {120 * k, H - 30 * k}, at + " corner");
    expectRect(rt.ui().screenRect(strip), {20 * k, 20 * k}, {W - 20 * k, H / 2 - 20 * k}, at + " strip");
    expectRect(rt.ui().screenRect(inner), {110 * k, H - 80 * k}, {120 * k, H - 70 * k}, at + " inner");
    expectRect(rt.ui().screenRect(fill), c - glm::vec2(100, 50) * k, c + glm::vec2(100, 50) * k, at + " fill");
    // The pivot is the element's own lower left corner, so it grows right and up from 10, 5 off
    // the centre to 50, 25.
    expectRect(rt.ui().screenRect(offset), c + glm::vec2(10, 5) * k, c + glm::vec2(50, 25) * k, at + " offset");
  }
}

TEST(UiLayout, ScaleAndRotationTurnAboutThePivotAndCarryToChildren) {
  RuntimeConfig cfg;
  cfg.screenWidth = 1080;
  cfg.screenHeight = 1920;
  Runtime rt(cfg);
  Scene& s = rt.newEmptyScene();
  GameObject& canvas = s.createObject("Canvas");
  canvas.addComponent<Canvas>();
  GameObject& panel = element(s, &canvas, "panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 100}, {0, 0});
  // Pinned by its right middle to the panel's right edge, so unscaled it covers 150 to 200 right
  // of the panel's centre.
  GameObject& tip = element(s, &panel, "tip", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {50, 50}, {0, 0});

  panel.setLocalScale({2, 2, 1});
  // A copy taken at this moment, so it is fetched again after the panel is turned. No frame has to
  // run between a change and the query.
  ScreenRect r = rt.ui().screenRect(panel);
  EXPECT_TRUE(r.contains({540 + 390, 960}));   // outside the unscaled 200 half-width, inside the scaled one
  EXPECT_FALSE(r.contains({540 + 410, 960}));
  EXPECT_TRUE(rt.ui().screenRect(tip).contains({540 + 380, 960}));  // the child's right end moved out with the scale

  // The scale is undone first so that the turn is tested alone; at double size the tip would lie
  // 300 to 400 from the centre and miss the point 180 above it.
  panel.setLocalScale({1, 1, 1});
  panel.setLocalEulerAngles({0, 0, 90});
  r = rt.ui().screenRect(panel);
  EXPECT_TRUE(r.contains({540, 960 + 190}));   // the long side now runs up the screen
  EXPECT_FALSE(r.contains({540 + 190, 960}));
  EXPECT_TRUE(rt.ui().screenRect(tip).contains({540, 960 + 180}));
}

TEST(UiText, RichTextRuns) {
  const Color base{1, 1, 1, 1};
  const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, yellow{1, 1, 0, 1};
  const Color halfRed{1, 0, 0, 128.0f / 255.0f};
  struct Case {
    std::string in;
    std::vector<TextRun> out;
  };
  // A closing tag returns to the enclosing colour, not straight to base, as "r2" shows. Empty
  // input gives no runs at all, and a tag that is not accepted stays in the surrounding run
  // instead of splitting it.
  const std::vector<Case> cases = {
      {"plain", {{"plain", base}}},
      {"", {}},
      {"a<color=#ff0000>b</color>c", {{"a", base}, {"b", red}, {"c", base}}},
      {"Buy new LEVEL for <color=#FFFF00>15000 gold ?</color>", {{"Buy new LEVEL for ", base}, {"15000 gold ?", yellow}}},
      {"<color=#ff000080>x</color>", {{"x", halfRed}}},
      {"<color=#ff0000>r<color=#00ff00>g</color>r2</color>", {{"r", red}, {"g", green}, {"r2", red}}},
      {"<color=\"#00ff00\">q</color>", {{"q", green}}},
      // malformed markup is shown as typed
      {"<color=#ff00>x</color>", {{"<color=#ff00>x</color>", base}}},
      {"<color=#zzzzzz>x</color>", {{"<color=#zzzzzz>x</color>", base}}},
      {"a<color=#ff0000>b", {{"a<color=#ff0000>b", base}}},
      {"a</color>b", {{"a</color>b", base}}},
      {"<b>bold</b> 3 < 4", {{"<b>bold</b> 3 < 4", base}}},
      {"<color=#ff0000>x</color></color>", {{"x", red}, {"</color>", base}}},
  };
  for (const Case& c : cases) {
    const auto runs = parseRichText(c.in, base);
    // The loop indexes both lists by the same i, so differing lengths must stop the test first.
    ASSERT_EQ(runs.size(), c.out.size()) << c.in;
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].text, c.out[i].text) << c.in;
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(runs[i].color[k], c.out[i].color[k], 1e-6) << c.in << " run " << i;
    }
  }
}

TEST(UiText, HexColours) {
  // Six digits leave alpha at 1, eight set it. The comparison is exact, so a channel has to come
  // out as its byte divided by 255: 80 gives 128 / 255.
  EXPECT_EQ(parseHexColor("#ff8000"), Color(1, 128.0f / 255.0f, 0, 1));
  EXPECT_EQ(parseHexColor("#FFFFFF9B"), Color(1, 1, 1, 155.0f / 255.0f));
  // Refused are a missing #, any count of digits other than six or eight tried here (three, seven,
  // none), and letters beyond f.
  for (const char* bad : {"ff8000", "#fff", "#ff80000", "#gg0000", "", "#"}) EXPECT_FALSE(parseHexColor(bad)) << bad;
}
