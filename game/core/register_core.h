#pragma once
// Registers the components of game/core (PlayerDataHandler, PrefsHandler)
// and their bindable operations. Called by game::registerGameComponents().
namespace engine {
class Registry;
}

namespace game {
void registerCoreComponents(engine::Registry& r);
}
