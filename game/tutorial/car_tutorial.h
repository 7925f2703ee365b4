#pragma once
// On the car of the tutorial: tells the tutorial manager which of its areas
// the car has driven into. Switched on by the car's own set-up.
#include "engine/scene/component.h"

namespace game {

class tutorialManager;

class carTutorial : public engine::Behaviour<carTutorial> {
 public:
  engine::Ref<tutorialManager> tutMan;

  void awake() override;
  void onTriggerEnter(const engine::Contact& c) override;
};

}  // namespace game
