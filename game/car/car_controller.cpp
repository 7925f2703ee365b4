#include "game/car/car_controller.h"

namespace game {

void carController::awake() {}
void carController::fixedUpdate() {}
void carController::onTriggerEnter(const engine::Contact&) {}
void carController::onTriggerExit(const engine::Contact&) {}
void carController::HidePausePanel() {}

}  // namespace game
