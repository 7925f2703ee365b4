#pragma once
// One way to start the real game headless on the installed assets, so every
// mode's test harness boots the runtime exactly as the others do.
#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/runtime/runtime.h"
#include "game/app_support.h"

namespace e2esupport {

inline std::unique_ptr<engine::Runtime> bootGameRuntime(const std::filesystem::path& dataDir, uint64_t seed) {
  engine::RuntimeConfig cfg;
  cfg.assetDir = TOYLAUNCH_ASSET_DIR;
  cfg.dataDir = dataDir;
  cfg.seed = seed;
  auto rt = std::make_unique<engine::Runtime>(cfg);
  game::bootGame(*rt);
  rt->setSceneTable(game::gameSceneTable());
  return rt;
}

}  // namespace e2esupport
