#pragma once
// Key/value texts of one language at a time, read from the read-only content
// folder (assets/localisation/<file>), one scene-wide instance:
//
//   auto& texts = LocalizationManager::Instance(*this);
//   texts.LoadLocalizedText(LocalizationManager::Language::Es);
//   label->text = texts.GetLocalizedValue("play");   // "MISSING TEXT" if absent
//
// Every load starts from an empty map; a missing, non-JSON or ill-shaped file
// leaves it empty, a key that occurs twice keeps what came before it.
#include <cstdint>
#include <map>
#include <string>

#include "game/core/singleton.h"

namespace game {

class LocalizationManager : public Singleton<LocalizationManager> {
 public:
  enum class Language : int32_t { En = 0, Es = 1 };
  // Where the files live, under the assets folder.
  static constexpr const char* kFolder = "localisation";
  static constexpr const char* kMissing = "MISSING TEXT";

  std::map<std::string, std::string> localizedText;

  void LoadLocalizedText(Language language);
  std::string GetLocalizedValue(const std::string& key);
  // "en.json", "es.json"; ".json" alone for a value outside the enumeration.
  static std::string GetFileNameWithEnum(Language language);
};

}  // namespace game
