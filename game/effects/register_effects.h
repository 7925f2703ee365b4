#pragma once
namespace engine {
class Registry;
}

namespace game {
// Screen effects, scripted motion and the puff of a fallen figure: their
// scene fields and bindable operations. Called by
// game::registerGameComponents(); safe to call again.
void registerEffectsComponents(engine::Registry& r);
}  // namespace game
