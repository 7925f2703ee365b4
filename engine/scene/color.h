#pragma once
// The colour of UI and materials, and its text form: scene files write
// colours as hex strings, and so do the UI's rich-text tags.
#include <optional>
#include <string_view>

#include <glm/glm.hpp>

namespace engine {

// Linear 0..1 RGBA.
using Color = glm::vec4;
// "#rrggbb" or "#rrggbbaa"; nullopt if malformed.
std::optional<Color> parseHexColor(std::string_view hex);

}  // namespace engine
