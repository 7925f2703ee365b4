#include "game/effects/generic_move.h"

#include "engine/runtime/runtime.h"

namespace game {

void genericMove::StopMovement() { cancelInvoke("resetDirection"); }

void genericMove::resetLoop() { gameObject().setPosition(startPosition); }

void genericMove::resetDirection() { direction.x = -direction.x; }

void genericMove::start() {
  // A homing coin is first switched on by the magnet wherever it happens to
  // float; sending it to a start position then would make it jump away from
  // the hero it is meant to fly to.
  if (!pingPong && !homingOnly()) gameObject().setPosition(startPosition);
  // The first reset and flip happen now rather than at the first scheduler
  // pass, so the steps of this very frame already move the mirrored way.
  if (looping) {
    resetLoop();
    invokeRepeating("resetLoop", loopTime, loopTime, [this] { resetLoop(); });
  }
  if (pingPong) {
    resetDirection();
    invokeRepeating("resetDirection", pingPongTime, pingPongTime, [this] { resetDirection(); });
  }
}

void genericMove::fixedUpdate() {
  engine::GameObject& me = gameObject();
  const float d = static_cast<float>(runtime().clock().deltaTime());
  if (oneShot || looping || pingPong) {
    me.translate(direction * speed * d);
  } else if (targeted) {
    if (engine::GameObject* t = target.get()) {
      me.lookAt(t->position());
      me.translate(glm::vec3(0, 0, 1) * d * speed);
    }
  } else {
    me.translate(direction * speed * d);
    if (me.position().x >= endPosition.x) me.setPosition(startPosition);
  }
  if (limit) {
    if (me.position().x >= kLimitHigh) direction.x = -direction.x;
    if (me.position().x <= kLimitLow) direction.x = -direction.x;
  }
}

}  // namespace game
