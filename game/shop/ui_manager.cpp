/*
 * Switches menu panels, shows lives and gold, and keeps a few settings in the preference store. On
 * a first run start stores defaults and the device language; on a later one it works out lives
 * from the time since the last login. Afterwards update refreshes the labels from the player
 * record, while button handlers switch panels or flip settings. The free functions turn
 * environment locale names into a language number, and login times into text and back.
 */
#include "game/shop/ui_manager.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>

#include "engine/data/log.h"
#include "engine/data/prefs.h"
#include "engine/runtime/runtime.h"
#include "game/core/player_data_handler.h"
#include "game/core/pref_keys.h"

namespace game {
namespace {

constexpr const char* kLastLoginDefault = "01/01/2018";

std::string firstSet(std::initializer_list<const char*> vars) {
  for (const char* v : vars)
    if (const char* s = std::getenv(v); s && *s) return s;
  return "";
}

// Names that ask for no particular culture; the prefix test also takes in forms such as C.UTF-8.
bool plainC(std::string_view name) {
  return name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0;
}

// The environment's locale for times, where one is named and installed.
std::optional<std::locale> cultureLocale() {
  const std::string name = firstSet({"LC_ALL", "LC_TIME", "LANG"});
  if (plainC(name)) return std::nullopt;
  try {
    return std::locale(name);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::tm toTm(const engine::LocalDateTime& t) {
  std::tm tm{};
  // std::tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2.
  tm.tm_year = t.year - 1900;
  tm.tm_mon = t.month - 1;
  tm.tm_mday = t.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  // The weekday, which some locales' date forms name.
  const int64_t days = engine::LocalDateTime{t.year, t.month, t.day}.secondsSinceEpoch() / 86400;
  // Day 0 gives 11 % 7 = 4, Thursday when Sunday is 0. Adding 11 also keeps the sum positive for
  // days before 1970: day -1 gives 10 % 7 = 3, Wednesday.
  tm.tm_wday = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  return tm;
}

}  // namespace

std::string deviceLocale() { return firstSet({"LC_ALL", "LC_MESSAGES", "LANG"}); }

std::optional<int> languageNumber(std::string_view locale) {
  if (plainC(locale)) return std::nullopt;
  // With no separator end is npos and substr takes the whole name, so both "tr" and "tr_TR.UTF-8"
  // give "tr".
  const size_t end = locale.find_first_of("_-.@");
  const std::string_view lang = locale.substr(0, end);
  struct Row {
    const char* code;
    int number;
  };
  static constexpr Row kTable[] = {
      {"en", 10}, {"de", 15}, {"fr", 14}, {"it", 21}, {"pt", 28}, {"tr", 37},
      {"es", 34}, {"fi", 13}, {"sv", 35}, {"ru", 30}, {"ja", 22},
  };
  for (const Row& r : kTable)
    if (lang == r.code) return r.number;
  if (lang == "zh") {
    // Traditional script (zh_TW, zh_HK, zh_Hant) is not in the table.
    const std::string_view rest = end == std::string_view::npos ? "" : locale.substr(end + 1);
    // Cuts off what follows the region or script: "zh_CN.UTF-8" leaves CN and "zh_Hans_CN" leaves
    // Hans.
    const std::string_view region = rest.substr(0, rest.find_first_of("_-.@"));
    if (region.empty() || region == "CN" || region == "SG" || region == "Hans") return 40;
  }
  return std::nullopt;
}

std::string cultureDateTime(const engine::LocalDateTime& t) {
  if (auto loc = cultureLocale()) {
    const std::tm tm = toTm(t);
    std::ostringstream out;
    out.imbue(*loc);
    out << std::put_time(&tm, "%x %X");
    if (out && !out.str().empty()) return out.str();
  }
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", t.month, t.day, t.year, t.hour, t.minute, t.second);
  return buf;
}

std::optional<engine::LocalDateTime> parseCultureDateTime(std::string_view text) {
  const std::string s(text);
  if (auto loc = cultureLocale()) {
    std::tm tm{};
    std::istringstream in(s);
    in.imbue(*loc);
    in >> std::get_time(&tm, "%x %X");
    // Tested before the whitespace skip, which may itself set the fail bit at the end of the text;
    // after it only eof counts, so trailing characters reject the reading.
    if (!in.fail()) {
      in >> std::ws;
      engine::LocalDateTime t{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
      if (in.eof() && t.valid()) return t;
    }
  }
  // The locale's form is tried first because digits alone do not tell day from month: 03/04/2024
  // 10:00:00 is 3 April where the day comes first, but March 4 in the invariant form.
  if (auto t = engine::LocalDateTime::parseGeneral(s)) return t;
  return engine::LocalDateTime::parseIso(text);
}

// --- settings ---------------------------------------------------------------

int UIManager::Settings::LivesMax() const { return GamePrefs(*store, PrefReader::UIManager).getInt(PrefKeys::LivesMax); }

void UIManager::Settings::setLivesMax(int v) { GamePrefs(*store, PrefReader::UIManager).setInt(PrefKeys::LivesMax, v); }

engine::LocalDateTime UIManager::Settings::lastLogin() const {
  const std::string text = GamePrefs(*store, PrefReader::UIManager).getText(PrefKeys::LastLogin);
  if (auto t = parseCultureDateTime(text)) return t.value();
  engine::Log::warning("LastLogin \"" + text + "\" is not a date and time; read as " + kLastLoginDefault);
  return *engine::LocalDateTime::parseGeneral(kLastLoginDefault);
}

void UIManager::Settings::setLastLogin(const engine::LocalDateTime& t) {
  GamePrefs(*store, PrefReader::UIManager).setText(PrefKeys::LastLogin, cultureDateTime(t));
}

int UIManager::Settings::firstTime() const { return GamePrefs(*store, PrefReader::UIManager).getInt(PrefKeys::FirstTime); }

void UIManager::Settings::setFirstTime(int v) { GamePrefs(*store, PrefReader::UIManager).setInt(PrefKeys::FirstTime, v); }

// --- the scene ---------------------------------------------------------------

void UIManager::start() {
  auto& rt = runtime();
  // Must come before any Settings property is used, as each one dereferences store.
  settings.store = &rt.prefs();
  GamePrefs prefs(rt.prefs(), PrefReader::UIManager);
  const engine::LocalDateTime now = rt.wallClock().now();
  if (settings.firstTime() != 0) {
    // The hours part of the time away (0 to 23), as the counter has always
    // counted it; a clock set back adds nothing.
    const int64_t away = now.secondsSinceEpoch() - settings.lastLogin().secondsSinceEpoch();
    // 26 hours away is 93600 seconds, which gives 26 % 24 = 2.
    const int hours = away > 0 ? static_cast<int>(away / 3600 % 24) : 0;
    const int max = settings.LivesMax();
    // Added in 64 bits so that a large stored count cannot overflow before the cap; 8 lives and 5
    // hours with a maximum of 10 give 10.
    const int64_t lives = int64_t{prefs.getInt(PrefKeys::Lives)} + hours;
    settings.lives = lives >= max ? max : static_cast<int>(lives);
    if (txtLives) txtLives->text = std::to_string(PlayerDataHandler::Instance(*this).inGamePlayerData->GetLife());
    // Stored only after lastLogin has been read above; the other way round the time away would be
    // zero.
    settings.setLastLogin(now);
  } else {
    settings.setFirstTime(1);
    checkSystemLanguage();
    prefs.setInt(PrefKeys::Lives, 10);
    settings.setLastLogin(now);
    settings.setLivesMax(10);
    settings.lives = 10;
  }
  pnlSettings->setActive(false);
  pnlMarket->setActive(false);
  pnlLanguage->setActive(false);
  pnlTeam->setActive(false);
  // Runs last so that settings picks up the language checkSystemLanguage may just have stored.
  loadPrefs();
}

void UIManager::update() {
  const auto& data = PlayerDataHandler::Instance(*this).inGamePlayerData;
  if (!data) return;
  // A hidden label is skipped and catches up on the first update after it is shown.
  if (txtMoney && txtMoney->gameObject().activeInHierarchy()) txtMoney->text = std::to_string(data->GetMoney());
  if (txtLives && txtLives->gameObject().activeInHierarchy()) txtLives->text = std::to_string(data->GetLife());
}

void UIManager::checkSystemLanguage() {
  // An unlisted language leaves the stored number as it is.
  if (auto n = languageNumber(deviceLocale()))
    GamePrefs(runtime().prefs(), PrefReader::UIManager).setInt(PrefKeys::Language, *n);
}

void UIManager::loadPrefs() {
  GamePrefs prefs(runtime().prefs(), PrefReader::UIManager);
  settings.Sound = prefs.getInt(PrefKeys::Sound);
  settings.Quality = prefs.getInt(PrefKeys::Quality);
  settings.Language = prefs.getInt(PrefKeys::Language);
}

void UIManager::OnPauseButtonPressed() { pnlPauseMenu->setActive(true); }
void UIManager::OnResumeButtonPressed() { pnlPauseMenu->setActive(false); }

void UIManager::SettingsPanelShow() {
  pnlSettings->setActive(true);
  pnlMainMenu->setActive(false);
}

void UIManager::SettingsPanelHide() {
  pnlMainMenu->setActive(true);
  pnlSettings->setActive(false);
}

void UIManager::selectLevelShow() { pnlLevelSelect->setActive(true); }
void UIManager::selectLevelHide() { pnlLevelSelect->setActive(false); }
void UIManager::marketShow() { pnlMarket->setActive(true); }

// Brings back the main menu that OnPlayButtonPressed hides; marketShow by itself leaves the main
// menu alone.
void UIManager::marketHide() {
  pnlMarket->setActive(false);
  pnlMainMenu->setActive(true);
}

void UIManager::OnPlayButtonPressed() {
  marketShow();
  pnlMainMenu->setActive(false);
}

void UIManager::languageShow() { pnlLanguage->setActive(true); }
void UIManager::languageHide() { pnlLanguage->setActive(false); }

void UIManager::toggleSound() {
  settings.Sound = settings.Sound != 0 ? 0 : 1;
  GamePrefs(runtime().prefs(), PrefReader::UIManager).setInt(PrefKeys::Sound, settings.Sound);
  // Reads all three values back, so settings matches the store after the change.
  loadPrefs();
}

void UIManager::toggleQuality() {
  settings.Quality = settings.Quality != 0 ? 0 : 1;
  GamePrefs(runtime().prefs(), PrefReader::UIManager).setInt(PrefKeys::Quality, settings.Quality);
  loadPrefs();
}

}  // namespace game
