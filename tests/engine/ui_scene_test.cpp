// A small in-game interface played headless with a script: a pause button,
// the pause panel over the joystick, the joystick by finger and by keyboard.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/registry.h"
#include "engine/ui/ui.h"

using namespace engine;

namespace {

// Pauses as the round controller does: shows the panel and sends the
// joystick's canvas below the others.
struct pauseProbe : Behaviour<pauseProbe> {
  // Both references are filled from the paths in kScene when the scene loads, so these field
  // names, the registered names and the JSON keys have to agree.
  Ref<GameObject> pnlPause;
  Ref<Canvas> joystickCanvas;
  bool paused = false;
  // A toggle, because btnPause and btnResume both call this one operation: the first click shows
  // the panel, the next hides it again.
  void gamePlayPause() {
    paused = !paused;
    pnlPause->setActive(paused);
    // The unpaused value repeats the sortingOrder of 1 that kScene gives JoystickCanvas, so
    // resuming restores the starting order. Change one and the other must follow.
    joystickCanvas->sortingOrder = paused ? -1 : 1;
  }
};

// The registry outlives a single test, so the static flag lets any test call this first without
// adding the type twice.
void registerProbe() {
  static bool done = false;
  if (done) return;
  done = true;
  registry()
      .add<pauseProbe>("pauseProbe")
      .field("pnlPause", &pauseProbe::pnlPause)
      .field("joystickCanvas", &pauseProbe::joystickCanvas)
      .op("gamePlayPause", &pauseProbe::gamePlayPause);
}

// On a 1080 by 1920 screen, with y counted from the bottom, btnPause covers x 860 to 1060 and y
// 1700 to 1900: the corner, less 20, less its size of 200. The Joystick's anchors give it the
// lower half, y 0 to 960.
const char* kScene = R"({"objects": [
  {"name": "GameManager", "components": [
    {"type": "pauseProbe", "pnlPause": "/PauseCanvas/pnlPause", "joystickCanvas": "/JoystickCanvas"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "btnPause", "position": [-20, -20, 0], "components": [
      {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "size": [200, 200]},
      {"type": "Image", "picture": "pause"},
      {"type": "Button", "onClick": [{"target": "/GameManager", "component": "pauseProbe", "op": "gamePlayPause"}]}]}]},
  {"name": "JoystickCanvas", "components": [{"type": "Canvas", "sortingOrder": 1}], "children": [
    {"name": "Joystick", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0.5], "size": [0, 0]},
      {"type": "Joystick"}], "children": [
      {"name": "Background", "components": [{"type": "RectTransform", "size": [300, 300]}, {"type": "Image"}],
       "children": [{"name": "Handle", "components": [{"type": "RectTransform", "size": [120, 120]}, {"type": "Image"}]}]}]}]},
  {"name": "PauseCanvas", "components": [{"type": "Canvas", "sortingOrder": 2}], "children": [
    {"name": "pnlPause", "active": false, "components": [{"type": "Image", "color": "#00000080"}], "children": [
      {"name": "btnResume", "components": [
        {"type": "RectTransform", "size": [400, 150]},
        {"type": "Image"},
        {"type": "Button", "onClick": [{"target": "/GameManager", "component": "pauseProbe", "op": "gamePlayPause"}]}]}]}]}
]})";

// Each line starts with its time in seconds. The test looks at the state between these times, so
// moving an event means checking the until() calls as well.
const char* kScript = R"(
0.10  click 1000 1840      # the pause button, top right
0.30  touch 1 down 300 400 # on the pause panel: the joystick stays untouched
0.40  touch 1 up
0.50  click 50% 50%        # resume
0.70  touch 2 down 300 400 # the joystick's base jumps under the finger
0.80  touch 2 move 375 400 # half the base's radius to the right
1.00  touch 2 up
1.20  key down space       # the keyboard's finger
1.30  key down left
1.50  key up left
1.60  key up space
)";

}  // namespace

TEST(UiScene, PauseButtonPanelAndJoystickPlayedFromAScript) {
  registerProbe();
  // The process id keeps test processes running side by side from overwriting each other's scene.
  const auto file = std::filesystem::temp_directory_path() / ("toylaunch_ui_scene_" + std::to_string(::getpid()) + ".json");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the runtime opens it.
  std::ofstream(file) << kScene;
  RuntimeConfig cfg;
  cfg.screenWidth = 1080;
  cfg.screenHeight = 1920;
  Runtime rt(cfg);
  rt.loadSceneFile(file);
  std::filesystem::remove(file);
  rt.input().addSource(makeScriptSourceFromText(kScript, "ui.script"));
  auto& gm = rt.scene().find("GameManager").component<pauseProbe>();
  auto& stick = rt.scene().find("Joystick").component<Joystick>();
  // Runs whole frames up to time t. The small margin keeps rounding in the summed clock from
  // costing one frame too many. Time only moves forward, so calls must come in rising order.
  auto until = [&](double t) {
    while (rt.clock().time() < t - 1e-9) rt.frame();
  };

  until(0.2);
  EXPECT_TRUE(gm.paused);
  EXPECT_TRUE(rt.ui().visible(*rt.scene().findPath("/PauseCanvas/pnlPause")));
  until(0.35);
  // Finger 1 is down from 0.30 to 0.40, so at 0.35 a false here cannot come from the finger having
  // been lifted.
  EXPECT_FALSE(stick.touched());  // the panel lies over it
  until(0.6);
  EXPECT_FALSE(gm.paused);
  until(0.75);
  EXPECT_TRUE(stick.touched());
  // The base has moved to the finger, so the offset is zero although the stick is held.
  EXPECT_EQ(stick.direction(), glm::vec2(0));
  until(0.85);
  // The base is 300 wide, so its radius is 150, and a move from x 300 to 375 gives 75 / 150 = 0.5.
  EXPECT_NEAR(stick.horizontal(), 0.5f, 1e-4);
  EXPECT_NEAR(rt.scene().find("Handle").localPosition().x, 75.0f, 1e-3);
  until(1.1);
  EXPECT_FALSE(stick.touched());
  EXPECT_EQ(stick.direction(), glm::vec2(0));
  until(1.25);
  EXPECT_TRUE(stick.touched());
  EXPECT_FALSE(gm.paused);  // Space's finger at the centre clicks nothing
  until(1.4);
  // Left has been held since 1.30, and a key pushes the stick all the way, unlike the half push by
  // finger above.
  EXPECT_EQ(stick.direction(), glm::vec2(-1, 0));
  until(1.55);
  // Left went up at 1.50 but Space stays down until 1.60: the stick is centred yet still held.
  EXPECT_TRUE(stick.touched());
  EXPECT_EQ(stick.direction(), glm::vec2(0));
  until(1.7);
  EXPECT_FALSE(stick.touched());
  EXPECT_EQ(rt.errorsCaught(), 0);
}
