#pragma once
// Registers the components of game/hero (manController, manCollisions, magnet) with their scene fields and
// bindable operations. Called by game::registerGameComponents(); safe to call
// again.
namespace engine {
class Registry;
}

namespace game {
void registerHeroComponents(engine::Registry& r);
}
