#pragma once
// The main menu (scene 0): first-run set-up and the intro, the main screen,
// the level, car and hero carousels framed by their cameras, buying with
// gold, the car stock that refills by the hour, rewarded videos, the gold
// packs' credit, the settings, credits, learn and rate panels, and the
// slides and fades of the buttons. It starts the game scene (or the
// tutorial) with the player's choice written to "level", "car" and "char".
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/platform/services.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/time/wall_clock.h"
#include "engine/ui/ui.h"

namespace game {

class mainMenuManager : public engine::Behaviour<mainMenuManager> {
 public:
  using Obj = engine::Ref<engine::GameObject>;
  using Txt = engine::Ref<engine::Text>;

  std::vector<Obj> levelCams;   // scene
  std::vector<Obj> charCams;    // scene
  std::vector<Obj> carCams;     // scene
  std::vector<Obj> chars;       // children of "NewCharacters"
  std::vector<Obj> cars;        // children of "Cars"
  int levelIndex = 0;
  int carIndex = 0;
  int charIndex = 0;
  std::string zone = "level";
  Obj btnPrev, btnNext, btnUnlock, btnNextZone, btnPrevZone, btnPlay;  // scene
  Txt txtTitle, txtInfo, txtTitle2, txtInfo2;                          // scene
  Obj txtLoading;                                                      // scene
  Txt txtMoney;                                                        // scene
  Obj pnlBuy;                                                          // scene
  Txt txtBuyInfo, txtPlayerCars, txtPlayerCarsMain;                    // scene
  Obj logo, pnlRateUs, btnAchivements, btnLeaderBoard, testbuton;      // scene
  int testCounter = 0;
  std::vector<std::string> carNames, carInfos, charNames, charInfos;
  std::vector<std::string> Bcars, Bchars, Blevels;
  std::vector<int> priceLevels{0, 15000};
  std::vector<int> priceCars{0, 1000, 5000, 12000, 20000, 25000, 30000, 35000};
  std::vector<int> priceChars{0, 1000, 7500, 11000, 15000, 30000, 35000, 40000, 45000, 55000, 60000, 70000};
  int playerMoney = 0;
  int playerCars = 9;
  std::string boughtCars, boughtChars, boughtLevels;
  int firstTime = 0;
  Obj buttonBG, btnSetttings, btnCredits, btnMarket, imgGold, imgPlayerCars, pnlMarket;  // scene
  std::vector<Obj> Hints;       // children 0 to 12 of pnlHints
  Obj pnlHints;                 // scene
  Txt txtHint;                  // scene
  Obj pnlCredits, pnlSettings;  // scene
  Obj pnlVideo, pnlNotEnoughCarsWatchVideo, pnlNotEnoughCarsBuyOne, pnlReward, pnlNotEnoughMoney;  // scene
  Obj pnlLanguageSelect;        // scene
  Obj AllCanvas;                // scene
  Obj videoPlayer;              // "firstCam"
  bool VideoIsPlaying = false;
  int maxCars = 9;
  std::string btnRace;          // scene: picture of the accept button in the hero carousel
  std::string btnNextImg;       // scene: picture of the accept button in the level and car carousels
  engine::Ref<engine::Button> btnSoundOnOf, btnQuality;  // scene
  std::string soundON, soundOFF;                         // scene: pictures
  Obj pnlLearn;                 // scene
  int timesPlayed = 0;
  Obj pnlBuySuccess;            // scene
  bool unlockButtonPressed = false;
  Obj imgCarAmount;             // scene
  Txt txtVersion;               // scene
  engine::Ref<engine::RectTransform> UIElement;
  uint8_t ColorVal = 0;

  // --- lifecycle ---
  void awake() override;
  void start() override;
  void update() override;

  // --- flow (main screen, carousels, showcases, start of the game) ---
  void toggleNextPrevButtons();
  void nextZone();
  void prevZone();
  void accept();
  void decline();
  void LevelCamForward();
  void LevelCamBackward();
  void CarCamForward();
  void CarCamBackward();
  void CharCamForward();
  void CharCamBackward();
  bool IsLevelBought(const std::string& index);
  bool IsCarBought(const std::string& index);
  bool IsCharBought(const std::string& index);
  void ShowTitleInfo();
  void disableAllCams();
  void hideAllMainScreenUI();
  void ShowAllMainScreenUI();
  void ShowAll();
  void HideAll();
  void CarSoundAnimation();
  void EnableCarAnimation();
  void DisableCarAnimation();
  void playCharAnimation();
  void AcceptCar();
  void AcceptChar();
  void SkipTutorialLoadGame();
  void loadTutorial();
  void LoadTutorial();
  void LoadGame();
  void EndVideo();
  void getLocalisedTexts();

