// UIManager on a fixture interface: a main menu panel with the lives and
// gold texts and a button per operation, the settings, market, level,
// language and team panels and a pause menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "engine/data/log.h"
#include "engine/media/media.h"
#include "game/shop/ui_manager.h"
#include "shop_support.h"

using game::UIManager;
using shoptest::Play;
using testsupport::ScopedEnv;
using testsupport::TempDir;

namespace {

constexpr const char* kScene = "shop_ui_manager_scene.json";
// The tests that compare against this run with LANG set to C and give the scene the default clock,
// kNow. A change to kNow has to be made here as well.
constexpr const char* kNowShown = "01/04/2027 15:04:05";  // kNow, in the invariant culture's form

using Opt = std::optional<std::string>;

// The environment's locale variables, each set or unset for one case.
struct Locale {
  // Held as members so that the four settings last as long as the Locale object. A test declares
  // it ahead of Play, because the game looks at the locale while it starts.
  ScopedEnv all, messages, time, lang;
  // LC_TIME is unset in each case, so a time locale on the machine running the tests has no part
  // in how the login date is written.
  Locale(Opt lcAll, Opt lcMessages, Opt langVar)
      : all("LC_ALL", lcAll), messages("LC_MESSAGES", lcMessages), time("LC_TIME", std::nullopt), lang("LANG", langVar) {}
};

// The reference points into the scene held by `p`, so it must not outlive that Play.
UIManager& ui(const Play& p) { return p.component<UIManager>("/UIManager"); }

// Passed through Play's `store`, so these values are in place before the scene loads. FirstTime at
// 1 makes the start a later one. Without `livesMax` the key stays absent, and the cases then
// expect a limit of 10.
void returning(engine::Prefs& s, const char* lastLogin, int lives, std::optional<int> livesMax = std::nullopt) {
  s.setInt("FirstTime", 1);
  s.setString("LastLogin", lastLogin);
  s.setInt("Lives", lives);
  if (livesMax) s.setInt("LivesMax", *livesMax);
}

}  // namespace

TEST(ShopUIManager, FirstStartStoresTheDeviceLanguageAndTheStartingSettings) {
  struct Case {
    Opt lcAll, lcMessages, lang;
    std::optional<int> language;  // stored under "Language"; nullopt: nothing stored
  };
  // The codeset and modifier play no part: sv_SE.UTF-8@euro gives 35. Chinese depends on the
  // territory, with 40 for zh_CN and nothing for zh_TW. Korean stores nothing, just like the C and
  // POSIX locales.
  const Case cases[] = {
      {{}, {}, "tr_TR.UTF-8", 37},
      {{}, {}, "ko_KR.UTF-8", {}},
      {{}, {}, "de_DE", 15},
      {{}, {}, "en_GB.UTF-8", 10},
      {{}, {}, "pt_BR.UTF-8", 28},
      {{}, {}, "sv_SE.UTF-8@euro", 35},
      {{}, {}, "zh_CN.UTF-8", 40},
      {{}, {}, "zh_TW.UTF-8", {}},
      {{}, {}, "C", {}},
      {{}, {}, "C.UTF-8", {}},
      {{}, {}, "POSIX", {}},
      {{}, {}, {}, {}},
      {"fr_FR.UTF-8", "ja_JP.UTF-8", "tr_TR.UTF-8", 14},  // LC_ALL first
      {"", "ja_JP.UTF-8", "tr_TR.UTF-8", 22},             // then LC_MESSAGES; empty counts as unset
      {{}, "", "ru_RU.UTF-8", 30},                        // then LANG
  };
  for (const Case& c : cases) {
    const std::string what = c.lcAll.value_or("-") + " " + c.lcMessages.value_or("-") + " " + c.lang.value_or("-");
    // The locale is set before Play starts the game, and `dir` is also declared before Play, so
    // the folder still exists when Play's destructor quits the runtime.
    Locale env(c.lcAll, c.lcMessages, c.lang);
    coretest::CleanKeySetting keys;
    TempDir dir;
    Play p(dir, kScene);
    p.frames(1);
    auto& store = p.rt->prefs();
    if (c.language)
      EXPECT_EQ(store.getInt("Language", -1), *c.language) << what;
    else
      EXPECT_FALSE(store.hasKey("Language")) << what;
    // With nothing stored the setting stays 0, while the store is asked with -1 as its fallback,
    // so a missing key cannot pass for a stored 0.
    EXPECT_EQ(ui(p).settings.Language, c.language.value_or(0)) << what;
    EXPECT_EQ(store.getInt("FirstTime", -1), 1) << what;
    EXPECT_EQ(store.getInt("Lives", -1), 10) << what;
    EXPECT_EQ(store.getInt("LivesMax", -1), 10) << what;
    EXPECT_EQ(ui(p).settings.lives, 10) << what;
    EXPECT_EQ(ui(p).settings.Sound, 1) << what;
    EXPECT_EQ(ui(p).settings.Quality, 1) << what;
  }
}

