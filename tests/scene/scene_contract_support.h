#pragma once
// What the scene contract tests share: the car and hero rosters in carousel
// order, where the scene files live, and a runtime on the installed assets,
// so the menu and game checks cannot drift apart on any of them.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/runtime/runtime.h"

namespace scenecontract {

inline const std::vector<std::string> kCars = {"Ford_Mustang", "G_Class",   "Shelby_Cobra", "Panzer_III",
                                               "Lotus_Seven",  "Golf_Cart", "Anadol",       "Murat_124"};
inline const std::vector<std::string> kHeroes = {"Werewolf", "Medusa",  "Minotaur",  "Asimo",
                                                 "Legoman",  "Knight",  "Pirate",    "Voodoo",
                                                 "Ra",       "Scarecrow", "Janissary", "Oilwrestler"};

inline std::filesystem::path sceneFile(const std::string& name) {
  return std::filesystem::path(TOYLAUNCH_ASSET_DIR) / "scenes" / name;
}

inline engine::RuntimeConfig runtimeConfig(const std::filesystem::path& dataDir) {
  engine::RuntimeConfig cfg;
  cfg.assetDir = TOYLAUNCH_ASSET_DIR;
  cfg.dataDir = dataDir;
  return cfg;
}

}  // namespace scenecontract
