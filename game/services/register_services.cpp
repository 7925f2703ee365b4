#include "game/services/register_services.h"

#include "engine/scene/registry.h"
#include "game/services/play_games.h"

namespace game {

void registerServicesComponents(engine::Registry& r) {
  if (r.find("PlayGames")) return;
  r.add<PlayGames>("PlayGames");
}

}  // namespace game
