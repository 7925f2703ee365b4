#pragma once
// The game scene's mode switch and game-over panel: when the scene is built
// it switches on the controller of the mode the menu chose; the panel's
// buttons play again, go back to the menu, or deal in cars and gold.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/services.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui.h"

namespace game {

class levelSelect : public engine::Behaviour<levelSelect> {
 public:
  engine::Ref<engine::GameObject> BasketGameManager;   // scene
  engine::Ref<engine::GameObject> BowlingGameManager;  // scene
  // "level1" (wall) or "level2" (bowling); kept while the app runs, empty at start.
  static inline std::string currentLevel;
  std::vector<engine::Ref<engine::GameObject>> gameCanvas;  // scene
  engine::Ref<engine::GameObject> btnPause1;           // scene
  engine::Ref<engine::GameObject> btnPause2;           // scene
  engine::Ref<engine::GameObject> pnlVideo;            // scene
  engine::Ref<engine::GameObject> pnlNotEnoughCarsWatchVideo;  // scene
  engine::Ref<engine::GameObject> pnlNotEnoughCarsBuyOne;      // scene
  engine::Ref<engine::GameObject> pnlReward;           // scene
  engine::Ref<engine::GameObject> pnlNotEnoughMoney;   // scene
  int playerMoney = 0;
  int playerCars = 0;
  engine::Ref<engine::Text> txtMoney;                  // scene
  engine::Ref<engine::Text> txtPlayerCars;             // scene
  engine::Ref<engine::GameObject> pnlMarket;           // scene
  std::string soundON, soundOFF;                       // scene: pictures
  engine::Ref<engine::Button> btnSoundOnOff;           // scene
  engine::Ref<engine::GameObject> pnlBuySuccess;       // scene

  static constexpr const char* kWallLevel = "level1";
  static constexpr const char* kBowlingLevel = "level2";

  static constexpr int kOneCarPrice = 10000;
  static constexpr int kVideoGold = 10000;

  void ActivateBasket();
  void ActivateBowling();
  // Costs one car from the stock and starts the same mode again; with none
  // left, offers a video (if one is ready) or a car for gold instead.
  void ReplayCurrentLevel();
  void LoadMainMenu();
  void toggleSound();
  // One car for 10000 gold; the player then plays again.
  void BuyOneCar();
  void ShowRewardedAD();
  void HandleShowResult(engine::AdResult result);
  void GetReward();
  // The car a video earned, and a game started with it at once that does
  // not spend it.
  void GetRewardCar();
  void OpenMarketPanel();
  void HideMarket();
  void hideNotEnoughMoney();
  void ShowPnlWatchVideo();
  void HidePnlWatchVideo();
  void ShowPnlBuyOne();
  void HidePnlBuyOne();
  void ShowPnlVide();
  void HidePnlVideo();
  void hidePnlBuySuccess();
  // A gold pack bought while the game scene is loaded: the stored gold plus
  // the pack, shown, stored, and the success panel over the market.
  void buyGold10K() { creditPack("gold10k", 10000); }
  void buyGold50K() { creditPack("gold50k", 50000); }
  void buyGold100K() { creditPack("gold100k", 100000); }
  void buyGold1mil() { creditPack("gold1mil", 1000000); }
  // The success panel of a pack whose gold was stored while no controller
  // was loaded, with the gold counter brought up to the store.
  void ShowBuySuccess();

  // True while the finished video's reward is a car: the video was asked
  // for from the no-car panel. The free-gold offer's video pays gold.
  bool rewardIsCar() const { return rewardCar_; }

  void awake() override;
  void start() override;

 private:
  void creditPack(const char* product, int gold);
  void showCars();
  void showMoney();
  void emit(const std::string& event, nlohmann::ordered_json fields = nlohmann::ordered_json::object()) const;
  bool rewardCar_ = false;
};

}  // namespace game
