#pragma once
// The game's one package id, in reverse-DNS form, and the store-page link
// built from it. The desktop entry and the app metadata carry the same id;
// change it here and there together.
#include <string>

namespace game {

inline constexpr const char* kPackageId = "io.github.toylaunch.game";

// The store app's page of the game: "market://details?id=" and the id.
inline std::string storePageLink() { return std::string("market://details?id=") + kPackageId; }

}  // namespace game
