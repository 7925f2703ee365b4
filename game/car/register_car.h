#pragma once
// Registers the components of game/car (carController) with their scene fields and
// bindable operations. Called by game::registerGameComponents(); safe to call
// again.
namespace engine {
class Registry;
}

namespace game {
void registerCarComponents(engine::Registry& r);
}