  // --- gold, car stock, videos, market ---
  void showBuyPanel();
  void hideBuyPanel();
  void buyItem();
  void BuyLevel();
  void BuyCar();
  void BuyChar();
  void refreshInventory();
  void BuyOneCar();
  void ShowRewardedAD();
  void HandleShowResult(engine::AdResult result);
  void GetReward();
  void GetRewardCar();
  void buyGold10K();
  void buyGold50K();
  void buyGold100K();
  void buyGold1mil();
  // A pack credited to "DashM" while no menu was loaded: its success panel,
  // shown at the next menu.
  void ShowBuySuccess();
  void ShowMarketMenu();
  void HideMarketMenu();
  void OpenMarketPanel();
  void hideNotEnoughMoney();
  void ShowPnlWatchVideo();
  void HidePnlWatchVideo();
  void ShowPnlBuyOne();
  void HidePnlBuyOne();
  void ShowPnlVide();
  void HidePnlVideo();
  void hideBuySuccess();
  void HideMainScreenIcons();
  void ShowMainScreenIcons();
  // "LastLogin": read as ISO 8601 local time, else the general form
  // "M/d/yyyy[ h:mm[:ss][ AM|PM]]"; absent: 01/01/2018. Unreadable: nullopt.
  std::optional<engine::LocalDateTime> lastLogin() const;
  void setLastLogin(const engine::LocalDateTime& t);

  // --- settings and service buttons ---
  void ShowSettingsPanel();
  void HideSettingsPanel();
  void ToggleSoundOnOff();
  void ToggleQuality();
  void setLangTR();
  void setLangENG();
  void setLangDE();
  void setLangFR();
  void setLangJP();
  void ShowCreditsPanel();
  void HideCreditsPanel();
  void ShowLearn();
  void HideLearn();
  void hideRateUs();
  void RateGame();
  void ResetAllPrefs();
  void ShowLeaderBoard();
  // Opens the language panel (the settings panel's language button).
  void ShowLanguagePanel();
  void ShowAchivement();

  // --- animations ---
  void slideInButtons();
  void slideOutButtons();
  void slideInPreNextZoneButtons();
  void slideOutPreNextZoneButtons();
  void SlideInButton(engine::RectTransform* element, glm::vec2 to, float time, const std::string& ease);
  void SlideInLogo(engine::RectTransform* element, glm::vec2 to, float time, const std::string& ease);
  void SlideInAch(engine::RectTransform* element, glm::vec2 to, float time, const std::string& ease);
  void SlideInLdr(engine::RectTransform* element, glm::vec2 to, float time, const std::string& ease);
  void SlideInCarAmount(engine::RectTransform* element, glm::vec2 to, float time, const std::string& ease);
  void SlideNextButton(engine::RectTransform* element, glm::vec2 to, float time, const std::string& ease);
  void SlidePreButton(engine::RectTransform* element, glm::vec2 to, float time, const std::string& ease);
  void MoveButton(glm::vec2 p);
  void MoveLogo(glm::vec2 p);
  void MoveAch(glm::vec2 p);
  void MoveLdr(glm::vec2 p);
  void MoveCarAmount(glm::vec2 p);
  void MoveNextButton(glm::vec2 p);
  void MovePreButton(glm::vec2 p);
  void FadeInBtnPlay();
  void FadeOutBtnPlay();

  // Delays of the car showcase, by car: animation on, animation off (s).
  static constexpr double kCarAnimOn[8] = {0.5, 0.75, 0.5, 0.5, 0.8, 0.5, 0.8, 0.7};
  static constexpr double kCarAnimOff[8] = {3.5, 5, 5, 5, 4, 5, 5, 3.2};
  static constexpr int kOneCarPrice = 10000;
  static constexpr int kVideoGold = 10000;

 private:
  std::vector<std::string> englishTable() const;
  void refill();
  void showCounters();
  void showMoney();
  void showCars();
  void arrowsOnEntry(int index, int last);
  void step(int& index, int last, bool forward, std::vector<Obj>& cams, bool (mainMenuManager::*owned)(const std::string&));
  void creditPack(const char* product, int amount);
  bool buy(int price, const char* listKey, int index, const char* item);
  void startLoading(bool achievements);
  void slide(engine::RectTransform* element, glm::vec2 to, float time, const std::string& ease,
             void (mainMenuManager::*mover)(glm::vec2));
  void place(const Obj& obj, glm::vec2 p);
  void colourPlay();
  void emit(const std::string& event, nlohmann::ordered_json fields = nlohmann::ordered_json::object()) const;
};

}  // namespace game
