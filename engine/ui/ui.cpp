// STUB: replaced by the ui module.
#include "engine/ui/ui.h"
#include "engine/scene/engine_components.h"
namespace engine {
UiSystem::UiSystem(Runtime& rt) : rt_(rt) {}
void UiSystem::beginFrame() {}
void registerUiComponents(Registry&) {}
std::optional<Color> parseHexColor(std::string_view) { return std::nullopt; }
}  // namespace engine
