/*
 * Checks an RGBA buffer, then writes it as a PNG file, returning false with a reason on failure.
 */
#include "engine/front/png.h"

#include <cerrno>
#include <cstring>

#define STBIW_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace engine::front {

bool writePng(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba, bool bottomUp,
              std::string& error) {
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
    error = "no pixels to write";
    return false;
  }
  stbi_flip_vertically_on_write(bottomUp ? 1 : 0);
  // Cleared so that an earlier call's errno is not reported for this write.
  errno = 0;
  const int ok = stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4);
  // The flip flag is global to stb, so it is put back afterwards.
  stbi_flip_vertically_on_write(0);
  if (!ok) {
    error = errno ? std::strerror(errno) : "the PNG could not be written";
    return false;
  }
  return true;
}

}  // namespace engine::front
