#include "game/menu/level_select.h"

namespace game {

void levelSelect::awake() {}
void levelSelect::ActivateBasket() {}
void levelSelect::ActivateBowling() {}
void levelSelect::ReplayCurrentLevel() {}
void levelSelect::LoadMainMenu() {}

}  // namespace game
