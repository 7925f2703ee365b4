#pragma once
// A shop fixture scene played headless: a data folder of its own, a set
// local clock, and clicks where a player sees the buttons (refused when the
// button is hidden or something covers it).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core_support.h"
#include "engine/data/prefs.h"
#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"
#include "game/core/player_data_handler.h"
#include "game/register.h"
#include "support/temp_dir.h"

namespace shoptest {

inline constexpr const char* kNow = "2027-01-04T15:04:05";

class Play {
 public:
  // A run over `dir` (kept across runs, as an installation is) starting at
  // the local time `clock`; `store` fills the preferences before the scene.
  Play(const testsupport::TempDir& dir, const std::string& fixture,
       const std::function<void(engine::Prefs&)>& store = {}, const std::string& clock = kNow) {
    game::registerGameComponents();
    engine::RuntimeConfig cfg = coretest::config(dir);
    cfg.localStart = engine::LocalDateTime::parseIso(clock);
    rt = std::make_unique<engine::Runtime>(cfg);
    if (store) store(rt->prefs());
    rt->loadSceneFile(coretest::fixture(fixture));
  }
  ~Play() {
    if (rt) rt->quit();
  }

  engine::GameObject& obj(const std::string& path) const {
    engine::GameObject* o = rt->scene().findPath(path);
    if (!o) ADD_FAILURE() << "no object " << path;
    return *o;
  }
  bool shown(const std::string& path) const { return obj(path).activeInHierarchy(); }
  std::string text(const std::string& path) const { return obj(path).component<engine::Text>().text; }
  template <class T>
  T& component(const std::string& path) const {
    return obj(path).component<T>();
  }
  game::PlayerData& record() const { return *game::PlayerDataHandler::Instance(rt->scene()).inGamePlayerData; }

  // Clicks the centre of the button at `path` and plays one more frame;
  // false when a player could not have clicked it.
  bool click(const std::string& path) {
    engine::GameObject& b = obj(path);
    if (!b.activeInHierarchy()) return false;
    const auto rect = rt->ui().screenRect(b);
    const glm::vec2 at = (rect.min + rect.max) * 0.5f;
    engine::GameObject* top = rt->ui().pick(at);
    if (!top || !(top == &b || top->isDescendantOf(b))) return false;
    engine::InputEvents e;
    engine::PointerEvent down;
    down.position = at;
    engine::PointerEvent up = down;
    up.type = engine::PointerEvent::Type::Up;
    e.pointer = {down, up};
    rt->input().push(e);
    rt->frame();
    rt->frame();
    return true;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) rt->frame();
  }

  std::unique_ptr<engine::Runtime> rt;
};

}  // namespace shoptest