TEST(ShopUIManager, FirstStartWritesTheTimeAndShowsOnlyTheMainMenuWithTheRecordsCounters) {
  Locale env({}, {}, "C");
  coretest::CleanKeySetting keys;
  TempDir dir;
  Play p(dir, kScene);
  // Set after the scene is loaded but before its first frame. The settings hold 10 lives on a
  // first start, so a text of "4" can only come from the record.
  p.record().SetLife(4);
  p.record().SetMoney(1250);
  p.frames(1);
  EXPECT_EQ(p.rt->prefs().getString("LastLogin", ""), kNowShown);
  for (const char* hidden : {"/Canvas/pnlSettings", "/Canvas/pnlMarket", "/Canvas/pnlLanguage", "/Canvas/pnlTeam",
                             "/Canvas/pnlLevelSelect", "/Canvas/pnlPauseMenu"})
    EXPECT_FALSE(p.shown(hidden)) << hidden;
  EXPECT_TRUE(p.shown("/Canvas/pnlMainMenu"));
  EXPECT_EQ(p.text("/Canvas/pnlMainMenu/txtLives"), "4");
  EXPECT_EQ(p.text("/Canvas/pnlMainMenu/txtMoney"), "1250");

  // The counters follow the record every frame while they are shown, and
  // stand still while their panel is hidden.
  p.record().SetMoney(900);
  p.frames(1);
  EXPECT_EQ(p.text("/Canvas/pnlMainMenu/txtMoney"), "900");
  // Play opens the market and hides the main menu. The click runs its two frames before the record
  // changes below, so the hidden texts must keep 900 and 4.
  ASSERT_TRUE(p.click("/Canvas/pnlMainMenu/btnPlay"));
  p.record().SetMoney(100);
  p.record().SetLife(1);
  p.frames(2);
  EXPECT_EQ(p.text("/Canvas/pnlMainMenu/txtMoney"), "900");
  EXPECT_EQ(p.text("/Canvas/pnlMainMenu/txtLives"), "4");
  EXPECT_EQ(p.rt->errorsCaught(), 0);
}

// A later start: "Lives" plus the hours part of the time since the last
// login, cut to LivesMax; the lives text shows the record's count instead,
// and the login time is written again.
TEST(ShopUIManager, LaterStartCountsLivesByTheHoursAwayAndWritesTheLogin) {
  struct Case {
    const char* what;
    const char* lastLogin;
    int lives;
    // nullopt leaves LivesMax out of the store; the limit is then 10, as 8 lives plus 3 hours
    // giving 10 shows.
    std::optional<int> livesMax;
    // The count in UIManager's settings, not the one on screen.
    int expected;
    bool warned;
  };
  // All are measured against 15:04:05 on 4 January. A day and five hours is 29 hours, whose hours
  // part is 5, so 4 becomes 9. The date alone means midnight: 15 hours on 0 lives, cut to 10. A
  // login at 20:00 lies ahead of the clock and takes no lives away. The unreadable case raises the
  // maximum to 20 so that the limit does not hide its 15.
  const Case cases[] = {
      {"three hours", "01/04/2027 12:04:05", 4, {}, 7, false},
      {"not yet an hour", "01/04/2027 14:10:00", 4, {}, 4, false},
      {"a day and five hours: the hours part only", "01/03/2027 10:04:05", 4, {}, 9, false},
      {"cut at the maximum", "01/04/2027 12:04:05", 8, {}, 10, false},
      {"reaching a lower maximum", "01/04/2027 12:04:05", 2, 5, 5, false},
      {"the date alone", "01/04/2027", 0, {}, 10, false},
      {"the main menu's ISO form", "2027-01-04T13:04:05", 1, {}, 3, false},
      {"a clock set back", "01/04/2027 20:00:00", 4, {}, 4, false},
      {"unreadable: 1 January 2018, 15 hours part", "yesterday", 0, 20, 15, true},
  };
  for (const Case& c : cases) {
    Locale env({}, {}, "C");
    coretest::CleanKeySetting keys;
    TempDir dir;
    // Capturing begins before the game starts, since the warning about an unreadable login is
    // written while it starts.
    engine::LogCapture log;
    Play p(dir, kScene, [&](engine::Prefs& s) { returning(s, c.lastLogin, c.lives, c.livesMax); });
    // 6 is none of the expected counts below, so the lives text cannot show the settings' number
    // and still pass.
    p.record().SetLife(6);
    p.frames(1);
    EXPECT_EQ(ui(p).settings.lives, c.expected) << c.what;
    EXPECT_EQ(p.text("/Canvas/pnlMainMenu/txtLives"), "6") << c.what;
    EXPECT_EQ(p.rt->prefs().getString("LastLogin", ""), kNowShown) << c.what;
    // The sum lives in the settings only. The stored number stays as it was, so the hours gained
    // are not added to it for the next start.
    EXPECT_EQ(p.rt->prefs().getInt("Lives", -1), c.lives) << c.what << ": never stored";
    EXPECT_EQ(p.rt->prefs().getInt("FirstTime", -1), 1) << c.what;
    EXPECT_FALSE(p.rt->prefs().hasKey("Language")) << c.what << ": only the first start looks";
    EXPECT_EQ(log.count(std::string("LastLogin \"") + c.lastLogin + "\" is not a date and time; read as 01/01/2018"),
              c.warned ? 1 : 0)
        << c.what;
  }
}

