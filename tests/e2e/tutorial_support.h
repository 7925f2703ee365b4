#pragma once
// The real tutorial scene, headless: a runtime on the installed assets and
// the built clips, a fresh data folder, and what a player sees of it (the
// instruction text, the dial, where the car and the thrown hero are).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/log.h"
#include "engine/input/input.h"
#include "engine/media/media.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"
#include "game/app_support.h"
#include "game/car/car_controller.h"
#include "game/tutorial/tutorial_manager.h"
#include "support/temp_dir.h"

namespace tute2e {

class Tutorial {
 public:
  explicit Tutorial(double frameTime = 1.0 / 60.0, std::filesystem::path sounds = TOYLAUNCH_SOUND_DIR,
                    std::filesystem::path assets = TOYLAUNCH_ASSET_DIR) {
    engine::RuntimeConfig cfg;
    cfg.assetDir = assets;
    cfg.dataDir = dir_.path();
    cfg.soundDir = sounds;
    cfg.seed = 3;
    cfg.frameTime = frameTime;
    rt = std::make_unique<engine::Runtime>(cfg);
    game::bootGame(*rt);
    rt->setSceneTable(game::gameSceneTable());
  }
  ~Tutorial() { rt.reset(); }

  void load() { rt->loadSceneNow(2); }
  void script(const std::string& text) { rt->input().addSource(engine::makeScriptSourceFromText(text)); }
  void finger(bool down) {
    engine::InputEvents e;
    e.stickTouch = down;
    rt->input().push(e);
  }
  void stick(float x, float y = 0) {
    engine::InputEvents e;
    e.stick = glm::vec2(x, y);
    rt->input().push(e);
  }
  bool runUntil(const std::function<bool()>& pred, double limit) { return rt->runUntil(pred, limit); }
  void runFor(double s) { rt->runFor(s); }
  double now() const { return rt->clock().time(); }
  bool inTutorial() const { return rt->hasScene() && rt->scene().name() == "tutorial"; }

  game::tutorialManager& tm() const {
    return rt->scene().find("TutorialManager").component<game::tutorialManager>();
  }
  game::carController& car() const { return tm().car->component<game::carController>(); }
  glm::vec3 carAt() const { return tm().car->position(); }
  // The instruction as shown ("" while the box is empty or hidden).
  std::string shownText() const {
    auto& t = *tm().txtTutText;
    return t.gameObject().activeInHierarchy() ? t.text : "";
  }
  // The clip the instruction voice plays, and how often it was started.
  engine::AudioSource& voice() const { return *tm().gameObject().getComponents<engine::AudioSource>()[0]; }
  engine::AudioSource& success() const { return *tm().gameObject().getComponents<engine::AudioSource>()[1]; }

  // Every start of a spoken clip and every change of the instruction text
  // (a line whose clip is missing is only shown), with the game time of the
  // frame after, from now on.
  struct Said {
    double at;
    std::string text, clip;
  };
  void listen() {
    rt->input().addSource(engine::makeBotSource([this](engine::SceneHost& r, engine::InputEvents&) {
      if (!inTutorial()) return;
      auto* obj = r.scene().tryFind("TutorialManager");
      if (!obj) return;
      auto& v = voice();
      const std::string shown = shownText();
      if (v.playSerial() != lastSerial_ || shown != lastText_) {
        lastSerial_ = v.playSerial();
        lastText_ = shown;
        said.push_back({now(), shown, v.clip});
      }
    }));
  }
  std::vector<Said> said;
  int timesSaid(const std::string& text) const {
    int n = 0;
    for (auto& s : said) n += s.text == text;
    return n;
  }

  std::unique_ptr<engine::Runtime> rt;

 private:
  testsupport::TempDir dir_;
  uint64_t lastSerial_ = 0;
  std::string lastText_;
};

}  // namespace tute2e
