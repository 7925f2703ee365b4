// The mute button, mute toggle and volume slider of a small settings panel,
// played headless with a scripted pointer: what the controls show and what
// they leave in the store.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/data/prefs.h"
#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/ui.h"
#include "game/effects/sound_controls.h"
#include "game/register.h"
#include "support/temp_dir.h"

using namespace engine;

namespace {

// Screen pixels from the bottom left of the 1080 x 1920 fixture.
const char* kMuteX = "108", *kMuteY = "1536";

class SoundControls : public ::testing::Test {
 protected:
  std::optional<Runtime> rt;
  testsupport::TempDir dir;

  void load(const std::function<void(Prefs&)>& stored = {}, const char* script = nullptr,
            std::initializer_list<const char*> off = {}) {
    game::registerGameComponents();
    RuntimeConfig cfg;
    cfg.screenWidth = 1080;
    cfg.screenHeight = 1920;
    rt.emplace(cfg);
    if (stored) stored(rt->prefs());
    // The controls left out of this play are switched off in the file: a
    // scene's starts run as it loads.
    nlohmann::json scene;
    std::ifstream(std::string(TOYLAUNCH_FIXTURE_DIR) + "/effects_sound_controls.json") >> scene;
    for (auto& control : scene["objects"][0]["children"])
      for (const char* name : off)
        if (control["name"] == name) control["active"] = false;
    const auto file = dir.path() / "effects_sound_controls.json";
    std::ofstream(file) << scene.dump();
    rt->loadSceneFile(file);
    if (script) rt->input().addSource(makeScriptSourceFromText(script, "sound.script"));
    rt->frame();
  }
  void until(double t) {
    while (rt->clock().time() < t - 1e-9) rt->frame();
  }
  Prefs& prefs() { return rt->prefs(); }
  bool shown(const char* path) { return rt->scene().findPath(path)->component<Image>().enabled(); }
  game::MuteButtonHandler& button() { return rt->scene().find("btnMute").component<game::MuteButtonHandler>(); }
};

TEST_F(SoundControls, MuteButtonStartsFromTheStoreAndWritesItAtOnce) {
  struct Case {
    std::optional<int> stored;
    bool muted;
  };
  for (const Case& c : {Case{std::nullopt, false}, Case{0, false}, Case{1, true}, Case{7, false}}) {
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "none");
    load([&](Prefs& p) { if (c.stored) p.setInt("Muted", *c.stored); }, nullptr, {"tglMute", "sldVolume"});
    EXPECT_EQ(button().isMuted, c.muted);
    EXPECT_EQ(shown("/Canvas/btnMute/imgMute"), c.muted);
    EXPECT_EQ(shown("/Canvas/btnMute/imgUnmute"), !c.muted);
    ASSERT_TRUE(prefs().hasKey("Muted"));
    EXPECT_EQ(prefs().getInt("Muted", -1), c.muted ? 1 : 0);
  }
}

TEST_F(SoundControls, PressingTheMuteButtonTwiceComesBackAndStoresEachState) {
  const std::string script = std::string("0.10 click ") + kMuteX + " " + kMuteY + "\n0.30 click " + kMuteX + " " + kMuteY + "\n";
  load({}, script.c_str(), {"tglMute", "sldVolume"});
  until(0.2);
  EXPECT_TRUE(button().isMuted);
  EXPECT_TRUE(shown("/Canvas/btnMute/imgMute"));
  EXPECT_FALSE(shown("/Canvas/btnMute/imgUnmute"));
  EXPECT_EQ(prefs().getInt("Muted", -1), 1);
  until(0.4);
  EXPECT_FALSE(button().isMuted);
  EXPECT_FALSE(shown("/Canvas/btnMute/imgMute"));
  EXPECT_TRUE(shown("/Canvas/btnMute/imgUnmute"));
  EXPECT_EQ(prefs().getInt("Muted", -1), 0);
}

// The toggle and the slider show what is stored without writing it back;
// only the player's own change is stored.
TEST_F(SoundControls, ToggleShowsTheStoredStateAndStoresOnlyThePlayersChanges) {
  load({}, "0.10 click 540 960\n0.30 click 540 960\n", {"btnMute", "sldVolume"});
  auto& toggle = rt->scene().find("tglMute").component<Toggle>();
  EXPECT_FALSE(toggle.isOn);
  EXPECT_FALSE(prefs().hasKey("Muted"));
  until(0.2);
  EXPECT_TRUE(toggle.isOn);
  EXPECT_EQ(prefs().getInt("Muted", -1), 1);
  until(0.4);
  EXPECT_FALSE(toggle.isOn);
  EXPECT_EQ(prefs().getInt("Muted", -1), 0);

  load([](Prefs& p) { p.setInt("Muted", 1); }, nullptr, {"btnMute", "sldVolume"});
  EXPECT_TRUE(rt->scene().find("tglMute").component<Toggle>().isOn);
  EXPECT_EQ(prefs().getInt("Muted", -1), 1);
}

TEST_F(SoundControls, SliderStartsAtTheStoredVolumeOrZeroAndStoresADrag) {
  // The fixture's slider stands at 0.5 before the scene starts.
  load({}, "0.10 down 390 576\n0.20 move 690 576\n0.30 up 690 576\n", {"btnMute", "tglMute"});
  auto& slider = rt->scene().find("sldVolume").component<Slider>();
  EXPECT_FLOAT_EQ(slider.value, 0.0f);
  EXPECT_FALSE(prefs().hasKey("Volume"));
  until(0.15);
  EXPECT_NEAR(slider.value, 0.25f, 1e-3);
  EXPECT_NEAR(prefs().getFloat("Volume", -1), 0.25f, 1e-3);
  until(0.4);
  EXPECT_NEAR(prefs().getFloat("Volume", -1), 0.75f, 1e-3);

  load([](Prefs& p) { p.setFloat("Volume", 0.8f); }, nullptr, {"btnMute", "tglMute"});
  EXPECT_FLOAT_EQ(rt->scene().find("sldVolume").component<Slider>().value, 0.8f);
}

}  // namespace
