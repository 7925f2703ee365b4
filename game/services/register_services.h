#pragma once
// Registers the components of game/services (PlayGames, IAPManager, AdHandler, MainGui) with their scene fields and
// bindable operations. Called by game::registerGameComponents(); safe to call
// again.
namespace engine {
class Registry;
}

namespace game {
void registerServicesComponents(engine::Registry& r);
}
