#pragma once
// The gold magnet of the hero that has it: an object with a trigger volume
// that rides on the torso and sets every coin it reaches homing on the hero.
// Its reach is the size of that volume.
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace game {

class magnet : public engine::Behaviour<magnet> {
 public:
  engine::Ref<engine::GameObject> activeMan;  // the hero body of this flight

  static constexpr size_t kTorsoIndex = 1;

  void fixedUpdate() override;
  void onTriggerEnter(const engine::Contact& c) override;

 private:
  engine::GameObject* torso() const;
};

}  // namespace game