TEST(ShopUIManager, SecondRunOfTheSameInstallationReadsWhatTheFirstWrote) {
  Locale env({}, {}, "tr_TR.UTF-8");
  coretest::CleanKeySetting keys;
  TempDir dir;
  {
    // The inner block ends the first run: Play's destructor quits the runtime before the second
    // one opens the same folder.
    Play first(dir, kScene);
    first.record().SetLife(2);
    first.frames(1);
  }
  // From 15:04:05 to 19:30:00 is 4 hours and some minutes, of which only the 4 counts.
  Play second(dir, kScene, {}, "2027-01-04T19:30:00");
  second.frames(1);
  EXPECT_EQ(ui(second).settings.lives, 10) << "10 + 4 hours, cut at 10";
  EXPECT_EQ(ui(second).settings.Language, 37);
  EXPECT_EQ(second.text("/Canvas/pnlMainMenu/txtLives"), "2") << "the record, carried by the save file";
  // The locale here is tr_TR, so the expected text is built with the game's own formatter instead
  // of a literal.
  EXPECT_EQ(second.rt->prefs().getString("LastLogin", ""), game::cultureDateTime({2027, 1, 4, 19, 30, 0}));
}

TEST(ShopUIManager, ButtonsSwitchPanelsAndTheTogglesOnlyStoreInts) {
  Locale env({}, {}, "C");
  coretest::CleanKeySetting keys;
  TempDir dir;
  // What the main menu stored: the text forms, which read as the defaults here.
  Play p(dir, kScene, [](engine::Prefs& s) {
    // Only four minutes away, so no lives are gained.
    returning(s, "01/04/2027 15:00:00", 10);
    s.setString("Sound", "On");
    s.setString("Quality", "High");
  });
  p.frames(1);
  // Taken before any toggle is pressed, to compare with afterwards.
  const int quality = p.rt->qualityLevel();
  const float volume = p.rt->media().globalVolume();
  // A reference, so the steps below see each change a click makes without fetching the component
  // again.
  auto& settings = ui(p).settings;
  EXPECT_EQ(settings.Sound, 1);
  EXPECT_EQ(settings.Quality, 1);

  ASSERT_TRUE(p.click("/Canvas/pnlMainMenu/btnSettings"));
  EXPECT_TRUE(p.shown("/Canvas/pnlSettings"));
  EXPECT_FALSE(p.shown("/Canvas/pnlMainMenu"));
  struct Step {
    const char* button;
    const char* key;
    int stored;
  };
  // Both settings start at 1 and each press flips its own. The presses are mixed so that a button
  // changing the other setting, or one that only switches off, would fail.
  for (const Step& s : {Step{"btnSound", "Sound", 0}, Step{"btnSound", "Sound", 1}, Step{"btnQuality", "Quality", 0},
                        Step{"btnSound", "Sound", 0}, Step{"btnQuality", "Quality", 1}}) {
    ASSERT_TRUE(p.click(std::string("/Canvas/pnlSettings/") + s.button)) << s.button;
    // The first press of each button also has to replace the stored text, "On" or "High", with a
    // number.
    EXPECT_EQ(p.rt->prefs().typeOf(s.key), engine::PrefType::Int) << s.key;
    EXPECT_EQ(p.rt->prefs().getInt(s.key, -1), s.stored) << s.key;
    EXPECT_EQ(std::string(s.key) == "Sound" ? settings.Sound : settings.Quality, s.stored) << s.key;
  }
  EXPECT_EQ(p.rt->qualityLevel(), quality);
  // Sound is stored as 0 by now, yet the volume is exactly what it was.
  EXPECT_EQ(p.rt->media().globalVolume(), volume);
  ASSERT_TRUE(p.click("/Canvas/pnlSettings/btnSettingsBack"));
  EXPECT_FALSE(p.shown("/Canvas/pnlSettings"));
  EXPECT_TRUE(p.shown("/Canvas/pnlMainMenu"));

  // Each button, then what the player sees: the panels shown afterwards.
  struct Press {
    const char* button;
    std::vector<const char*> shownAfter;
  };
  // The order matters: each row starts from the panels the row before left open, and click()
  // refuses a button that is hidden or covered. Only Play hides the main menu; levels, language
  // and pause open beside it. Team and Redeem change no panel, so pnlTeam stays hidden throughout.
  const Press presses[] = {
      {"/Canvas/pnlMainMenu/btnPlay", {"pnlMarket"}},
      {"/Canvas/pnlMarket/btnMarketBack", {"pnlMainMenu"}},
      {"/Canvas/pnlMainMenu/btnLevels", {"pnlMainMenu", "pnlLevelSelect"}},
      {"/Canvas/pnlLevelSelect/btnLevelsBack", {"pnlMainMenu"}},
      {"/Canvas/pnlMainMenu/btnLanguage", {"pnlMainMenu", "pnlLanguage"}},
      {"/Canvas/pnlLanguage/btnLanguageBack", {"pnlMainMenu"}},
      {"/Canvas/pnlMainMenu/btnTeam", {"pnlMainMenu"}},
      {"/Canvas/pnlMainMenu/btnRedeem", {"pnlMainMenu"}},
      {"/Canvas/pnlMainMenu/btnPause", {"pnlMainMenu", "pnlPauseMenu"}},
      {"/Canvas/pnlPauseMenu/btnResume", {"pnlMainMenu"}},
  };
  const char* panels[] = {"pnlMainMenu", "pnlSettings", "pnlMarket", "pnlLevelSelect",
                          "pnlLanguage", "pnlTeam",     "pnlPauseMenu"};
  for (const Press& press : presses) {
    // Read before the click, which plays two frames. The clock must advance for btnPause too:
    // opening the pause menu does not stop time.
    const double before = p.rt->clock().time();
    ASSERT_TRUE(p.click(press.button)) << press.button;
    EXPECT_GT(p.rt->clock().time(), before) << "time runs on";
    for (const char* panel : panels) {
      // The names are C strings, so one side is made a std::string to compare the text and not the
      // pointers.
      const bool expected = std::find_if(press.shownAfter.begin(), press.shownAfter.end(), [&](const char* s) {
                              return std::string(s) == panel;
                            }) != press.shownAfter.end();
      EXPECT_EQ(p.shown(std::string("/Canvas/") + panel), expected) << press.button << " then " << panel;
    }
  }
  EXPECT_EQ(p.rt->errorsCaught(), 0);
}

// The device language comes from the locale's language part alone.
TEST(ShopUIManager, LanguageNumbersOfLocaleNames) {
  // sv_FI gives 35 like sv_SE, but Chinese looks at the territory: zh and zh_SG give 40, zh_HK
  // nothing. eng_US has no number, so the language part must match whole and not just begin with a
  // known code.
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"en_US.UTF-8", 10}, {"de_AT", 15},      {"fr_CA.UTF-8", 14}, {"it_IT", 21},      {"pt_PT", 28},
      {"tr_TR", 37},       {"es_ES.UTF-8", 34}, {"fi_FI", 13},      {"sv_FI", 35},      {"ru_RU.KOI8-R", 30},
      {"ja_JP.eucJP", 22}, {"zh_SG", 40},       {"zh", 40},         {"zh_HK", {}},      {"ko_KR", {}},
      {"nl_NL", {}},       {"tr", 37},          {"", {}},           {"en@quot", 10},    {"eng_US", {}},
  };
  // Called directly, with no scene and no environment variables involved.
  for (auto& [name, number] : cases) EXPECT_EQ(game::languageNumber(name), number) << name;
}
