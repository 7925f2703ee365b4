#include "game/round/game_play_manager.h"

namespace game {

void gamePlayManager::awake() {}
void gamePlayManager::onEnable() {}
void gamePlayManager::update() {}
void gamePlayManager::gamePlayPause() {}
void gamePlayManager::gamePlayResume() {}
void gamePlayManager::resetGame() {}
void gamePlayManager::ControllerStaticJostick() {}
void gamePlayManager::ControllerDynamicJostick() {}
void gamePlayManager::hideSummary() {}
void gamePlayManager::hideNotif() {}

}  // namespace game
