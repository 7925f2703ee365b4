#pragma once
// The menu's text tables, one per interface language, read by index:
// twelve loading hints (0-11), the car names and descriptions (50-57,
// 58-65) and the hero names and descriptions (66-77, 78-89). The English
// entries of those ranges are the game's own and replace whatever the scene
// supplied. The other indices (12-49, 90-98) belong to the interface's text
// boxes, one box per index.
//
// Each table comes from a file a translator edits (assets/text/menu_<xx>.json,
// named by the scene), one entry per index:
//   {"language": "TR", "entries": [{"index": 12, "box": "/AllCanvas/...", "text": "AYARLAR"}, ...]}
// "box" is the path of the text box the entry fills; the read-by-index
// ranges carry none.
//
//   const auto& texts = *gameObject().getComponent<LocalisedTextManager>();
//   txtTitle2->text = texts.eng[LocalisedTextManager::kCarNames + carIndex];
#include <array>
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

  // The languages in the order of the tables and of the files.
  enum Lang { EN, TR, DE, JP, FR };
  static constexpr int kLanguages = 5;
  // "EN", "TR", "DE", "JP", "FR": the codes stored under "Lang".
  static const char* code(int lang);
  // The language of a stored code; -1 for anything else.
  static int fromCode(const std::string& code);
  // Entries 0-11 and 50-89 are read by index and have no box.
  static bool readByIndex(int index) { return index < 12 || (index >= 50 && index <= 89); }

  std::vector<std::string> eng = std::vector<std::string>(kEntries);
  std::vector<std::string> tr = std::vector<std::string>(kEntries);
  std::vector<std::string> de = std::vector<std::string>(kEntries);
  std::vector<std::string> jp = std::vector<std::string>(kEntries);
  std::vector<std::string> fr = std::vector<std::string>(kEntries);
  // One box per table index; supplied by the scene.
  std::vector<engine::Ref<engine::Text>> AllTextBox;
  // The table files, under the assets folder; an empty name leaves that
  // table as the scene supplied it.
  std::string engFile, trFile, deFile, jpFile, frFile;

  // Pour one table into the text boxes, index by index.
  void LoadEnglishText() { fill(eng); }
  void LoadTurkishText() { fill(tr); }
  void LoadGermanText() { fill(de); }
  void LoadJapaneseText() { fill(jp); }
  void LoadFrenchText() { fill(fr); }
  void load(int lang);

  std::vector<std::string>& table(int lang);
  const std::vector<std::string>& table(int lang) const;
  // The box path each file gave an index ("" where none).
  const std::vector<std::string>& fileBoxes(int lang) const { return boxes_[static_cast<size_t>(lang)]; }

  // Scene content out of step with the tables: an entry with text but no box
  // (outside the read-by-index ranges), a box that some language leaves
  // without text, a file that puts an entry in another box than the scene,
  // a file that leaves out a box's entry (its English text stands in).
  // Each is logged as a warning when the tables are read.
  std::vector<std::string> contentErrors() const;

  void awake() override;

 private:
  void fill(const std::vector<std::string>& table);
  const std::string& file(int lang) const;
  std::array<std::vector<std::string>, kLanguages> boxes_;
  // The box entries a language's file left out, shown in English.
  std::array<std::vector<bool>, kLanguages> missing_;
};

}  // namespace game
