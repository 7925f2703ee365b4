// Hit-testing, pointer routing to buttons, toggles, sliders and the joystick.
#include <gtest/gtest.h>

#include "engine/runtime/runtime.h"
#include "engine/scene/registry.h"
#include "engine/ui/ui.h"

using namespace engine;

namespace {

using PE = PointerEvent;

struct Ui {
  Runtime rt;
  Scene& s;
  explicit Ui(int w = 1080, int h = 1920) : rt(config(w, h)), s(rt.newEmptyScene()) {}
  static RuntimeConfig config(int w, int h) {
    RuntimeConfig c;
    c.screenWidth = w;
    c.screenHeight = h;
    return c;
  }
  GameObject& canvas(const std::string& name, int order) {
    GameObject& o = s.createObject(name);
    o.addComponent<Canvas>().sortingOrder = order;
    return o;
  }
  // A centred box of the given size (reference pixels) at an offset from the parent's centre.
  GameObject& box(GameObject& parent, const std::string& name, glm::vec2 size, glm::vec2 pos = {0, 0}) {
    GameObject& o = s.createObject(name, &parent);
    o.addComponent<RectTransform>().size = size;
    o.setLocalPosition({pos, 0});
    return o;
  }
  void tap(glm::vec2 p, int id = 0) {
    rt.ui().routePointer({PE{PE::Type::Down, id, p}, PE{PE::Type::Up, id, p}});
  }
  std::string pickName(glm::vec2 p) {
    GameObject* o = rt.ui().pick(p);
    return o ? o->name() : "";
  }
};

const glm::vec2 kCentre{540, 960};

// A component with bindable operations, as a game component would have.
struct uiProbe : Behaviour<uiProbe> {
  int hits = 0, total = 0;
  bool flag = false;
  float level = -1;
  void hit() { ++hits; }
  void add(int n) { total += n; }
  void setFlag(bool b) { flag = b; }
  void setLevel(float v) { level = v; }
};

void registerProbe() {
  static bool done = false;
  if (done) return;
  done = true;
  registry()
      .add<uiProbe>("uiProbe")
      .op("hit", &uiProbe::hit)
      .op("add", &uiProbe::add)
      .op("setFlag", &uiProbe::setFlag)
      .op("setLevel", &uiProbe::setLevel);
}

}  // namespace

TEST(UiPick, TopmostTargetByCanvasOrderSiblingsAndBlockers) {
  Ui ui;
  GameObject& low = ui.canvas("Low", 0);
  GameObject& high = ui.canvas("High", 5);
  GameObject& tie = ui.canvas("Tie", 0);  // same order as Low, later in the scene: above it

  GameObject& btn = ui.box(low, "btnPlay", {400, 400});
  btn.addComponent<Image>();
  btn.addComponent<Button>();
  GameObject& label = ui.box(btn, "txtPlay", {400, 400});
  label.addComponent<Text>().text = "PLAY";  // not a raycast target: the button still takes it

  GameObject& later = ui.box(low, "imgBadge", {100, 100}, {150, 150});  // later sibling, drawn over the button
  later.addComponent<Image>();
  GameObject& off = ui.box(low, "imgOff", {100, 100}, {-150, 150});
  off.addComponent<Image>().setEnabled(false);
  GameObject& noRay = ui.box(low, "imgNoRay", {100, 100}, {-150, -150});
  noRay.addComponent<Image>().raycastTarget = false;

  GameObject& tieImg = ui.box(tie, "imgTie", {100, 100}, {150, -150});
  tieImg.addComponent<Image>();
  GameObject& top = ui.box(high, "pnlTop", {100, 100}, {0, 0});
  top.addComponent<Image>();

  EXPECT_EQ(ui.pickName(kCentre + glm::vec2(100, 0)), "btnPlay");
  EXPECT_EQ(ui.pickName(kCentre + glm::vec2(150, 150)), "imgBadge");
  EXPECT_EQ(ui.pickName(kCentre + glm::vec2(-150, 150)), "btnPlay");   // disabled image takes nothing
  EXPECT_EQ(ui.pickName(kCentre + glm::vec2(-150, -150)), "btnPlay");  // raycastTarget off
  EXPECT_EQ(ui.pickName(kCentre + glm::vec2(150, -150)), "imgTie");    // tie in order: later canvas on top
  EXPECT_EQ(ui.pickName(kCentre), "pnlTop");                           // higher sorting order on top
  EXPECT_EQ(ui.pickName({10, 10}), "");

  top.setActive(false);
  EXPECT_EQ(ui.pickName(kCentre), "btnPlay");
  high.getComponent<Canvas>()->sortingOrder = -1;  // as the pause does to the joystick canvas
  top.setActive(true);
  EXPECT_EQ(ui.pickName(kCentre), "btnPlay");
  low.getComponent<Canvas>()->setEnabled(false);
  EXPECT_EQ(ui.pickName(kCentre), "pnlTop");
  EXPECT_FALSE(ui.rt.ui().visible(btn));
  EXPECT_TRUE(ui.rt.ui().visible(top));
  EXPECT_EQ(ui.rt.ui().canvasesInOrder().size(), 2u);
}

