/*
 * Makes the hero components known to the registry by name, with the fields a scene can fill.
 */
#include "game/hero/register_hero.h"

#include "engine/scene/registry.h"
#include "game/hero/magnet.h"
#include "game/hero/man_collisions.h"
#include "game/hero/man_controller.h"

namespace game {

void registerHeroComponents(engine::Registry& r) {
  // All three are added together, so finding manController means there is nothing left to do.
  if (r.find("manController")) return;
  r.add<manController>("manController")
      .field("cam3", &manController::cam3)
      .field("cam4", &manController::cam4)
      .field("chars", &manController::chars);
  r.add<manCollisions>("manCollisions");
  r.add<magnet>("magnet").field("activeMan", &magnet::activeMan);
}

}  // namespace game
