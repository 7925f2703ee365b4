#pragma once
// Small helpers of the level's effects: a puff where a projectile enters a
// trigger, a random turn of an effect each time it is switched on, and a
// steady spin that can be switched on and off.
#include "engine/scene/component.h"

namespace game {

// Plays the particle system of its parent's third child when something
// tagged "Projectile" enters its trigger.
class makePE : public engine::Behaviour<makePE> {
 public:
  static constexpr size_t kEffectIndex = 2;

  void onTriggerEnter(const engine::Contact& c) override;
};

class randomParticleRotation : public engine::Behaviour<randomParticleRotation> {
 public:
  bool x = false;
  bool y = false;
  bool z = false;

  void onEnable() override;
};

// The spin steps on a schedule, so its rate is the same at any frame rate.
class rotation : public engine::Behaviour<rotation> {
 public:
  float xRotation = 0;
  float yRotation = 0;
  float zRotation = 0;

  static constexpr double kStep = 0.0167;

  void rotate();
  void clickOn();
  void clickOff();

  void start() override;
  void onDisable() override;
};

}  // namespace game
