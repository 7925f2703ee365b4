#include "engine/media/clips.h"

namespace engine {

// The looping sounds (engine_hum, jetpack, buzz, music) are short loops;
// the rest are one-shots, long enough to read as what they are.
const std::vector<ClipInfo>& clipCatalog() {
  static const std::vector<ClipInfo> clips = {
      {"engine_hum", 2.0}, {"thud", 0.35},   {"thud_soft", 0.25}, {"break", 0.6},  {"glass", 0.8},  {"coin", 0.3},
      {"jetpack", 1.5},    {"rocket", 1.2},  {"whoosh", 0.6},     {"click", 0.08}, {"pop", 0.2},    {"buzz", 1.0},
      {"web", 0.7},        {"life", 0.8},    {"cheer", 2.5},      {"roll", 1.8},   {"music", 32.0},
      {"pin", 0.5},
  };
  return clips;
}

double clipLength(std::string_view name) {
  for (const ClipInfo& c : clipCatalog())
    if (name == c.name) return c.length;
  return 0;
}

}  // namespace engine
