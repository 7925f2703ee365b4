#pragma once
// Registers the components of game/text (LocalisedTextManager, LocalizationManager) with their scene fields
// and bindable operations. Called by game::registerGameComponents(); safe to
// call again.
namespace engine {
class Registry;
}

namespace game {
void registerTextComponents(engine::Registry& r);
}
