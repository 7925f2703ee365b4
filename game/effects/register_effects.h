#pragma once
namespace engine {
class Registry;
}

namespace game {
// Screen effects, scripted motion, the puff of a fallen figure and the gold
// magnet: their scene fields and bindable operations.
void registerEffectsComponents(engine::Registry& r);
}  // namespace game
