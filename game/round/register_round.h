#pragma once
// Registers the components of game/round (gamePlayManager) with their scene fields and
// bindable operations. Called by game::registerGameComponents(); safe to call
// again.
namespace engine {
class Registry;
}

namespace game {
void registerRoundComponents(engine::Registry& r);
}
