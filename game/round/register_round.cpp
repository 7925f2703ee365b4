/*
 * Describes gamePlayManager to the component registry under a string name, listing the members a
 * scene can fill in and the operations that can be bound by name. Several of them are inherited
 * from roundController and are registered through the derived type.
 */
#include "game/round/register_round.h"

#include "engine/scene/registry.h"
#include "game/round/game_play_manager.h"

namespace game {

void registerRoundComponents(engine::Registry& r) {
  // A second call finds the name already present and leaves the registry as it is.
  if (r.find("gamePlayManager")) return;
  // The quoted names are the lookup keys, so renaming a C++ member does not require changing its
  // string, while changing a string breaks whatever refers to it.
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

}  // namespace game
