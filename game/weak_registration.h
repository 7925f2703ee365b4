#pragma once
// The registration functions of the other game modules. Declared weak so that
// the game links while a module is still on its way; registerGameComponents
// calls each one that is present.
namespace engine {
class Registry;
}

namespace game {
[[gnu::weak]] void registerCoreComponents(engine::Registry& r);
[[gnu::weak]] void registerEffectsComponents(engine::Registry& r);
}  // namespace game
