/*
 * Converts hex colour text to floats, rejecting a wrong length, a missing # or a non-hex digit.
 */
#include "engine/scene/color.h"

namespace engine {

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<Color> parseHexColor(std::string_view hex) {
  if (hex.size() != 7 && hex.size() != 9) return std::nullopt;
  if (hex[0] != '#') return std::nullopt;
  Color c{0, 0, 0, 1};
  // One pass per digit pair: "#ff8000" gives 255, 128, 0, so (1, 0.502, 0), and alpha stays 1.
  for (size_t i = 0; i * 2 + 1 < hex.size(); ++i) {
    const int hi = hexDigit(hex[1 + i * 2]), lo = hexDigit(hex[2 + i * 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    c[static_cast<int>(i)] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return c;
}

}  // namespace engine
