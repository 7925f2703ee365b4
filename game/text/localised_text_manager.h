#pragma once
// The menu's fixed text tables, one per interface language, read by index:
// twelve loading hints (0-11), the car names and descriptions (50-57,
// 58-65) and the hero names and descriptions (66-77, 78-89). The English
// entries of those ranges are the game's own and replace whatever the scene
// supplied; every other entry, and the other languages, are scene data.
//
//   const auto& texts = *gameObject().getComponent<LocalisedTextManager>();
//   txtTitle2->text = texts.eng[LocalisedTextManager::kCarNames + carIndex];
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/ui/ui.h"

namespace game {

class LocalisedTextManager : public engine::Behaviour<LocalisedTextManager> {
 public:
  static constexpr int kEntries = 99;
  static constexpr int kHints = 0;         // twelve loading hints
  static constexpr int kHintCount = 12;
  static constexpr int kCarNames = 50;     // car i's name at 50 + i
  static constexpr int kCarInfos = 58;
  static constexpr int kHeroNames = 66;    // hero i's name at 66 + i
  static constexpr int kHeroInfos = 78;

  std::vector<std::string> eng = std::vector<std::string>(kEntries);
  std::vector<std::string> tr = std::vector<std::string>(kEntries);
  std::vector<std::string> de = std::vector<std::string>(kEntries);
  std::vector<std::string> jp = std::vector<std::string>(kEntries);
  std::vector<std::string> fr = std::vector<std::string>(kEntries);
  // One box per table index; supplied by the scene.
  std::vector<engine::Ref<engine::Text>> AllTextBox;

  // Pour one table into the text boxes, index by index.
  void LoadEnglishText() { fill(eng); }
  void LoadTurkishText() { fill(tr); }
  void LoadGermanText() { fill(de); }
  void LoadJapaneseText() { fill(jp); }
  void LoadFrenchText() { fill(fr); }

  void awake() override;

 private:
  void fill(std::vector<std::string>& table);
};

}  // namespace game
