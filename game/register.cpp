#include "game/register.h"

#include "engine/scene/registry.h"
#include "game/bowling/bowling_pin_collisions.h"
#include "game/bowling/game_play_manager_bowling.h"
#include "game/core/register_core.h"
#include "game/effects/register_effects.h"
#include "game/car/car_controller.h"
#include "game/hero/man_collisions.h"
#include "game/hero/man_controller.h"
#include "game/menu/level_select.h"
#include "game/round/game_play_manager.h"
#include "game/services/play_games.h"

namespace game {

namespace {

void registerRound(engine::Registry& r) {
  r.add<gamePlayManager>("gamePlayManager")
      .field("imgCarAmount", &gamePlayManager::imgCarAmount)
      .field("imgGoldAmount", &gamePlayManager::imgGoldAmount)
      .field("analogJoystick", &gamePlayManager::analogJoystick)
      .field("joystickCanvas", &gamePlayManager::joystickCanvas)
      .field("cam0", &gamePlayManager::cam0)
      .field("cam1", &gamePlayManager::cam1)
      .field("CandleWall", &gamePlayManager::CandleWall)
      .field("btnPause", &gamePlayManager::btnPause)
      .field("txtGolds", &gamePlayManager::txtGolds)
      .field("backupShelf", &gamePlayManager::backupShelf)
      .field("carResetPosition", &gamePlayManager::carResetPosition)
      .op("gamePlayPause", &gamePlayManager::gamePlayPause)
      .op("gamePlayResume", &gamePlayManager::gamePlayResume)
      .op("resetGame", &gamePlayManager::resetGame)
      .op("ControllerStaticJostick", &gamePlayManager::ControllerStaticJostick)
      .op("ControllerDynamicJostick", &gamePlayManager::ControllerDynamicJostick)
      .op("hideSummary", &gamePlayManager::hideSummary)
      .op("hideNotif", &gamePlayManager::hideNotif);
}

void registerBowling(engine::Registry& r) {
  r.add<gamePlayManagerBowling>("gamePlayManagerBowling")
      .field("imgCarAmount", &gamePlayManagerBowling::imgCarAmount)
      .field("imgGoldAmount", &gamePlayManagerBowling::imgGoldAmount)
      .field("analogJoystick", &gamePlayManagerBowling::analogJoystick)
      .field("joystickCanvas", &gamePlayManagerBowling::joystickCanvas)
      .field("cam0", &gamePlayManagerBowling::cam0)
      .field("cam1", &gamePlayManagerBowling::cam1)
      .field("cam2", &gamePlayManagerBowling::cam2)
      .field("cam3", &gamePlayManagerBowling::cam3)
      .field("cam4", &gamePlayManagerBowling::cam4)
      .field("btnPause", &gamePlayManagerBowling::btnPause)
      .field("txtGolds", &gamePlayManagerBowling::txtGolds)
      .field("BowlingPins", &gamePlayManagerBowling::BowlingPins)
      .field("train", &gamePlayManagerBowling::train)
      .field("pauseCard", &gamePlayManagerBowling::pauseCard)
      .op("gamePlayPause", &gamePlayManagerBowling::gamePlayPause)
      .op("gamePlayResume", &gamePlayManagerBowling::gamePlayResume)
      .op("resetGame", &gamePlayManagerBowling::resetGame)
      .op("ControllerStaticJostick", &gamePlayManagerBowling::ControllerStaticJostick)
      .op("ControllerDynamicJostick", &gamePlayManagerBowling::ControllerDynamicJostick)
      .op("hideSummary", &gamePlayManagerBowling::hideSummary)
      .op("hideNotif", &gamePlayManagerBowling::hideNotif)
      .op("hidePausePanel", &gamePlayManagerBowling::hidePausePanel)
      .op("loadMainMenu", &gamePlayManagerBowling::loadMainMenu);
  r.add<BowlingPinCollisions>("BowlingPinCollisions");
}

void registerCar(engine::Registry& r) {
  r.add<carController>("carController")
      .field("gameManager", &carController::gameManager)
      .field("gameManagerBowling", &carController::gameManagerBowling)
      .field("cam2", &carController::cam2)
      .field("PE_CarBrokenGlass", &carController::PE_CarBrokenGlass)
      .field("tutorial", &carController::tutorial)
      .op("HidePausePanel", &carController::HidePausePanel);
}

void registerHero(engine::Registry& r) {
  r.add<manController>("manController")
      .field("cam3", &manController::cam3)
      .field("cam4", &manController::cam4)
      .field("chars", &manController::chars);
  r.add<manCollisions>("manCollisions");
}

void registerMenu(engine::Registry& r) {
  r.add<levelSelect>("levelSelect")
      .field("BasketGameManager", &levelSelect::BasketGameManager)
      .field("BowlingGameManager", &levelSelect::BowlingGameManager)
      .field("gameCanvas", &levelSelect::gameCanvas)
      .field("btnPause1", &levelSelect::btnPause1)
      .field("btnPause2", &levelSelect::btnPause2)
      .field("pnlVideo", &levelSelect::pnlVideo)
      .field("pnlNotEnoughCarsWatchVideo", &levelSelect::pnlNotEnoughCarsWatchVideo)
      .field("pnlNotEnoughCarsBuyOne", &levelSelect::pnlNotEnoughCarsBuyOne)
      .field("pnlReward", &levelSelect::pnlReward)
      .field("pnlNotEnoughMoney", &levelSelect::pnlNotEnoughMoney)
      .field("txtMoney", &levelSelect::txtMoney)
      .field("txtPlayerCars", &levelSelect::txtPlayerCars)
      .field("pnlMarket", &levelSelect::pnlMarket)
      .field("soundON", &levelSelect::soundON)
      .field("soundOFF", &levelSelect::soundOFF)
      .field("btnSoundOnOff", &levelSelect::btnSoundOnOff)
      .field("pnlBuySuccess", &levelSelect::pnlBuySuccess)
      .op("ActivateBasket", &levelSelect::ActivateBasket)
      .op("ActivateBowling", &levelSelect::ActivateBowling)
      .op("ReplayCurrentLevel", &levelSelect::ReplayCurrentLevel)
      .op("LoadMainMenu", &levelSelect::LoadMainMenu);
}

void registerServices(engine::Registry& r) { r.add<PlayGames>("PlayGames"); }

}  // namespace

void registerGameComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::registerEngineComponents();
  auto& r = engine::registry();
  registerRound(r);
  registerBowling(r);
  registerCar(r);
  registerHero(r);
  registerMenu(r);
  registerServices(r);
  registerCoreComponents(r);
  registerEffectsComponents(r);
}

}  // namespace game
