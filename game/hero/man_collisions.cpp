#include "game/hero/man_collisions.h"

namespace game {

void manCollisions::awake() {}
void manCollisions::start() {}
void manCollisions::onEnable() {}
void manCollisions::update() {}
void manCollisions::onTriggerEnter(const engine::Contact&) {}
void manCollisions::onCollisionEnter(const engine::Contact&) {}
void manCollisions::onCollisionStay(const engine::Contact&) {}
void manCollisions::onCollisionExit(const engine::Contact&) {}

}  // namespace game
