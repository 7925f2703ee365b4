#include "game/hero/man_controller.h"

namespace game {

void manController::awake() {}
void manController::onEnable() {}
void manController::start() {}
void manController::fixedUpdate() {}

}  // namespace game
