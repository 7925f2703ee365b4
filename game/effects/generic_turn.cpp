#include "game/effects/generic_turn.h"

#include <cstring>

#include "engine/runtime/runtime.h"
#include "engine/scene/math.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"

namespace game {

void genericTurn::start() {
  if (!bobing) return;
  // A relative move, so the level can place the power-up anywhere each round
  // and the bob carries on around the new spot.
  engine::TweenParams p;
  p.time = kBobTime;
  p.ease = "linear";
  p.loop = engine::LoopType::PingPong;
  runtime().tweens().moveBy(gameObject(), glm::vec3(0, kBobHeight, 0), p);
}

void genericTurn::fixedUpdate() {
  const float d = static_cast<float>(runtime().clock().deltaTime());
  const glm::vec3 angles = turnDirection * turnSpeed * d;
  // Compared bit for bit, so that a -0 turns exactly as it did.
  if (!*haveTurn_ || std::memcmp(&angles, &*stepAngles_, sizeof angles) != 0) {
    *stepAngles_ = angles;
    *stepTurn_ = engine::eulerToQuat(angles);
    *haveTurn_ = true;
  }
  gameObject().rotate(*stepTurn_);
}

}  // namespace game
