/*
 * Finds the content folder from where the executable lies. executablePath is empty when the link
 * cannot be read, and installedAssetDir then returns its fallback, so callers can chain them
 * unchecked.
 */
#include "app/install_paths.h"

#include <system_error>

#ifndef TOYLAUNCH_DATA_FROM_BIN
#define TOYLAUNCH_DATA_FROM_BIN "../share/toylaunch"
#endif

namespace app {

std::filesystem::path installedAssetDir(const std::filesystem::path& exe, const std::filesystem::path& fallback) {
  if (exe.empty()) return fallback;
  std::error_code ec;
  // /usr/bin/toylaunch gives /usr/share/toylaunch.
  const std::filesystem::path dir = (exe.parent_path() / TOYLAUNCH_DATA_FROM_BIN).lexically_normal();
  if (std::filesystem::is_directory(dir / "scenes", ec)) return dir;
  return fallback;
}

std::filesystem::path executablePath() {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : p;
}

}  // namespace app
