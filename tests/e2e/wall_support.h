#pragma once
// The real game scene, headless: a runtime on the installed assets with a
// fresh data folder, the wall mode chosen with a car and a hero, and helpers
// to read what the player sees.
#include <functional>
#include <memory>
#include <string>

#include "engine/data/prefs.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/platform/services.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"
#include "game/app_support.h"
#include "game/car/car_controller.h"
#include "game/core/pref_keys.h"
#include "game/hero/man_collisions.h"
#include "game/hero/man_controller.h"
#include "game/round/game_play_manager.h"
#include "game_boot_support.h"
#include "support/temp_dir.h"

namespace walle2e {

class Game {
 public:
  explicit Game(int car = 0, int hero = 0, uint64_t seed = 5) {
    rt = e2esupport::bootGameRuntime(dir_.path(), seed);
    game::prepareWallGame(rt->prefs(), car, hero);
  }
  ~Game() { rt.reset(); }

  void load() { rt->loadSceneNow(1); }
  void script(const std::string& text) { rt->input().addSource(engine::makeScriptSourceFromText(text)); }
  void push(const engine::InputEvents& e) { rt->input().push(e); }
  void finger(bool down) {
    engine::InputEvents e;
    e.stickTouch = down;
    push(e);
  }
  bool runUntil(const std::function<bool()>& pred, double limit) { return rt->runUntil(pred, limit); }
  double now() const { return rt->clock().time(); }

  game::gamePlayManager& gm() const {
    return rt->scene().findWithTag("GameManager").component<game::gamePlayManager>();
  }
  game::carController& car() const { return *gm().carCont; }
  game::manController& hero() const { return *gm().manCont; }
  // "/A/B" by path, otherwise the first object of that name, active or not.
  engine::GameObject* tryObject(const std::string& name) const {
    if (!name.empty() && name[0] == '/') return rt->scene().findPath(name);
    engine::GameObject* found = nullptr;
    rt->scene().visit([&](engine::GameObject& o) {
      if (o.name() == name) found = &o;
      return found == nullptr;
    });
    return found;
  }
  engine::GameObject& object(const std::string& name) const {
    auto* o = tryObject(name);
    if (!o) throw std::runtime_error("no object " + name);
    return *o;
  }
  std::string text(const std::string& name) const { return object(name).component<engine::Text>().text; }
  bool shown(const std::string& name) const {
    auto* o = tryObject(name);
    return o && o->activeInHierarchy();
  }
  game::GamePrefs prefs() const { return game::GamePrefs(rt->prefs(), game::PrefReader::RoundController); }
  int requestsOf(const std::string& kind, const std::string& id) const {
    int n = 0;
    for (auto& r : rt->services().games().requests())
      if (r.kind == kind && r.id == id) ++n;
    return n;
  }

  // Waits for the game to take a tap, then holds the finger down.
  void startDriving() {
    if (!runUntil([&] { return gm().canPlay && gm().state == 0; }, 10))
      throw std::runtime_error("the game never took a tap");
    rt->frame();
    finger(true);
    rt->frame();
  }

  // Plays `games` games as the autoplay does, counting the extra lives picked
  // up on the way (each adds an attempt).
  struct Played {
    int finished = 0;
    int extraLives = 0;
  };
  Played playGames(int games, double limit = 900) {
    Played p;
    game::GameSequence seq(*rt, games);
    seq.begin();
    int lastAttempt = -1, lastLoads = -1;
    const double end = now() + limit;
    while (!seq.done() && now() < end) {
      rt->frame();
      seq.afterFrame();
      if (rt->sceneLoads() != lastLoads) {
        lastLoads = rt->sceneLoads();
        lastAttempt = -1;
      }
      auto* o = rt->scene().tryFindWithTag("GameManager");
      auto* gm = o ? o->getComponent<game::gamePlayManager>() : nullptr;
      if (!gm) continue;
      if (lastAttempt >= 0 && gm->attempt > lastAttempt) p.extraLives += gm->attempt - lastAttempt;
      lastAttempt = gm->attempt;
    }
    p.finished = seq.gamesFinished();
    return p;
  }

  std::unique_ptr<engine::Runtime> rt;

 private:
  testsupport::TempDir dir_;
};

}  // namespace walle2e
