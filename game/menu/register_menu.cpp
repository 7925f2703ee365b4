/*
 * Ties levelSelect and UISlide to the string names by which scene data refers to them, their
 * fields and their operations, each name paired with a member pointer, so a renamed string must be
 * changed in that data too.
 */
#include "game/menu/register_menu.h"

#include "engine/scene/registry.h"
#include "game/menu/level_select.h"
#include "game/menu/ui_slide.h"

namespace game {

void registerMenuComponents(engine::Registry& r) {
  // levelSelect stands for both components: once it is found, the UISlide registration below is
  // skipped as well.
  if (r.find("levelSelect")) return;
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
  // items and draggingTime are left out because they are run-time state: start() fills the list
  // from the object's children, and update() counts the time.
  r.add<UISlide>("UISlide")
      .field("minDraggingTime", &UISlide::minDraggingTime)
      .field("dragging", &UISlide::dragging)
      .field("activeButtonIndex", &UISlide::activeButtonIndex);
}

}  // namespace game
