#pragma once
// Scripted motion of level objects without physics: coins, the wasp, moving
// obstacles and the shelf's movers. One component, several modes chosen by
// the flags below; the slow area and the hazards change `speed` and the
// enabled state from outside.
#include <glm/glm.hpp>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace game {

class genericMove : public engine::Behaviour<genericMove> {
 public:
  glm::vec3 startPosition{0};
  glm::vec3 endPosition{0};     // only x counts: the end line of the plain mode
  glm::vec3 direction{0};       // in the object's axes
  bool oneShot = false;
  bool looping = false;
  float loopTime = 0;
  float speed = 0;
  bool targeted = false;
  bool pingPong = false;
  float pingPongTime = 0;
  bool limit = false;
  engine::Ref<engine::GameObject> target;

  // The bounce lines of `limit`, in world x.
  static constexpr float kLimitHigh = 68.0f;
  static constexpr float kLimitLow = -15.0f;

  void targetFly(engine::GameObject* trgt) { target = trgt; }
  // Ends the periodic flip of the ping-pong mode; the mover keeps going the
  // way it faces now.
  void StopMovement();
  void resetLoop();
  void resetDirection();

  void start() override;
  void fixedUpdate() override;

 private:
  bool homingOnly() const { return targeted && !oneShot && !looping && !pingPong; }
};

}  // namespace game
