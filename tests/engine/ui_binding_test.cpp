// Bindings, widgets and materials read from scene JSON.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/media/media.h"
#include "engine/media/render.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene_file.h"
#include "engine/ui/ui.h"

using namespace engine;
using nlohmann::json;

namespace {

// Counts what arrives through bindings named in scene JSON, so a test can click a widget and read
// the effect here. Its operations cover the three call shapes the menu uses: no argument, a fixed
// int from "arg", and the bool a toggle passes along. GameManager and pnlShop each carry an
// instance with its own counters, which shows which object a binding hit.
struct bindProbe : Behaviour<bindProbe> {
  int pauses = 0, added = 0;
  bool muted = false;
  void gamePlayPause() { ++pauses; }
  void add(int n) { added += n; }
  void SetMuted(bool m) { muted = m; }
};

// Ties the type and operation names in the JSON to C++ members, so it has to run before a scene
// that uses them is loaded. Each test calls it because either may run alone under a filter; the
// static flag turns the second call in one process into a no-op.
void registerProbe() {
  static bool done = false;
  if (done) return;
  done = true;
  registry()
      .add<bindProbe>("bindProbe")
      .op("gamePlayPause", &bindProbe::gamePlayPause)
      .op("add", &bindProbe::add)
      .op("SetMuted", &bindProbe::SetMuted);
}

// A menu: a manager, and a canvas with a pause button, a mute toggle and a
// panel holding a second button bound inside the panel.
json menuScene() {
  // The tests reach into this by index as well as by name: Canvas is objects[1], btnPause its
  // child 0, the Button component 2 of that child, and Box is objects[2]. Reordering entries
  // shifts the error paths expected below.
  return json::parse(R"({"objects": [
    {"name": "GameManager", "components": [{"type": "bindProbe"}]},
    {"name": "Canvas", "components": [{"type": "Canvas", "sortingOrder": 2}], "children": [
      {"name": "btnPause", "position": [0, 0, 0], "components": [
        {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "size": [200, 100]},
        {"type": "Image", "picture": "pause", "color": "#ffffff9b"},
        {"type": "Button", "onClick": [
          {"target": "/GameManager", "component": "bindProbe", "op": "gamePlayPause"},
          {"target": "/GameManager", "component": "bindProbe", "op": "add", "arg": 3}]}]},
      {"name": "tglMute", "position": [0, 300, 0], "components": [
        {"type": "RectTransform", "size": [100, 100]},
        {"type": "Image"},
        {"type": "Toggle", "onValueChanged": [{"target": "/GameManager", "component": "bindProbe", "op": "SetMuted"}]}]},
      {"name": "pnlShop", "active": false, "components": [{"type": "bindProbe"}], "children": [
        {"name": "btnBuy", "components": [
          {"type": "Button", "onClick": [{"target": "/Canvas/pnlShop", "component": "bindProbe", "op": "add", "arg": 1}]}]}]},
      {"name": "txtTitle", "components": [
        {"type": "Text", "text": "<color=#ffff00>GO</color>", "fontSize": 64, "alignment": "TopLeft"}]}]},
    {"name": "Box", "components": [
      {"type": "MeshRenderer", "mesh": "RoundedBox", "material": {"color": [1, 0, 0], "pattern": "Checker"}},
      {"type": "ParticleSystem", "look": "Sparkle", "duration": 0.5},
      {"type": "AudioSource", "clip": "coin"},
      {"type": "VirtualCamera", "priority": 12, "follow": "/GameManager"}]}
  ]})");
}

// Gives the message of a refused load, or "" if the load succeeds, which then fails the callers'
// prefix checks. Other exception types pass through and fail the test.
std::string loadError(const json& j) {
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  try {
    loadSceneJsonInto(s, j, "bad.json", rt.assets());
  } catch (const ContentError& e) {
    return e.what();
  }
  return "";
}

json withBinding(const json& binding) {
  json j = menuScene();
  // Replaces the "add" binding with "arg" 3 and leaves the rest of the menu valid, so the error
  // can be traced to this entry. A non-const json index past the end of an array pads it with
  // nulls instead of failing, so a wrong number here would go unnoticed.
  j["objects"][1]["children"][0]["components"][2]["onClick"][1] = binding;
  return j;
}

}  // namespace

