#pragma once
// On the torso of the tutorial's hero: a hit of the target on the wall ends
// the tutorial.
#include "engine/scene/component.h"

namespace game {

class tutorialManager;

class tutorialManColControl : public engine::Behaviour<tutorialManColControl> {
 public:
  engine::Ref<tutorialManager> tutMan;

  void awake() override;
  void onTriggerEnter(const engine::Contact& c) override;
};

}  // namespace game
