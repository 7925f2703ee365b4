/*
 * Loads one language's texts into a map and answers lookups from it. LoadLocalizedText has to run
 * before GetLocalizedValue can find anything, and each load replaces the texts of the one before.
 * Failures are logged rather than thrown.
 */
#include "game/text/localization_manager.h"

#include <filesystem>

#include "engine/data/files.h"
#include "engine/data/log.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/assets.h"
#include "game/text/localization_data.h"

namespace game {

std::string LocalizationManager::GetFileNameWithEnum(Language language) {
  std::string name;
  switch (language) {
    case Language::En: name = "en"; break;
    case Language::Es: name = "es"; break;
  }
  return name + ".json";
}

void LocalizationManager::LoadLocalizedText(Language language) {
  localizedText = {};
  const std::string name = GetFileNameWithEnum(language);
  const std::filesystem::path file = runtime().assets().path(kFolder) / name;
  std::error_code ec;
  // The overload with an error code returns false on a file system error, where the plain one
  // would throw.
  if (!std::filesystem::is_regular_file(file, ec)) {
    engine::Log::error("Localization Manager couldn't find localization " + name + " text file");
    return;
  }
  const auto text = engine::readFile(file);
  if (!text) {
    engine::Log::error(file.string() + ": cannot be read");
    return;
  }
  LocalizationParse parsed = parseLocalizationData(*text, file.string());
  // The items are taken over before the error is looked at, because a repeated key reports an
  // error and still delivers the entries before it.
  localizedText = std::move(parsed.items);
  if (!parsed.error.empty()) engine::Log::error(parsed.error);
}

std::string LocalizationManager::GetLocalizedValue(const std::string& key) {
  if (auto it = localizedText.find(key); it != localizedText.end()) return it->second;
  engine::Log::error("Localization text doesn't contain " + key + " key");
  return kMissing;
}

}  // namespace game
