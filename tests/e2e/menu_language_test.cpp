// The language panel played headless: the player picks each language, the
// menu's boxes change to it at once, and after leaving for a game and coming
// back (or a bad stored value) the menu shows what was stored.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/data/log.h"
#include "menu_support.h"

using menue2e::Menu;

namespace {

// Box path -> text of one language's file, as a translator wrote it.
std::map<std::string, std::string> boxTexts(const std::string& code) {
  std::ifstream in(std::string(TOYLAUNCH_ASSET_DIR) + "/text/menu_" + code + ".json");
  std::map<std::string, std::string> out;
  const nlohmann::json file = nlohmann::json::parse(in);
  for (const auto& e : file.at("entries"))
    if (e.contains("box")) out[e["box"].get<std::string>()] = e["text"].get<std::string>();
  return out;
}

std::string shownText(Menu& g, const std::string& path) {
  auto* o = g.rt->scene().findPath(path);
  return o ? o->component<engine::Text>().text : "<no " + path + ">";
}

// The boxes differing from `expected`, as "path: shown".
std::vector<std::string> offBoxes(Menu& g, const std::map<std::string, std::string>& expected) {
  std::vector<std::string> off;
  for (const auto& [path, text] : expected)
    if (shownText(g, path) != text) off.push_back(path + ": " + shownText(g, path));
  return off;
}

struct Pick {
  const char* op;
  const char* stored;
  const char* file;
  const char* settingsTitle;  // what the player reads on the settings panel
};
const Pick kPicks[] = {{"setLangTR", "TR", "tr", "AYARLAR"},
                       {"setLangDE", "DE", "de", "OPTIONEN"},
                       {"setLangFR", "FR", "fr", "RÉGLAGES"},
                       {"setLangJP", "JP", "jp", "設定"},
                       {"setLangENG", "EN", "en", "SETTINGS"}};

}  // namespace

TEST(MenuLanguage, APickedLanguageShowsAtOnceAndAgainAfterAGame) {
  for (const Pick& p : kPicks) {
    SCOPED_TRACE(p.stored);
    // A Japanese player switching to the language picked: every box changes.
    Menu g([](engine::Prefs& s) {
      Menu::returning(s);
      s.setString("Lang", "JP");
    });
    g.load();
    g.run(2);
    EXPECT_TRUE(offBoxes(g, boxTexts("jp")).empty());
    ASSERT_TRUE(g.click("ShowSettingsPanel"));
    ASSERT_TRUE(g.click("ShowLanguagePanel"));
    ASSERT_TRUE(g.click(p.op));
    EXPECT_EQ(g.stored("Lang"), p.stored);
    EXPECT_FALSE(Menu::shown(g.m().pnlLanguageSelect));
    EXPECT_EQ(shownText(g, "/AllCanvas/pnlSettings/Title"), p.settingsTitle);
    for (const auto& off : offBoxes(g, boxTexts(p.file))) ADD_FAILURE() << off;

    // Off to a game and back to the menu: the choice holds.
    g.rt->loadSceneNow(1);
    g.run(0.5);
    g.rt->loadSceneNow(0);
    g.run(2);
    for (const auto& off : offBoxes(g, boxTexts(p.file))) ADD_FAILURE() << "after a game: " << off;
    // The carousels keep the game's English names whatever the language.
    EXPECT_EQ(g.m().carNames.at(3), "Panzer");
    EXPECT_EQ(g.m().charNames.at(5), "Knight");
    EXPECT_EQ(g.rt->errorsCaught(), 0);
  }
}

TEST(MenuLanguage, AStoredValueOutsideTheFiveShowsEnglishWithOneWarning) {
  for (const char* stored : {"tr", "ES", ""}) {
    SCOPED_TRACE(stored);
    engine::LogCapture log;
    Menu g([&](engine::Prefs& s) {
      Menu::returning(s);
      s.setString("Lang", stored);
    });
    g.load();
    g.run(2);
    EXPECT_TRUE(offBoxes(g, boxTexts("en")).empty());
    int warnings = 0;
    for (const auto& line : log.lines()) warnings += line.text.find("Lang \"" + std::string(stored) + "\"") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(g.stored("Lang"), stored) << "the stored value is left for the player to change";
  }
}

TEST(MenuLanguage, AStoredValueRunWildIsWarnedAboutInOneShortLine) {
  // 10,000 characters with a two-byte character where the cut falls.
  const std::string stored = std::string(63, 'X') + "\xc3\xa9" + std::string(9935, 'X');
  engine::LogCapture log;
  Menu g([&](engine::Prefs& s) {
    Menu::returning(s);
    s.setString("Lang", stored);
  });
  g.load();
  g.run(2);
  EXPECT_TRUE(offBoxes(g, boxTexts("en")).empty());
  const std::string shown = "Lang \"" + std::string(63, 'X') + "...\" (10000 bytes) is none of";
  int warnings = 0;
  for (const auto& line : log.lines()) {
    warnings += line.text.find(shown) != std::string::npos;
    EXPECT_LT(line.text.size(), 200u) << line.text.substr(0, 200);
  }
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(g.stored("Lang"), stored) << "the stored value is left for the player to change";
}
