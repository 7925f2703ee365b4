/*
 * Ties string names to members of gamePlayManagerBowling, so that scene data can fill its fields
 * and call its operations by name, and adds BowlingPinCollisions by its type name alone. Both are
 * added in one go, behind a single check.
 */
#include "game/bowling/register_bowling.h"

#include "engine/scene/registry.h"
#include "game/bowling/bowling_pin_collisions.h"
#include "game/bowling/game_play_manager_bowling.h"

namespace game {

void registerBowlingComponents(engine::Registry& r) {
  // Looking up the controller alone is enough: the two components are added together below, so
  // when its name is found the pins' component was added too.
  if (r.find("gamePlayManagerBowling")) return;
  // The strings are the lookup keys, separate from the C++ names they repeat. Several members,
  // such as gamePlayPause and canPlay's neighbours imgCarAmount and cam0, are inherited from the
  // round controller and not declared by the bowling class.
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

}  // namespace game
