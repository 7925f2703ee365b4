// LocalizationManager: one language's key/value file at a time from the
// content folder, lookups by key, and what a missing, broken or doubled file
// leaves behind.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/data/log.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"
#include "game/register.h"
#include "game/text/localization_manager.h"
#include "support/temp_dir.h"

using namespace engine;
using game::LocalizationManager;
using Language = LocalizationManager::Language;

namespace {

class Localization : public ::testing::Test {
 protected:
  // Nothing here puts a LocalizationManager into the empty scene; the tests rely on Instance to
  // supply one.
  void SetUp() override {
    game::registerGameComponents();
    std::filesystem::create_directories(dir.path() / "localisation");
    RuntimeConfig cfg;
    cfg.assetDir = dir.path();
    cfg.dataDir = dir.path() / "data";
    rt = std::make_unique<Runtime>(cfg);
    rt->newEmptyScene();
  }
  // Replaces a file of the same name. The stream is a temporary, closed at the end of the
  // statement, so the text is complete on disk before a load follows.
  void write(const std::string& name, const std::string& text) {
    std::ofstream(dir.path() / "localisation" / name) << text;
  }
  // The tests call this anew for each step and count on getting the same manager, with the map its
  // last load left.
  LocalizationManager& texts() { return LocalizationManager::Instance(rt->scene()); }

  // Declared before `rt`, so the runtime is destroyed first, while its folders still exist.
  testsupport::TempDir dir;
  std::unique_ptr<Runtime> rt;
};

TEST_F(Localization, FileNamesByLanguage) {
  EXPECT_EQ(LocalizationManager::GetFileNameWithEnum(Language::En), "en.json");
  EXPECT_EQ(LocalizationManager::GetFileNameWithEnum(Language::Es), "es.json");
  // Values outside the enum give an empty name before the extension rather than failing.
  EXPECT_EQ(LocalizationManager::GetFileNameWithEnum(static_cast<Language>(7)), ".json");
  EXPECT_EQ(LocalizationManager::GetFileNameWithEnum(static_cast<Language>(-1)), ".json");
}

TEST_F(Localization, ALoadAnswersLookupsAndTheNextLoadStartsEmpty) {
  write("en.json", R"({"items": [{"key": "play", "value": "Play"}, {"key": "only_en", "value": "English"}]})");
  write("es.json", R"({"items": [{"key": "play", "value": "Jugar"}]})");
  LogCapture log;
  texts().LoadLocalizedText(Language::En);
  EXPECT_EQ(texts().GetLocalizedValue("only_en"), "English");
  texts().LoadLocalizedText(Language::Es);
  EXPECT_EQ(texts().GetLocalizedValue("play"), "Jugar");
  // The Spanish load dropped the English entries, so a key it lacks gets the fixed text and a log
  // line, with no fallback to English.
  EXPECT_EQ(texts().GetLocalizedValue("only_en"), "MISSING TEXT");
  EXPECT_TRUE(log.contains("Localization text doesn't contain only_en key"));
  EXPECT_EQ(texts().localizedText.size(), 1u) << "a failed lookup adds nothing";
}

TEST_F(Localization, AMissingFileIsLoggedAndLeavesTheMapEmpty) {
  // English is loaded first so that there is something to clear: the map must be emptied even when
  // the next file cannot be found.
  write("en.json", R"({"items": [{"key": "play", "value": "Play"}]})");
  texts().LoadLocalizedText(Language::En);
  LogCapture log;
  texts().LoadLocalizedText(Language::Es);
  EXPECT_TRUE(log.contains("Localization Manager couldn't find localization es.json text file"));
  EXPECT_TRUE(texts().localizedText.empty());
  EXPECT_EQ(texts().GetLocalizedValue("play"), "MISSING TEXT");
  EXPECT_TRUE(log.contains("Localization text doesn't contain play key"));
}

TEST_F(Localization, BrokenFilesNameTheFileAndThePlace) {
  struct Case {
    const char* text;
    const char* place;      // expected in the error after the file name
    // A fault in syntax or shape keeps nothing, even when a good item stands before it, as with
    // the 3 after "a". Only the doubled key keeps items: "a" and "b" are in, the second "a" is
    // refused and "d" is never reached.
    size_t keptItems;
  } cases[] = {
      {R"({"items": [{"key": "a", "value": "A"}, )", "line 1", 0},
      {"{\"items\": [\n  {\"key\": \"a\", \"value\": 1e400}]}", ": line 2, column 25: not JSON", 0},
      {"[1, 2]", ": /: ", 0},
      {R"({"entries": []})", ": /items: missing", 0},
      {R"({"items": {"key": "a"}})", ": /items: ", 0},
      {R"({"items": [{"key": "a", "value": "A"}, 3]})", ": /items/1: ", 0},
      {R"({"items": [{"key": "a", "value": "A"}, {"key": "b"}]})", ": /items/1/value: missing", 0},
      {R"({"items": [{"key": "a", "value": 5}]})", ": /items/0/value: expected a string", 0},
      // A doubled key ends the load; what came before it stays.
      {R"({"items": [{"key": "a", "value": "A"}, {"key": "b", "value": "B"}, {"key": "a", "value": "C"},
                     {"key": "d", "value": "D"}]})", ": /items/2/key: the key \"a\" occurs a second time", 2},
  };
  for (const Case& c : cases) {
    write("en.json", c.text);
    LogCapture log;
    texts().LoadLocalizedText(Language::En);
    const std::string file = (dir.path() / "localisation" / "en.json").string();
    bool named = false;
    // rfind at position 0 tests that the line begins with the full path; the place may follow
    // anywhere after it.
    for (const auto& line : log.lines())
      if (line.level == LogLevel::Error && line.text.rfind(file, 0) == 0 && line.text.find(c.place) != std::string::npos)
        named = true;
    EXPECT_TRUE(named) << c.text;
    EXPECT_EQ(texts().localizedText.size(), c.keptItems) << c.text;
  }
  // The map still holds the last case's items, so the doubled key has to stay the last case.
  EXPECT_EQ(texts().GetLocalizedValue("b"), "B");
  EXPECT_EQ(texts().GetLocalizedValue("d"), "MISSING TEXT");
}

// Works on the real asset folder, hence no fixture; only the data folder is temporary.
TEST(LocalizationFiles, TheShippedEnglishAndSpanishFilesHoldTheSameKeys) {
  game::registerGameComponents();
  RuntimeConfig cfg;
  cfg.assetDir = TOYLAUNCH_ASSET_DIR;
  testsupport::TempDir data;
  cfg.dataDir = data.path();
  Runtime rt(cfg);
  rt.newEmptyScene();
  auto& texts = LocalizationManager::Instance(rt.scene());
  LogCapture log;
  texts.LoadLocalizedText(Language::En);
  // A copy, because the next load empties the manager's map.
  const auto english = texts.localizedText;
  texts.LoadLocalizedText(Language::Es);
  // Any log line fails here, which covers a missing file, a broken one and a doubled key in either
  // language.
  EXPECT_TRUE(log.lines().empty());
  ASSERT_FALSE(english.empty());
  // Equal sizes, together with each English key being found in the Spanish map, mean that neither
  // file has a key the other lacks.
  ASSERT_EQ(texts.localizedText.size(), english.size());
  for (const auto& [key, value] : english) {
    EXPECT_TRUE(texts.localizedText.count(key)) << key;
    // A text spelt the same in both languages fails too. The count comes first because operator[]
    // would add a missing key.
    EXPECT_NE(texts.localizedText[key], value) << key << " is not translated";
  }
}

}  // namespace
