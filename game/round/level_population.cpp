// Laying out the level for every round: coins, power-ups, mines, the wasp,
// the breakables, and the fresh shelf after ten fallen figures.
//
// Placement is still to come; until it does, the level keeps the layout the
// scene was authored with.
#include "engine/scene/scene.h"
#include "game/round/game_play_manager.h"

namespace game {

void gamePlayManager::createPowerups() {}

void gamePlayManager::resetAllBreakables() {}

void gamePlayManager::createBreakables() {}

void gamePlayManager::createWaspPath() {}

void gamePlayManager::OpenNewShelf() {
  scene().find("Shelves_Open").setActive(false);
  backupShelf->setActive(true);
  fallenGuys = 0;
  totalScore += 20000;
  txtScore->text = std::to_string(totalScore);
  newShelfOpened = true;
}

}  // namespace game