TEST(UiBinding, SceneFileButtonsTogglesAndFields) {
  registerProbe();
  // The process id keeps test processes running side by side from sharing a file.
  const auto file = std::filesystem::temp_directory_path() / ("toylaunch_menu_" + std::to_string(::getpid()) + ".json");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is loaded.
  std::ofstream(file) << menuScene().dump();
  RuntimeConfig cfg;
  cfg.screenWidth = 1080;
  cfg.screenHeight = 1920;
  Runtime rt(cfg);
  rt.loadSceneFile(file);
  std::filesystem::remove(file);
  Scene& s = rt.scene();
  auto& probe = s.find("GameManager").component<bindProbe>();

  using PE = PointerEvent;
  // The middle of the 1080x1920 screen, where btnPause spans x 440 to 640 and y 910 to 1010.
  const glm::vec2 c{540, 960};
  rt.ui().routePointer({PE{PE::Type::Down, 0, c}, PE{PE::Type::Up, 0, c}});
  EXPECT_EQ(probe.pauses, 1);
  EXPECT_EQ(probe.added, 3);
  rt.ui().routePointer({PE{PE::Type::Down, 0, c + glm::vec2(0, 300)}, PE{PE::Type::Up, 0, c + glm::vec2(0, 300)}});
  EXPECT_TRUE(probe.muted);  // the toggle's new value reaches the operation

  // Fields of the widgets and the 3D parts.
  EXPECT_EQ(s.findPath("/Canvas")->component<Canvas>().sortingOrder, 2);
  const Image& img = s.findPath("/Canvas/btnPause")->component<Image>();
  EXPECT_EQ(img.picture, "pause");
  // The last hex pair of "#ffffff9b" is alpha: 9b is 155 of 255.
  EXPECT_NEAR(img.color.a, 155.0f / 255.0f, 1e-6);
  const Text& title = s.findPath("/Canvas/txtTitle")->component<Text>();
  EXPECT_EQ(title.alignment, TextAlign::TopLeft);
  // Ends the test here on a wrong count, since the next line indexes run 0.
  ASSERT_EQ(textRuns(title).size(), 1u);
  EXPECT_EQ(textRuns(title)[0].text, "GO");
  GameObject& box = s.find("Box");
  EXPECT_EQ(box.component<MeshRenderer>().mesh, MeshKind::RoundedBox);
  EXPECT_EQ(box.component<MeshRenderer>().material.pattern, Pattern::Checker);
  EXPECT_EQ(box.component<MeshRenderer>().material.color, Color(1, 0, 0, 1));
  EXPECT_EQ(box.component<MeshRenderer>().material.shininess, Material{}.shininess);  // untouched keys keep defaults
  EXPECT_EQ(box.component<ParticleSystem>().look, ParticleLook::Sparkle);
  EXPECT_EQ(box.component<VirtualCamera>().follow.get(), &s.find("GameManager"));

  // An instantiated copy binds into the copy, not the original.
  GameObject& shop = *s.findPath("/Canvas/pnlShop");
  GameObject& copy = s.instantiate(shop, &s.find("Canvas"));
  // pnlShop is inactive in the JSON, so the copy is switched on before its button is clicked.
  copy.setActive(true);
  copy.child(0).component<Button>().click();
  EXPECT_EQ(copy.component<bindProbe>().added, 1);
  EXPECT_EQ(shop.component<bindProbe>().added, 0);
}

TEST(UiBinding, BadBindingsAreRefusedWithFileAndPath) {
  registerProbe();
  const std::string at = "bad.json: /objects/1/children/0/components/2/onClick/1";
  struct Case {
    // Brace pairs that each start with a string become a JSON object, so every case reads as one
    // binding.
    json binding;
    std::string where, says;
  };
  // A wrong value or unknown key is reported at that key, a missing "component" at the binding
  // itself. "/Canvas" is refused although its child pnlShop has a bindProbe: the target object
  // must hold the component itself.
  const std::vector<Case> cases = {
      {{{"target", "/GameManager"}, {"component", "nosuchManager"}, {"op", "gamePlayPause"}},
       at + "/component", "unknown component type \"nosuchManager\""},
      {{{"target", "/GameManager"}, {"component", "bindProbe"}, {"op", "gamePlayPuase"}},
       at + "/op", "unknown operation \"gamePlayPuase\" of bindProbe"},
      {{{"target", "/Canvas"}, {"component", "bindProbe"}, {"op", "add"}}, at + "/target", "has no bindProbe"},
      {{{"target", "/Nowhere"}, {"component", "bindProbe"}, {"op", "add"}}, at + "/target", "no object \"/Nowhere\""},
      {{{"target", "/GameManager"}, {"op", "add"}}, at, "needs a \"component\""},
      {{{"target", "/GameManager"}, {"component", "bindProbe"}, {"op", "add"}, {"args", 1}}, at + "/args",
       "unknown key \"args\""},
  };
  for (const Case& c : cases) {
    const std::string msg = loadError(withBinding(c.binding));
    // rfind with position 0 matches only at the start, so the message must open with the file and
    // the exact path; the ": " rules out a longer path.
    EXPECT_EQ(msg.rfind(c.where + ": ", 0), 0u) << msg;
    EXPECT_NE(msg.find(c.says), std::string::npos) << msg;
  }
  json badEnum = menuScene();
  badEnum["objects"][2]["components"][0]["mesh"] = "Teapot";
  const std::string msg = loadError(badEnum);
  EXPECT_EQ(msg.rfind("bad.json: /objects/2/components/0/mesh: unknown value \"Teapot\"", 0), 0u) << msg;
}
