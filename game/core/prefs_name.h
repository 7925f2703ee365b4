#pragma once
// The keys that PrefsHandler reads and writes.
namespace game {

struct PrefsName {
  static constexpr const char* Muted = "Muted";
  static constexpr const char* Volume = "Volume";
  static constexpr const char* IsLoggedIn = "IsLoggedIn";
  static constexpr const char* IsGyroControl = "IsGyroControl";
};

}  // namespace game
