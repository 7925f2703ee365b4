/*
 * Gives carController's scene fields and its one bindable operation the names by which scenes
 * refer to them.
 */
#include "game/car/register_car.h"

#include "engine/scene/registry.h"
#include "game/car/car_controller.h"
#include "game/bowling/game_play_manager_bowling.h"
#include "game/round/game_play_manager.h"

namespace game {

void registerCarComponents(engine::Registry& r) {
  // Makes a second call do nothing, so the names are not added twice.
  if (r.find("carController")) return;
  r.add<carController>("carController")
      .field("gameManager", &carController::gameManager)
      .field("gameManagerBowling", &carController::gameManagerBowling)
      .field("cam2", &carController::cam2)
      .field("PE_CarBrokenGlass", &carController::PE_CarBrokenGlass)
      .field("tutorial", &carController::tutorial)
      .op("HidePausePanel", &carController::HidePausePanel);
}

}  // namespace game
