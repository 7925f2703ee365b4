// Keys press buttons only as a click would: Enter / the pad's A the shown
// accept button, Escape the shown back button, Left / Right (the d-pad) the
// shown previous and next ones; a hidden, covered, off-screen or
// non-interactable button takes no key, and the buttons keys would press are
// highlighted once keys are in use. Space is the finger only where a
// joystick takes it.
#include <gtest/gtest.h>

#include <map>

#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/ui.h"

using namespace engine;

namespace {

struct Keys : ::testing::Test {
  Runtime rt{config()};
  Scene& s = rt.newEmptyScene();
  GameObject& canvas = make("Canvas", nullptr);
  std::map<std::string, int> clicks;

  static RuntimeConfig config() {
    RuntimeConfig c;
    c.screenWidth = 540;
    c.screenHeight = 960;
    return c;
  }
  GameObject& make(const std::string& name, GameObject* parent) {
    GameObject& o = s.createObject(name, parent);
    if (!parent) o.addComponent<Canvas>();
    return o;
  }
  Button& button(const std::string& name, KeyRole role, glm::vec2 pos, GameObject* parent = nullptr) {
    GameObject& o = make(name, parent ? parent : &canvas);
    o.addComponent<RectTransform>().size = {200, 120};
    o.setLocalPosition({pos, 0});
    o.addComponent<Image>();
    Button& b = o.addComponent<Button>();
    b.keyRole = role;
    b.onClick.addListener([this, name] { ++clicks[name]; });
    return b;
  }
  void press(std::vector<Key> keys) {
    InputEvents e;
    e.keysDown = keys;
    e.keysUp = keys;
    rt.input().push(e);
    rt.frame();
  }
};

TEST_F(Keys, EachKeyPressesTheShownButtonOfItsRoleAsAClickWould) {
  button("btnNextZone", KeyRole::Accept, {0, -300});
  button("btnPrevZone", KeyRole::Back, {-300, -300});
  button("btnPrev", KeyRole::Previous, {-300, 0});
  button("btnNext", KeyRole::Next, {300, 0});
  button("btnPlain", KeyRole::None, {0, 300});
  rt.frame();
  const std::pair<std::vector<Key>, const char*> cases[] = {
      {{Key::Enter}, "btnNextZone"}, {{Key::PadA}, "btnNextZone"},  {{Key::Escape}, "btnPrevZone"},
      {{Key::Left}, "btnPrev"},      {{Key::PadLeft}, "btnPrev"},   {{Key::Right}, "btnNext"},
      {{Key::PadRight}, "btnNext"},
  };
  for (const auto& [keys, name] : cases) {
    clicks.clear();
    press(keys);
    EXPECT_EQ(clicks, (std::map<std::string, int>{{name, 1}})) << name;
  }
  // Keys with no role and Space press nothing.
  clicks.clear();
  press({Key::Space, Key::Up, Key::Backspace, Key::Tab});
  EXPECT_TRUE(clicks.empty());
}

TEST_F(Keys, AButtonAClickCouldNotReachTakesNoKeyAndTheTopmostShownOneWins) {
  Button& hidden = button("hidden", KeyRole::Accept, {0, 0});
  hidden.gameObject().setActive(false);
  Button& dull = button("dull", KeyRole::Accept, {0, 200});
  dull.interactable = false;
  button("offScreen", KeyRole::Accept, {2000, 0});  // slid out of the frame
  button("covered", KeyRole::Accept, {0, -400});
  GameObject& panel = make("pnlOver", &canvas);
  panel.addComponent<RectTransform>().size = {600, 400};
  panel.setLocalPosition({0, -400, 0});
  panel.addComponent<Image>();
  rt.frame();
  press({Key::Enter});
  EXPECT_TRUE(clicks.empty()) << "no accept button is shown";
  EXPECT_EQ(rt.ui().keyTargets()[static_cast<size_t>(KeyRole::Accept)], nullptr);

  // A panel's own accept button, drawn over the covered one: it is the one.
  button("btnOk", KeyRole::Accept, {0, 0}, &panel);
  rt.frame();
  press({Key::Enter});
  EXPECT_EQ(clicks, (std::map<std::string, int>{{"btnOk", 1}}));
  // The panel closes: the button it covered is shown again.
  panel.setActive(false);
  press({Key::Enter});
  EXPECT_EQ(clicks["covered"], 1);
  // Hidden while the back button's role has none: Escape does nothing.
  clicks.clear();
  press({Key::Escape});
  EXPECT_TRUE(clicks.empty());
}

TEST_F(Keys, TheButtonsKeysWouldPressAreLitOnceKeysAreUsedUntilThePointerGoesDown) {
  Button& ok = button("btnOk", KeyRole::Accept, {0, -300});
  Button& back = button("btnBack", KeyRole::Back, {-300, -300});
  Button& next = button("btnNext", KeyRole::Next, {300, 0});
  next.interactable = false;  // at the end of a carousel
  rt.frame();
  EXPECT_FALSE(ok.highlighted()) << "the mouse player sees no rings";
  press({Key::Right});
  EXPECT_TRUE(clicks.empty());
  EXPECT_TRUE(ok.highlighted());
  EXPECT_TRUE(back.highlighted());
  EXPECT_FALSE(next.highlighted());
  back.gameObject().setActive(false);
  rt.frame();
  EXPECT_TRUE(ok.highlighted());
  EXPECT_FALSE(back.highlighted());
  InputEvents tap;
  tap.pointer = {{PointerEvent::Type::Down, 0, {10, 950}}, {PointerEvent::Type::Up, 0, {10, 950}}};
  rt.input().push(tap);
  rt.frame();
  EXPECT_FALSE(ok.highlighted());
}

TEST_F(Keys, AScriptsGamepadButtonPressesTheAcceptButtonAsThePadsADoes) {
  button("btnOk", KeyRole::Accept, {0, 0});
  rt.input().addSource(makeScriptSourceFromText("0.1 button down\n0.2 button up\n"));
  rt.runFor(0.5);
  EXPECT_EQ(clicks, (std::map<std::string, int>{{"btnOk", 1}}));
  EXPECT_FALSE(rt.input().pointerHeld());
}

TEST_F(Keys, SpaceIsTheFingerOnlyWhereAJoystickTakesIt) {
  rt.frame();
  press({Key::Space});
  EXPECT_FALSE(rt.input().pointerDown()) << "no joystick: Space is a key only";
  EXPECT_TRUE(rt.input().keyDown(Key::Space));
  GameObject& stick = make("Joystick", &canvas);
  stick.addComponent<RectTransform>().size = {300, 300};
  stick.addComponent<Joystick>();
  InputEvents down;
  down.keysDown = {Key::Space};
  rt.input().push(down);
  rt.frame();
  EXPECT_TRUE(rt.input().pointerDown());
  EXPECT_TRUE(stick.getComponent<Joystick>()->touched());
  s.destroy(stick);
  rt.frame();
  EXPECT_FALSE(rt.input().pointerHeld()) << "the finger lifts with its joystick";
}

}  // namespace