TEST(UiButton, ClickOnReleaseOverTheSameInteractableButton) {
  registerProbe();
  Ui ui;
  GameObject& canvas = ui.canvas("Canvas", 0);
  auto& probe = ui.s.createObject("GameManager").addComponent<uiProbe>();
  GameObject& go = ui.box(canvas, "btnPause", {200, 100});
  go.addComponent<Image>();
  auto& button = go.addComponent<Button>();
  button.onClick.bindings.push_back({Ref<Component>(&probe), "hit", nullptr});
  button.onClick.bindings.push_back({Ref<Component>(&probe), "add", 7});
  int heard = 0;
  button.onClick.addListener([&] { ++heard; });

  GameObject& under = ui.box(canvas, "btnUnder", {200, 100}, {0, 300});
  under.addComponent<Image>();
  int underClicks = 0;
  under.addComponent<Button>().onClick.addListener([&] { ++underClicks; });
  ui.box(canvas, "pnlCover", {300, 200}, {0, 300}).addComponent<Image>();  // drawn over btnUnder

  // Press: pressed look while held, no click yet.
  ui.rt.ui().routePointer({PE{PE::Type::Down, 0, kCentre}});
  EXPECT_TRUE(button.pressed());
  EXPECT_EQ(heard, 0);
  ui.rt.ui().routePointer({PE{PE::Type::Move, 0, kCentre + glm::vec2(400, 0)}});
  EXPECT_FALSE(button.pressed());  // dragged off
  ui.rt.ui().routePointer({PE{PE::Type::Move, 0, kCentre + glm::vec2(10, 0)}, PE{PE::Type::Up, 0, kCentre}});
  EXPECT_FALSE(button.pressed());
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(probe.hits, 1);
  EXPECT_EQ(probe.total, 7);

  // Released elsewhere: no click.
  ui.rt.ui().routePointer({PE{PE::Type::Down, 0, kCentre}, PE{PE::Type::Up, 0, {10, 10}}});
  EXPECT_EQ(heard, 1);

  // Not interactable: nothing.
  button.interactable = false;
  ui.tap(kCentre);
  EXPECT_EQ(heard, 1);
  button.interactable = true;

  // A panel drawn over a button takes the press.
  ui.tap(kCentre + glm::vec2(0, 300));
  EXPECT_EQ(underClicks, 0);

  // Disabled or inactive: nothing; back on: clicks again, also through rt.frame().
  button.setEnabled(false);
  ui.tap(kCentre);
  go.setActive(false);
  button.setEnabled(true);
  ui.tap(kCentre);
  EXPECT_EQ(heard, 1);
  go.setActive(true);
  ui.tap(kCentre);
  ui.rt.frame();
  EXPECT_EQ(heard, 2);
  EXPECT_EQ(probe.hits, 2);

  // A binding whose target was destroyed is skipped; the rest still run.
  ui.s.destroy(probe.gameObject());
  ui.rt.frame();
  ui.tap(kCentre);
  EXPECT_EQ(heard, 3);
  EXPECT_EQ(ui.rt.errorsCaught(), 0);
}

