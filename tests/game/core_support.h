#pragma once
// Shared by the game/core tests: registration, a probe component that looks
// at the record the way a market item does, and reading the save file back.
#include <algorithm>
#include <filesystem>
#include <mutex>

#include "engine/data/files.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/registry.h"
#include "game/core/player_data_handler.h"
#include "game/core/register_core.h"
#include "game/core/save_file.h"
#include "support/temp_dir.h"

namespace coretest {

// Looks the record up in awake (before the scene-loaded notification) or in
// start (after it), as the game's components do.
struct coreRecordProbe : engine::Behaviour<coreRecordProbe> {
  bool early = false;
  int seenMoney = -1;
  bool seenCar2 = false;
  void awake() override {
    if (early) look();
  }
  void start() override {
    if (!early) look();
  }
  void look() {
    auto& d = *game::PlayerDataHandler::Instance(scene()).inGamePlayerData;
    seenMoney = d.GetMoney();
    seenCar2 = d.CheckIfItemPurchased("car2");
  }
};

inline void registerAll() {
  static std::once_flag once;
  std::call_once(once, [] {
    game::registerCoreComponents(engine::registry());
    engine::registry().add<coreRecordProbe>("coreRecordProbe").field("early", &coreRecordProbe::early);
  });
}

inline std::filesystem::path fixture(const std::string& name) {
  return std::filesystem::path(TOYLAUNCH_FIXTURE_DIR) / name;
}

inline engine::RuntimeConfig config(const testsupport::TempDir& dir) {
  engine::RuntimeConfig cfg;
  cfg.dataDir = dir.path();
  cfg.assetDir = TOYLAUNCH_ASSET_DIR;
  return cfg;
}

inline game::PlayerData fileRecord(const std::filesystem::path& dir, const std::string& key = "QH748#") {
  return game::decodeSaveText(engine::readFile(dir / "PlayerData.json").value(), key);
}

inline std::vector<std::string> filesStartingWith(const std::filesystem::path& dir, const std::string& prefix) {
  std::vector<std::string> out;
  for (auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Every test runs with the default pass phrase unless it sets its own, and
// with no configuration file of the machine's user.
struct CleanKeySetting {
  testsupport::TempDir config;
  testsupport::ScopedEnv env{"TOYLAUNCH_ENCRYPTION_KEY", std::nullopt};
  testsupport::ScopedEnv xdg{"XDG_CONFIG_HOME", config.path().string()};
};

}  // namespace coretest
