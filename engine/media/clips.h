#pragma once
// The sound clips the game uses. The front end synthesises them at start-up;
// headless runs only need their lengths.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ClipInfo {
  const char* name;
  double length;  // seconds at pitch 1
};

// engine_hum, thud, thud_soft, break, glass, coin, jetpack, rocket, whoosh,
// click, pop, buzz, web, life, cheer, roll, music.
const std::vector<ClipInfo>& clipCatalog();
// Length in seconds; 0 for an unknown clip (which then plays nothing).
double clipLength(std::string_view name);

}  // namespace engine