TEST(UiButton, TwoFingersEachKeepTheirOwnControl) {
  Ui ui;
  GameObject& canvas = ui.canvas("Canvas", 0);
  int left = 0, right = 0;
  GameObject& a = ui.box(canvas, "btnLeft", {200, 200}, {-300, 0});
  a.addComponent<Image>();
  a.addComponent<Button>().onClick.addListener([&] { ++left; });
  GameObject& b = ui.box(canvas, "btnRight", {200, 200}, {300, 0});
  b.addComponent<Image>();
  b.addComponent<Button>().onClick.addListener([&] { ++right; });
  const glm::vec2 pl = kCentre + glm::vec2(-300, 0), pr = kCentre + glm::vec2(300, 0);
  ui.rt.ui().routePointer({PE{PE::Type::Down, 1, pl, true}, PE{PE::Type::Down, 2, pr, true}});
  ui.rt.ui().routePointer({PE{PE::Type::Up, 2, pl, true}});  // finger 2 lifted over the other button
  ui.rt.ui().routePointer({PE{PE::Type::Up, 1, pl, true}});
  EXPECT_EQ(left, 1);
  EXPECT_EQ(right, 0);
}

TEST(UiToggleSlider, ClickFlipsTheToggleAndDragSetsTheSlider) {
  registerProbe();
  Ui ui;
  GameObject& canvas = ui.canvas("Canvas", 0);
  auto& probe = ui.s.createObject("Prefs").addComponent<uiProbe>();

  GameObject& tg = ui.box(canvas, "tglMute", {100, 100}, {0, 400});
  tg.addComponent<Image>();
  auto& toggle = tg.addComponent<Toggle>();
  toggle.onValueChanged.bindings.push_back({Ref<Component>(&probe), "setFlag", nullptr});
  std::vector<bool> heard;
  toggle.onValueChanged.addListener([&](bool on) { heard.push_back(on); });

  ui.tap(kCentre + glm::vec2(0, 400));
  EXPECT_TRUE(toggle.isOn);
  EXPECT_TRUE(probe.flag);
  ui.tap(kCentre + glm::vec2(0, 400));
  EXPECT_FALSE(toggle.isOn);
  toggle.setIsOnWithoutNotify(true);
  toggle.setIsOn(true);  // no change, no call
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));

  GameObject& sl = ui.box(canvas, "sldVolume", {400, 50}, {0, 0});
  sl.addComponent<Image>();
  auto& slider = sl.addComponent<Slider>();
  slider.minValue = 0;
  slider.maxValue = 10;
  slider.onValueChanged.bindings.push_back({Ref<Component>(&probe), "setLevel", nullptr});
  ui.rt.ui().routePointer({PE{PE::Type::Down, 0, kCentre + glm::vec2(-100, 0)}});
  EXPECT_NEAR(slider.value, 2.5f, 1e-4);
  ui.rt.ui().routePointer({PE{PE::Type::Move, 0, kCentre + glm::vec2(900, 300)}});  // dragging past the end clamps
  EXPECT_NEAR(slider.value, 10.0f, 1e-4);
  ui.rt.ui().routePointer({PE{PE::Type::Up, 0, kCentre + glm::vec2(900, 300)}});
  ui.rt.ui().routePointer({PE{PE::Type::Move, 0, kCentre}});  // not held any more
  EXPECT_NEAR(slider.value, 10.0f, 1e-4);
  EXPECT_NEAR(probe.level, 10.0f, 1e-4);
  slider.setValue(-3);
  EXPECT_EQ(slider.value, 0.0f);
}

