#pragma once
// The main menu scene played headless: a fresh data folder with whatever the
// test stores first, an optional local clock, and clicks on the buttons a
// player sees (found by the operation they are bound to, clicked where they
// are drawn, and only if nothing covers them).
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/data/prefs.h"
#include "engine/input/input.h"
#include "engine/media/media.h"
#include "engine/platform/services.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"
#include "engine/time/wall_clock.h"
#include "engine/ui/ui.h"
#include "game/app_support.h"
#include "game/core/pref_keys.h"
#include "game/menu/main_menu_manager.h"
#include "game/services/play_games.h"
#include "support/temp_dir.h"

namespace menue2e {

inline constexpr const char* kNow = "2027-01-04T15:04:05";

class Menu {
 public:
  // `store` fills the preference store before the menu starts; `clock` is
  // the local time at start (ISO), empty for the system's.
  explicit Menu(const std::function<void(engine::Prefs&)>& store = {}, const std::string& clock = kNow,
                uint64_t seed = 7) {
    engine::RuntimeConfig cfg;
    cfg.assetDir = TOYLAUNCH_ASSET_DIR;
    cfg.dataDir = dir_.path();
    cfg.seed = seed;
    if (!clock.empty()) cfg.localStart = engine::LocalDateTime::parseIso(clock);
    rt = std::make_unique<engine::Runtime>(cfg);
    game::bootGame(*rt);
    rt->setSceneTable(game::gameSceneTable());
    if (store) store(rt->prefs());
  }
  ~Menu() { rt.reset(); }

  // A returning player: no intro, cars refilled as of `kNow`.
  static void returning(engine::Prefs& p) {
    p.setInt("FirstTime", 0);
    p.setString("LastLogin", kNow);
  }

  void load() { rt->loadSceneNow(0); }
  void run(double seconds) { rt->runFor(seconds); }
  bool runUntil(const std::function<bool()>& pred, double limit) { return rt->runUntil(pred, limit); }
  game::mainMenuManager& m() const { return rt->scene().find("MainMenuManager").component<game::mainMenuManager>(); }
  engine::Prefs& prefs() const { return rt->prefs(); }
  std::string stored(const std::string& key) const { return rt->prefs().getString(key, "<absent>"); }
  static bool shown(const engine::Ref<engine::GameObject>& o) { return o && o->activeInHierarchy(); }
  static bool shown(const engine::Ref<engine::Text>& t) { return t && t->gameObject().activeInHierarchy(); }

  // The shown, interactable button bound to `op`, or nullptr.
  engine::Button* button(const std::string& op) const {
    engine::Button* found = nullptr;
    rt->scene().visit([&](engine::GameObject& o) {
      if (!o.activeInHierarchy()) return true;
      if (auto* b = o.getComponent<engine::Button>(); b && b->enabled() && b->interactable)
        for (auto& binding : b->onClick.bindings)
          if (binding.op == op) found = b;
      return found == nullptr;
    });
    return found;
  }
  // Clicks the button bound to `op` as a player would and plays `after`
  // seconds; false if no such button is shown or something covers it. Of
  // several bound to `op` (a panel's button over a covered one), the one a
  // click reaches.
  bool click(const std::string& op, double after = 0.5) {
    std::vector<engine::Button*> shown;
    rt->scene().visit([&](engine::GameObject& o) {
      if (!o.activeInHierarchy()) return true;
      if (auto* b = o.getComponent<engine::Button>(); b && b->enabled() && b->interactable)
        for (auto& binding : b->onClick.bindings)
          if (binding.op == op) {
            shown.push_back(b);
            break;
          }
      return true;
    });
    for (engine::Button* b : shown) {
      const auto rect = rt->ui().screenRect(b->gameObject());
      const glm::vec2 at = (rect.min + rect.max) * 0.5f;
      engine::GameObject* top = rt->ui().pick(at);
      if (!top || !(top == &b->gameObject() || top->isDescendantOf(b->gameObject()))) continue;
      clickAt(at);
      run(after);
      return true;
    }
    return false;
  }
  void clickAt(glm::vec2 at) {
    engine::InputEvents e;
    engine::PointerEvent down;
    down.position = at;
    engine::PointerEvent up = down;
    up.type = engine::PointerEvent::Type::Up;
    e.pointer = {down, up};
    rt->input().push(e);
    rt->frame();
  }
  void key(engine::Key k) {
    engine::InputEvents e;
    e.keysDown = {k};
    e.keysUp = {k};
    rt->input().push(e);
    rt->frame();
  }
  // The achievements unlocked so far, by constant name, in order.
  std::vector<std::string> unlocked() const {
    std::vector<std::string> out;
    const auto* ids = game::PlayGames::ids(*rt);
    for (auto& r : rt->services().games().requests())
      if (r.kind == "unlock" || r.kind == "increment")
        for (auto name : game::GPGSIds::names)
          if ((*ids)[name] == r.id) out.emplace_back(r.kind == "increment" ? "+" + std::string(name) : std::string(name));
    return out;
  }

  std::unique_ptr<engine::Runtime> rt;

 private:
  testsupport::TempDir dir_;
};

}  // namespace menue2e
