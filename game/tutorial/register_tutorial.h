#pragma once
namespace engine {
class Registry;
}
namespace game {
// The tutorial scene's components, their scene-set fields and operations.
void registerTutorialComponents(engine::Registry& r);
}  // namespace game
