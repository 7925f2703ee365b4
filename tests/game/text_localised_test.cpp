// The menu's text table: the game's English entries win over what a scene
// supplies at those indices, every other entry is the scene's, and a fill
// pours one table into the scene's text boxes index by index.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"
#include "game/register.h"
#include "game/text/localised_text_manager.h"
#include "support/temp_dir.h"

using namespace engine;
using game::LocalisedTextManager;

namespace {

// Three boxes; the scene hands over a short English table with its own
// text at index 53 (a car name) and at 12 (a scene text).
constexpr const char* kScene = R"({
  "name": "texts",
  "objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "box0", "components": [{"type": "Text", "text": "old 0"}]},
      {"name": "box1", "components": [{"type": "Text", "text": "old 1"}]},
      {"name": "box2", "components": [{"type": "Text", "text": "old 2"}]}
    ]},
    {"name": "MainMenuManager", "components": [{"type": "LocalisedTextManager",
      "eng": ["scene hint", "", "", "", "", "", "", "", "", "", "", "", "Tap to start",
              "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
              "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
              "", "", "", "Tank"],
      "de": ["Hinweis"],
      "AllTextBox": ["/Canvas/box0", "/Canvas/box1", "/Canvas/box2"]}]}
  ]
})";

class Texts : public ::testing::Test {
 protected:
  void SetUp() override {
    game::registerGameComponents();
    std::ofstream(dir / "texts.json") << kScene;
    rt.loadSceneFile(dir / "texts.json");
    texts = rt.scene().findObjectOfType<LocalisedTextManager>();
    ASSERT_NE(texts, nullptr);
  }
  std::string box(int i) { return rt.scene().findPath("/Canvas/box" + std::to_string(i))->getComponent<Text>()->text; }

  testsupport::TempDir dir;
  Runtime rt;
  LocalisedTextManager* texts = nullptr;
};

TEST_F(Texts, TheGamesEnglishEntriesReplaceTheScenesAndTheRestIsTheScenes) {
  for (auto* table : {&texts->eng, &texts->tr, &texts->de, &texts->jp, &texts->fr}) EXPECT_EQ(table->size(), 99u);
  EXPECT_EQ(texts->eng[53], "Panzer");
  EXPECT_EQ(texts->eng[71], "Knight");
  EXPECT_EQ(texts->eng[0], "Caught in the web and you lose your chance.");
  EXPECT_EQ(texts->eng[11], "Panzer breaks objects automaticly.");
  EXPECT_EQ(texts->eng[50], "Mastang");
  EXPECT_EQ(texts->eng[65], "Object Break Point 2X");
  EXPECT_EQ(texts->eng[77], "Peelivan");
  EXPECT_EQ(texts->eng[89], "Constant jetpack fueld by Olive Oil!");
  EXPECT_EQ(texts->eng[12], "Tap to start") << "12 to 49 are the scene's";
  EXPECT_EQ(texts->eng[90], "");
  EXPECT_EQ(texts->de[0], "Hinweis");
  // Every entry of the fixed ranges is set, none of the others.
  for (int i = 0; i < 99; ++i) {
    const bool fixed = i <= 11 || (i >= 50 && i <= 89);
    if (fixed) {
      EXPECT_FALSE(texts->eng[i].empty()) << i;
    } else if (i != 12) {
      EXPECT_TRUE(texts->eng[i].empty()) << i;
    }
  }
}

TEST_F(Texts, AFillWritesEachBoxItsEntryAndAnUnsuppliedTableClearsThem) {
  texts->LoadGermanText();
  EXPECT_EQ(box(0), "Hinweis");
  EXPECT_EQ(box(1), "");
  texts->LoadEnglishText();
  EXPECT_EQ(box(0), "Caught in the web and you lose your chance.");
  EXPECT_EQ(box(2), "Rocket for an extra boost.");
  using Fill = void (LocalisedTextManager::*)();
  const Fill fills[] = {&LocalisedTextManager::LoadTurkishText, &LocalisedTextManager::LoadJapaneseText,
                        &LocalisedTextManager::LoadFrenchText};
  LocalisedTextManager& t = *texts;
  for (const Fill fill : fills) {
    t.LoadEnglishText();
    (t.*fill)();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(box(i), "") << i;
  }
}

}  // namespace
