/*
 * Makes the two text components known to the registry under their class names. The text tables,
 * boxes and file names of LocalisedTextManager are bound as fields and its five parameterless
 * loaders as operations.
 */
#include "game/text/register_text.h"

#include "engine/scene/registry.h"
#include "game/text/localised_text_manager.h"
#include "game/text/localization_manager.h"

namespace game {

void registerTextComponents(engine::Registry& r) {
  // The first name stands for both components, as they are added together; finding it means an
  // earlier call has done the work.
  if (r.find("LocalisedTextManager")) return;
  r.add<LocalisedTextManager>("LocalisedTextManager")
      .field("eng", &LocalisedTextManager::eng)
      .field("tr", &LocalisedTextManager::tr)
      .field("de", &LocalisedTextManager::de)
      .field("jp", &LocalisedTextManager::jp)
      .field("fr", &LocalisedTextManager::fr)
      .field("AllTextBox", &LocalisedTextManager::AllTextBox)
      .field("engFile", &LocalisedTextManager::engFile)
      .field("trFile", &LocalisedTextManager::trFile)
      .field("deFile", &LocalisedTextManager::deFile)
      .field("jpFile", &LocalisedTextManager::jpFile)
      .field("frFile", &LocalisedTextManager::frFile)
      .op("LoadEnglishText", &LocalisedTextManager::LoadEnglishText)
      .op("LoadTurkishText", &LocalisedTextManager::LoadTurkishText)
      .op("LoadGermanText", &LocalisedTextManager::LoadGermanText)
      .op("LoadJapaneseText", &LocalisedTextManager::LoadJapaneseText)
      .op("LoadFrenchText", &LocalisedTextManager::LoadFrenchText);
  // No fields are bound here: the map is filled at run time by LoadLocalizedText.
  r.add<LocalizationManager>("LocalizationManager");
}

}  // namespace game
