#pragma once
// A steady spin about a fixed axis, optionally with an up-and-down bob: the
// power-ups wear it so they read as pick-ups from afar. The slow area lowers
// and restores `turnSpeed`.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/component.h"

namespace game {

class genericTurn : public engine::Behaviour<genericTurn> {
 public:
  glm::vec3 turnDirection{0};  // axis and per-axis weight, in the object's axes
  float turnSpeed = 0;         // degrees per second
  bool bobing = false;

  static constexpr float kBobHeight = 2.0f;
  static constexpr double kBobTime = 1.0;

  void start() override;
  void fixedUpdate() override;

 private:
  // The turn of one step, kept while its angles stay the same: a level spins
  // eighteen power-ups every step.
  engine::Fresh<glm::vec3> stepAngles_;
  engine::Fresh<glm::quat> stepTurn_;
  engine::Fresh<bool> haveTurn_;
};

}  // namespace game
