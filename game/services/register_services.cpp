/*
 * Enters the service components in the registry under the names that scene data uses, along with
 * their fields and operations. One lookup at the start makes repeated calls harmless.
 */
#include "game/services/register_services.h"

#include "engine/scene/registry.h"
#include "game/services/ad_handler.h"
#include "game/menu/level_select.h"
#include "game/menu/main_menu_manager.h"
#include "game/services/iap_manager.h"
#include "game/services/main_gui.h"
#include "game/services/play_games.h"

namespace game {

void registerServicesComponents(engine::Registry& r) {
  // PlayGames stands for the whole set: if it is found, none of the others are added.
  if (r.find("PlayGames")) return;
  r.add<PlayGames>("PlayGames");
  // The quoted names are what scenes refer to, so changing one breaks scenes that use it.
  r.add<IAPManager>("IAPManager")
      .field("MainManager", &IAPManager::MainManager)
      .field("LevelSelect", &IAPManager::LevelSelect)
      .field("inGame", &IAPManager::inGame)
      .op("buy10K", &IAPManager::buy10K)
      .op("buy50K", &IAPManager::buy50K)
      .op("buy100K", &IAPManager::buy100K)
      .op("buy1mil", &IAPManager::buy1mil)
      .op("RestorePurchases", &IAPManager::RestorePurchases)
      .op("InitializePurchasing", &IAPManager::InitializePurchasing);
  r.add<AdHandler>("AdHandler");
  r.add<MainGui>("MainGui").field("mWaitingForAuth", &MainGui::mWaitingForAuth).field("mStatusText", &MainGui::mStatusText);
}

}  // namespace game
