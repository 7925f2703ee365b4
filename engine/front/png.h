#pragma once
// PNG files through stb_image_write.
#include <cstdint>
#include <string>
#include <vector>

namespace engine::front {

// RGBA pixels; `bottomUp` when the first row is the bottom one (GL read-back).
bool writePng(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba, bool bottomUp,
              std::string& error);

}  // namespace engine::front