TEST(UiJoystick, DynamicAndStaticPlacementAxesTouchAndBlocking) {
  Ui ui;
  GameObject& jc = ui.canvas("JoystickCanvas", 1);
  GameObject& area = ui.s.createObject("Joystick", &jc);  // no RectTransform: the whole screen
  auto& stick = area.addComponent<Joystick>();
  GameObject& base = ui.box(area, "Background", {300, 300}, {0, -600});
  base.addComponent<Image>();
  GameObject& handle = ui.box(base, "Handle", {120, 120});
  handle.addComponent<Image>();

  // Dynamic: the base jumps under the finger, the drag sets the axes.
  const glm::vec2 down{300, 500};
  ui.rt.ui().routePointer({PE{PE::Type::Down, 3, down, true}});
  EXPECT_TRUE(stick.touched());
  EXPECT_NEAR(ui.rt.ui().screenRect(base).pivot.x, 300, 1e-3);
  EXPECT_NEAR(ui.rt.ui().screenRect(base).pivot.y, 500, 1e-3);
  EXPECT_EQ(stick.direction(), glm::vec2(0));
  ui.rt.ui().routePointer({PE{PE::Type::Move, 3, down + glm::vec2(75, 0), true}});
  EXPECT_NEAR(stick.horizontal(), 0.5f, 1e-4);  // half the base radius
  EXPECT_NEAR(handle.localPosition().x, 75, 1e-3);
  ui.rt.ui().routePointer({PE{PE::Type::Move, 3, down + glm::vec2(0, -900), true}});
  EXPECT_NEAR(stick.vertical(), -1.0f, 1e-4);  // clamped to the unit circle
  ui.rt.ui().routePointer({PE{PE::Type::Up, 3, down, true}});
  EXPECT_FALSE(stick.touched());
  EXPECT_EQ(stick.direction(), glm::vec2(0));
  EXPECT_EQ(handle.localPosition(), glm::vec3(0));

  // Static: the base stays; a press away from it reads as a push in that direction.
  stick.setStatic(true);
  const glm::vec2 basePivot = ui.rt.ui().screenRect(base).pivot;
  ui.rt.ui().routePointer({PE{PE::Type::Down, 0, basePivot + glm::vec2(-150, 0)}});
  EXPECT_NEAR(ui.rt.ui().screenRect(base).pivot.x, basePivot.x, 1e-3);
  EXPECT_NEAR(stick.horizontal(), -1.0f, 1e-4);
  ui.rt.ui().routePointer({PE{PE::Type::Up, 0, basePivot}});

  // A panel on a higher canvas takes the pointer where it lies; elsewhere the stick still works.
  GameObject& pc = ui.canvas("PauseCanvas", 2);
  ui.box(pc, "pnlPause", {400, 400}).addComponent<Image>();
  ui.tap(kCentre);
  EXPECT_FALSE(stick.touched());
  ui.rt.ui().routePointer({PE{PE::Type::Down, 0, {100, 100}}});
  EXPECT_TRUE(stick.touched());

  // Disabling lets go at once.
  stick.setEnabled(false);
  EXPECT_FALSE(stick.touched());
  ui.rt.ui().routePointer({PE{PE::Type::Move, 0, {200, 100}}});
  EXPECT_EQ(stick.direction(), glm::vec2(0));
}

TEST(UiJoystick, KeyboardStickMovesItAndTheVirtualFingerHoldsIt) {
  Ui ui;
  GameObject& jc = ui.canvas("JoystickCanvas", 1);
  GameObject& area = ui.s.createObject("Joystick", &jc);
  auto& stick = area.addComponent<Joystick>();
  ui.rt.ui().applyVirtualStick({1, 0}, false);
  EXPECT_EQ(stick.direction(), glm::vec2(1, 0));
  EXPECT_FALSE(stick.touched());  // arrows steer without holding the stick
  ui.rt.ui().applyVirtualStick({0, 0}, true);
  EXPECT_EQ(stick.direction(), glm::vec2(0));
  EXPECT_TRUE(stick.touched());
  ui.rt.ui().applyVirtualStick({3, 4}, false);
  EXPECT_NEAR(glm::length(stick.direction()), 1.0f, 1e-5);
  ui.rt.ui().applyVirtualStick({0, 0}, false);
  EXPECT_FALSE(stick.touched());
  EXPECT_EQ(stick.direction(), glm::vec2(0));
  stick.setEnabled(false);
  ui.rt.ui().applyVirtualStick({1, 0}, true);
  EXPECT_FALSE(stick.touched());
}
