#pragma once
// Added to the thrown copy of the hero: the launch push, the stick in the
// air, and the end of the flight (down near the floor, or the game's flight
// limit), which hands back to the tutorial manager.
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace game {

class tutorialManager;

class tutorialManController : public engine::Behaviour<tutorialManController> {
 public:
  engine::Ref<engine::GameObject> torso;
  bool launching = false;
  float throwAngle = 0;
  bool flying = false;
  engine::Ref<tutorialManager> tutMan;

  static constexpr size_t kTorsoChild = 1;

  void endLaunch() { launching = false; }
  void awake() override;
  void fixedUpdate() override;

 private:
  void endFlight();
  engine::Fresh<bool> ended_;
};

}  // namespace game
