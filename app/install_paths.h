#pragma once
// Where an installed toylaunch finds its read-only content: the install
// rules put the executable in PREFIX/bin and the content in
// PREFIX/share/toylaunch, and the game finds it from where it runs, so that
// any prefix given at install time works. A game run from its build folder
// has no such folder beside it and reads the source tree's assets.
#include <filesystem>

namespace app {

// `exe`'s installed content folder (exe/../../share/toylaunch, from
// TOYLAUNCH_DATA_FROM_BIN) when it holds the game's scenes; otherwise
// `fallback`.
std::filesystem::path installedAssetDir(const std::filesystem::path& exe, const std::filesystem::path& fallback);

// The running executable's own path (empty when it cannot be told).
std::filesystem::path executablePath();

}  // namespace app
