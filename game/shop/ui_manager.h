#pragma once
// A second interface controller: panel switching for a main menu, settings,
// market, language and pause menu, a lives and gold display fed from the
// save-file record every frame, and a first-run check that stores the
// device language. Its settings live under preference keys the main menu
// reads in other forms ("FirstTime", "LastLogin", "Sound", "Quality"), so
// it belongs in no scene that runs beside the main menu.
#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/time/wall_clock.h"
#include "engine/ui/ui.h"

namespace engine {
class Prefs;
}

namespace game {

// The device's locale as POSIX orders the variables for messages: LC_ALL,
// then LC_MESSAGES, then LANG; the first one set and not empty wins.
std::string deviceLocale();
// The language number of a locale name ("tr_TR.UTF-8" is 37), or nullopt for
// a language outside the table, "C", "POSIX" and an empty name. Chinese
// counts only in its simplified script (zh_CN, zh_SG, zh_Hans).
std::optional<int> languageNumber(std::string_view locale);

// The "general date and time" text of the culture the environment names
// for times (LC_ALL, LC_TIME, LANG): the locale's own date and time forms
// where that locale is installed, else the invariant culture's
// "MM/dd/yyyy HH:mm:ss".
std::string cultureDateTime(const engine::LocalDateTime& t);
// Reads what cultureDateTime writes, the invariant form with or without
// its time, and the ISO form the main menu stores; nullopt for anything else.
std::optional<engine::LocalDateTime> parseCultureDateTime(std::string_view text);

class UIManager : public engine::Behaviour<UIManager> {
 public:
  // A plain record of four ints, 0 until the scene starts; the three
  // properties read and write the preference store directly.
  struct Settings {
    int Sound = 0;     // 1 on, 0 off
    int Quality = 0;   // 1 high, 0 low
    int Language = 0;  // device language number, 0 for none
    int lives = 0;     // worked out at start; nothing shows or stores it

    int LivesMax() const;
    void setLivesMax(int v);
    // A stored text that does not read as a date and time is logged once
    // and read as the default, 1 January 2018.
    engine::LocalDateTime lastLogin() const;
    void setLastLogin(const engine::LocalDateTime& t);
    int firstTime() const;
    void setFirstTime(int v);

    engine::Prefs* store = nullptr;  // the runtime's, set when the scene starts
  };

  engine::Ref<engine::GameObject> pnlSettings;     // scene
  engine::Ref<engine::GameObject> pnlMarket;       // scene
  engine::Ref<engine::GameObject> pnlLevelSelect;  // scene
  engine::Ref<engine::GameObject> pnlLanguage;     // scene
  engine::Ref<engine::GameObject> pnlTeam;         // scene
  engine::Ref<engine::GameObject> pnlPauseMenu;    // scene
  engine::Ref<engine::GameObject> pnlMainMenu;     // scene
  engine::Ref<engine::Text> txtLives;              // scene, may be absent
  engine::Ref<engine::Text> txtMoney;              // scene, may be absent
  Settings settings;

  void start() override;
  void update() override;

  void OnPauseButtonPressed();  // time runs on under the pause menu
  void OnResumeButtonPressed();
  void SettingsPanelShow();
  void SettingsPanelHide();
  void selectLevelShow();
  void selectLevelHide();
  void marketShow();
  void marketHide();
  void toggleSound();    // stores the value only: the volume stays
  void toggleQuality();  // stores the value only: the quality level stays
  void redeemItems() {}
  void showTeam() {}
  void languageShow();
  void languageHide();
  void OnPlayButtonPressed();

  void checkSystemLanguage();
  void loadPrefs();
};

}  // namespace game
