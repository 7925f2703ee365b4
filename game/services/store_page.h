#pragma once
// The game's package id, in reverse-DNS form, and the store-page link built
// from it. The id is set once, as TOYLAUNCH_APP_ID in the top-level
// CMakeLists.txt, which names the desktop entry and the metadata too.
#include <string>

namespace game {

inline constexpr const char* kPackageId = TOYLAUNCH_APP_ID;

// The store app's page of the game: "market://details?id=" and the id.
inline std::string storePageLink() { return std::string("market://details?id=") + kPackageId; }

}  // namespace game
