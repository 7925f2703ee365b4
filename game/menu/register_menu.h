#pragma once
// Registers the components of game/menu (levelSelect) with their scene fields and
// bindable operations. Called by game::registerGameComponents(); safe to call
// again.
namespace engine {
class Registry;
}

namespace game {
void registerMenuComponents(engine::Registry& r);
}
