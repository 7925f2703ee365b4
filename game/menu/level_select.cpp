#include "game/menu/level_select.h"

#include "engine/data/prefs.h"
#include "engine/platform/services.h"
#include "engine/runtime/runtime.h"
#include "game/core/pref_keys.h"

namespace game {

void levelSelect::awake() {
  for (size_t i = 0; i < 2 && i < gameCanvas.size(); ++i)
    if (gameCanvas[i]) gameCanvas[i]->setActive(true);
  const int level = GamePrefs(runtime().prefs()).getInt(PrefKeys::level);
  if (level == 0) currentLevel = kBowlingLevel;
  else if (level == 1) currentLevel = kWallLevel;
  if (currentLevel == kWallLevel) {
    ActivateBasket();
    if (btnPause1) btnPause1->setActive(true);
    if (btnPause2) btnPause2->setActive(false);
  } else if (currentLevel == kBowlingLevel) {
    ActivateBowling();
    if (btnPause1) btnPause1->setActive(false);
    if (btnPause2) btnPause2->setActive(true);
  }
}

void levelSelect::ActivateBasket() { BasketGameManager->setActive(true); }

void levelSelect::ActivateBowling() {
  if (BowlingGameManager) BowlingGameManager->setActive(true);
}

void levelSelect::ReplayCurrentLevel() {
  GamePrefs prefs(runtime().prefs(), PrefReader::LevelSelect);
  const int cars = prefs.getNumber(PrefKeys::DashP);
  if (cars <= 0) {
    if (runtime().services().ads().isReady("rewardedVideo")) {
      if (pnlNotEnoughCarsWatchVideo) pnlNotEnoughCarsWatchVideo->setActive(true);
    } else if (pnlNotEnoughCarsBuyOne) {
      pnlNotEnoughCarsBuyOne->setActive(true);
    }
    return;
  }
  prefs.setNumber(PrefKeys::DashP, cars - 1);
  runtime().loadScene(1);
}

void levelSelect::LoadMainMenu() { runtime().loadScene(0); }

void levelSelect::creditPack(int gold) {
  GamePrefs prefs(runtime().prefs(), PrefReader::LevelSelect);
  const int64_t total = static_cast<int64_t>(prefs.getNumber(PrefKeys::DashM)) + gold;
  prefs.setNumber(PrefKeys::DashM, total);
  // What was stored, so the counter shows a sum clamped to 32 bits as kept.
  playerMoney = prefs.getNumber(PrefKeys::DashM);
  if (txtMoney) txtMoney->text = std::to_string(playerMoney);
  if (pnlMarket) pnlMarket->setActive(false);
  if (pnlBuySuccess) pnlBuySuccess->setActive(true);
}

void levelSelect::ShowBuySuccess() {
  playerMoney = GamePrefs(runtime().prefs(), PrefReader::LevelSelect).getNumber(PrefKeys::DashM);
  if (txtMoney) txtMoney->text = std::to_string(playerMoney);
  if (pnlBuySuccess) pnlBuySuccess->setActive(true);
}

}  // namespace game
