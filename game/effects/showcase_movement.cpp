/*
 * Scales the axis value by frame time, so a value of 1 moves one unit per second at any frame
 * rate.
 */
#include "game/effects/showcase_movement.h"

#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/game_object.h"

namespace game {

void ShowcaseMovement::update() {
  const float h = runtime().input().axisHorizontal();
  const float t = static_cast<float>(runtime().clock().deltaTime());
  engine::GameObject& me = gameObject();
  me.setPosition(me.position() + glm::vec3(0, 0, h * t));
}

}  // namespace game
