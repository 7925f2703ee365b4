#pragma once
// The real game scene in the bowling mode, headless, with helpers that knock
// pins over by hand and end a throw as the hero's end of flight does, so a
// test chooses what each throw knocked and reads what the player is shown.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/data/prefs.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/platform/services.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"
#include "game/app_support.h"
#include "game/bowling/game_play_manager_bowling.h"
#include "game/car/car_controller.h"
#include "game/core/pref_keys.h"
#include "game/hero/man_controller.h"
#include "game_boot_support.h"
#include "support/temp_dir.h"

namespace bowlinge2e {

// A pin's world rotation leaning `degrees` about its own x (or z) axis, on
// top of the half turn the rack is set up with.
inline glm::quat leaning(float degrees, bool aboutZ) {
  const glm::quat halfTurn(0, 0, -1, 0);
  const glm::vec3 axis = aboutZ ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
  return halfTurn * glm::angleAxis(glm::radians(degrees), axis);
}

class Game {
 public:
  explicit Game(int car = 0, int hero = 0, uint64_t seed = 5) {
    rt = e2esupport::bootGameRuntime(dir_.path(), seed);
    game::GamePrefs p(rt->prefs());
    p.setInt(game::PrefKeys::level, 0);
    p.setInt(game::PrefKeys::car, car);
    p.setInt(game::PrefKeys::char_, hero);
    rt->loadSceneNow(1);
  }
  ~Game() { rt.reset(); }

  game::gamePlayManagerBowling& gm() const {
    return rt->scene().find("GamePlayManagerBowling").component<game::gamePlayManagerBowling>();
  }
  bool runUntil(const std::function<bool()>& pred, double limit) { return rt->runUntil(pred, limit); }
  void run(double seconds) { rt->runFor(seconds); }
  void push(const engine::InputEvents& e) { rt->input().push(e); }
  // Space: the finger on the screen's centre and on the joystick.
  void finger(bool down) {
    engine::InputEvents e;
    e.stickTouch = down;
    push(e);
  }

  engine::GameObject& object(const std::string& path) const {
    auto* o = rt->scene().findPath(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  std::string text(const std::string& path) const { return object(path).component<engine::Text>().text; }
  bool shown(const std::string& path) const { return object(path).activeInHierarchy(); }
  std::string notif() const { return gm().txtNotif->text; }
  std::string row(size_t i) const { return gm().summaryItems[i]->child(0).component<engine::Text>().text; }
  int standing() const {
    int n = 0;
    for (auto& p : gm().pins) n += p->activeSelf();
    return n;
  }
  int requestsOf(const std::string& kind, const std::string& id) const {
    int n = 0;
    for (auto& r : rt->services().games().requests())
      if (r.kind == kind && r.id == id) ++n;
    return n;
  }

  // Tips the first `n` standing pins flat, as a roll through them would.
  void knock(int n) {
    for (auto& p : gm().pins) {
      if (n <= 0) break;
      if (!p->activeSelf()) continue;
      p->setRotation(leaning(90, false));
      --n;
    }
  }
  // What the hero's end of flight does: the fly time replaces, the gold adds.
  void endThrow(float flyTime, int gold = 0) {
    auto& g = gm();
    g.manFlyTime = flyTime;
    g.goldCoinsCollected += gold;
    g.resetCar();
  }

  std::unique_ptr<engine::Runtime> rt;

 private:
  testsupport::TempDir dir_;
};

}  // namespace bowlinge2e
