#include "game/core/register_core.h"

#include "engine/scene/registry.h"
#include "game/core/player_data_handler.h"
#include "game/core/prefs_handler.h"

namespace game {

void registerCoreComponents(engine::Registry& r) {
  if (r.find("PlayerDataHandler")) return;
  // The pass phrase is deliberately not a field: a scene file is no place
  // for a secret.
  r.add<PlayerDataHandler>("PlayerDataHandler")
      .op("RestoreData", &PlayerDataHandler::RestoreData)
      .op("GetJsonFile", &PlayerDataHandler::GetJsonFile)
      .op("SaveInGamePlayerDataToFile", &PlayerDataHandler::SaveInGamePlayerDataToFile)
      .op("SetJsonDefaultValue", &PlayerDataHandler::SetJsonDefaultValue);
  r.add<PrefsHandler>("PrefsHandler")
      .op("SetVolume", &PrefsHandler::SetVolume)
      .op("SetMuted", &PrefsHandler::SetMuted)
      .op("SetIsGyroControl", &PrefsHandler::SetIsGyroControl)
      .op("SetIsLoggedIn", &PrefsHandler::SetIsLoggedIn)
      .op("DeleteAll", &PrefsHandler::DeleteAll)
      .op("DeleteKey", &PrefsHandler::DeleteKey);
}

}  // namespace game
