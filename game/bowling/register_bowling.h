#pragma once
// Registers the components of game/bowling (gamePlayManagerBowling,
// BowlingPinCollisions) with their scene fields and bindable operations.
// Called by game::registerGameComponents(); safe to call again.
namespace engine {
class Registry;
}

namespace game {
void registerBowlingComponents(engine::Registry& r);
}
