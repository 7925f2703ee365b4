// The menu's text table: the game's English entries win over what a scene
// supplies at those indices, every other entry is the scene's, and a fill
// pours one table into the scene's text boxes index by index.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>

#include "engine/data/log.h"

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

namespace {

// The tables from files under the assets folder: one box at 12, English and
// German files, and the content check between the boxes and the tables.
class TextFiles : public ::testing::Test {
 protected:
  void SetUp() override { game::registerGameComponents(); }
  // Loads a scene whose text component names the files given (file name ->
  // content, under text/), with box12 at index 12; the errors it caught.
  int load(const std::map<std::string, std::string>& files, const std::string& boxes = R"(["/C/box12"])") {
    std::filesystem::create_directories(dir.path() / "text");
    for (const auto& [name, content] : files) std::ofstream(dir.path() / "text" / name) << content;
    std::string refs = "[" + std::string(12, ' ');
    for (int i = 0; i < 12; ++i) refs += "null, ";
    const std::string scene = R"({"name": "t", "objects": [
      {"name": "C", "components": [{"type": "Canvas"}], "children": [
        {"name": "box12", "components": [{"type": "Text", "text": "old"}]},
        {"name": "box13", "components": [{"type": "Text", "text": "old"}]}]},
      {"name": "M", "components": [{"type": "LocalisedTextManager", "AllTextBox": )" +
                              refs + boxes.substr(1) + R"(, "engFile": "text/en.json", "deFile": "text/de.json"}]}]})";
    std::ofstream(dir.path() / "t.json") << scene;
    RuntimeConfig cfg;
    cfg.assetDir = dir.path();
    cfg.dataDir = dir.path() / "data";
    rt = std::make_unique<Runtime>(cfg);
    rt->loadSceneFile(dir.path() / "t.json");
    texts = rt->scene().findObjectOfType<LocalisedTextManager>();
    return rt->errorsCaught();
  }
  std::string box(int i) { return rt->scene().findPath("/C/box" + std::to_string(i))->getComponent<Text>()->text; }
  static std::string table(const std::string& entries) { return R"({"language": "X", "entries": [)" + entries + "]}"; }

  testsupport::TempDir dir;
  std::unique_ptr<Runtime> rt;
  LocalisedTextManager* texts = nullptr;
};

const std::string kEn = R"({"index": 0, "text": "not the game's hint"}, {"index": 12, "box": "/C/box12", "text": "PLAY"})";
const std::string kDe = R"({"index": 0, "text": "Hinweis"}, {"index": 12, "box": "/C/box12", "text": "SPIELEN"})";

TEST_F(TextFiles, FilesFillTheirTablesAndTheGamesEnglishStillWins) {
  ASSERT_EQ(load({{"en.json", table(kEn)}, {"de.json", table(kDe)}}), 0);
  EXPECT_EQ(texts->eng[12], "PLAY");
  EXPECT_EQ(texts->eng[0], "Caught in the web and you lose your chance.");
  EXPECT_EQ(texts->de[0], "Hinweis");
  texts->LoadGermanText();
  EXPECT_EQ(box(12), "SPIELEN");
  EXPECT_EQ(box(13), "old") << "an index without a box is skipped";
  EXPECT_TRUE(texts->contentErrors().empty());
}

TEST_F(TextFiles, ABadFileNamesItselfAndThePlaceAndTheOtherTablesStay) {
  struct Case {
    std::string de;
    std::string place;
  } cases[] = {
      {"{\"entries\": [\n  {\"index\": 12,", "de.json: line 2"},
      {"[]", "de.json: /: "},
      {R"({"entries": 3})", "de.json: /entries: "},
      {table(R"({"index": 12, "text": 5})"), "de.json: /entries/0/text: "},
      {table(R"({"index": 99, "text": "x"})"), "de.json: /entries/0/index: 99 is outside"},
      {table(R"({"index": 1, "text": "a"}, {"index": 1, "text": "b"})"), "de.json: /entries/1/index: "},
      {table(R"({"index": 12, "box": 4, "text": "b"})"), "de.json: /entries/0/box: "},
  };
  for (const Case& c : cases) {
    LogCapture log;
    EXPECT_EQ(load({{"en.json", table(kEn)}, {"de.json", c.de}}), 1) << c.de;
    EXPECT_TRUE(log.containsSubstring(c.place)) << c.de;
    EXPECT_EQ(texts->eng[12], "PLAY") << c.de;
    EXPECT_EQ(texts->de[12], "") << "nothing of a bad file is kept: " << c.de;
    EXPECT_EQ(texts->eng[53], "Panzer");
  }
  std::filesystem::remove(dir.path() / "text" / "de.json");
  LogCapture log;
  EXPECT_EQ(load({{"en.json", table(kEn)}}), 1);
  EXPECT_TRUE(log.containsSubstring("de.json: no such text table file"));
}

TEST_F(TextFiles, AnEntryATranslationLeavesOutShowsInEnglishAndIsNamedWithItsFile) {
  // German supplies only the hint: its box 12 would otherwise go blank.
  LogCapture log;
  ASSERT_EQ(load({{"en.json", table(kEn)}, {"de.json", table(R"({"index": 0, "text": "Hinweis"})")}}), 0);
  texts->LoadGermanText();
  EXPECT_EQ(box(12), "PLAY");
  const std::string gap = "DE (text/de.json): entry 12 for the text box /C/box12 is missing; the box shows the English text";
  EXPECT_TRUE(log.containsSubstring(gap));
  const auto errors = texts->contentErrors();
  EXPECT_NE(std::find(errors.begin(), errors.end(), gap), errors.end());
  // An entry put in a box the scene does not have is named when the file is read.
  LogCapture misplaced;
  ASSERT_EQ(load({{"en.json", table(kEn)}, {"de.json", table(R"({"index": 12, "box": "/C/nope", "text": "SPIELEN"})")}}), 0);
  EXPECT_TRUE(misplaced.containsSubstring("DE (text/de.json): entry 12 is for /C/nope but the scene's box there is /C/box12"));
}

TEST_F(TextFiles, BoxesAndEntriesOutOfStepAreContentErrors) {
  struct Case {
    std::string en, de, boxes, error;
  } cases[] = {
      // German leaves the box empty
      {table(kEn), table(R"({"index": 12, "box": "/C/box12", "text": ""})"), R"(["/C/box12"])",
       "DE (text/de.json): the text box /C/box12 at 12 has no text"},
      // a text at a box index the scene gives no box
      {table(kEn), table(kDe + R"(, {"index": 13, "box": "/C/box13", "text": "MEHR"})"), R"(["/C/box12"])",
       "DE (text/de.json): entry 13 \"MEHR\" has no text box"},
      // the file puts the entry in another box than the scene
      {table(kEn), table(R"({"index": 12, "box": "/C/box13", "text": "SPIELEN"})"), R"(["/C/box12"])",
       "DE (text/de.json): entry 12 is for /C/box13 but the scene's box there is /C/box12"},
      // a box the files do not name
      {table(kEn), table(kDe), R"(["/C/box12", "/C/box13"])", "EN (text/en.json): the text box /C/box13 at 13 has no text"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(load({{"en.json", c.en}, {"de.json", c.de}}, c.boxes), 0) << c.error;
    const auto errors = texts->contentErrors();
    EXPECT_NE(std::find(errors.begin(), errors.end(), c.error), errors.end()) << c.error;
  }
}

}  // namespace
