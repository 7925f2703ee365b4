/*
 * Switches on the game mode stored by the menu and runs the panels for replaying, buying and
 * collecting rewards. Gold and cars live in the preferences: the methods that change them read the
 * store, write the new amount and then refresh the members and counters from it. A video goes from
 * ShowRewardedAD, which notes what it was asked for, through HandleShowResult, which opens the
 * reward panel, to GetReward or GetRewardCar, which pay out. Most actions are also reported
 * through emit.
 */
#include "game/menu/level_select.h"

#include <algorithm>

#include "engine/data/prefs.h"
#include "engine/media/media.h"
#include "engine/platform/services.h"
#include "engine/runtime/runtime.h"
#include "game/core/pref_keys.h"
#include "game/menu/menu_events.h"
#include "game/menu/rewarded_video.h"

namespace game {

namespace {

constexpr int kGameScene = 1;
constexpr int kMenuScene = 0;

void show(const engine::Ref<engine::GameObject>& o, bool on) {
  if (o) o->setActive(on);
}

}  // namespace

void levelSelect::awake() {
  for (size_t i = 0; i < 2 && i < gameCanvas.size(); ++i)
    if (gameCanvas[i]) gameCanvas[i]->setActive(true);
  // 0 means bowling and 1 the wall. Any other number keeps the mode of the previous game, as
  // currentLevel is static; if that is still empty, neither controller is switched on.
  const int level = GamePrefs(runtime().prefs()).getInt(PrefKeys::level);
  if (level == 0) currentLevel = kBowlingLevel;
  else if (level == 1) currentLevel = kWallLevel;
  if (currentLevel == kWallLevel) {
    ActivateBasket();
    show(btnPause1, true);
    show(btnPause2, false);
  } else if (currentLevel == kBowlingLevel) {
    ActivateBowling();
    show(btnPause1, false);
    show(btnPause2, true);
  }
}

void levelSelect::start() {
  auto& rt = runtime();
  // Only the exact text "On" gives sound; any other stored text mutes the game.
  const bool on = GamePrefs(rt.prefs(), PrefReader::LevelSelect).getText(PrefKeys::Sound) == "On";
  rt.media().setGlobalVolume(on ? 1.f : 0.f);
  if (btnSoundOnOff) btnSoundOnOff->gameObject().component<engine::Image>().picture = on ? soundON : soundOFF;
  // The message is written into the panel's second child, which must carry a Text.
  if (pnlNotEnoughCarsBuyOne)
    pnlNotEnoughCarsBuyOne->child(1).component<engine::Text>().text =
        "Not enough cars. Buy one for <color=#FFFF00>10.000 Gold</color>?";
  if (pnlNotEnoughMoney)
    pnlNotEnoughMoney->child(1).component<engine::Text>().text =
        "Not enough <color=#FFFF00>Gold</color>. You can buy <color=#FFFF00>Gold</color> from Market.";
}

void levelSelect::ActivateBasket() { BasketGameManager->setActive(true); }

void levelSelect::ActivateBowling() {
  if (BowlingGameManager) BowlingGameManager->setActive(true);
}

// Spends nothing when the stock is empty: it opens an offer and returns without loading. Otherwise
// a stock of 3 is stored as 2 before the scene is loaded again, so the new scene already reads the
// reduced number.
void levelSelect::ReplayCurrentLevel() {
  GamePrefs prefs(runtime().prefs(), PrefReader::LevelSelect);
  const int cars = prefs.getNumber(PrefKeys::DashP);
  if (cars <= 0) {
    const bool video = runtime().services().ads().isReady(kRewardedPlacement);
    show(video ? pnlNotEnoughCarsWatchVideo : pnlNotEnoughCarsBuyOne, true);
    emit("noCar", {{"offer", video ? "video" : "buyOne"}});
    return;
  }
  prefs.setNumber(PrefKeys::DashP, cars - 1);
  emit("playAgain", {{"mode", currentLevel == kWallLevel ? "wall" : "bowling"}, {"cars", cars - 1}});
  runtime().loadScene(kGameScene);
}

void levelSelect::LoadMainMenu() {
  emit("mainMenu");
  runtime().loadScene(kMenuScene);
}

void levelSelect::toggleSound() {
  auto& rt = runtime();
  GamePrefs prefs(rt.prefs(), PrefReader::LevelSelect);
  // The old state decides all three changes, so picture, volume and stored text turn over
  // together.
  const bool wasOn = prefs.getText(PrefKeys::Sound) == "On";
  if (btnSoundOnOff) btnSoundOnOff->gameObject().component<engine::Image>().picture = wasOn ? soundOFF : soundON;
  rt.media().setGlobalVolume(wasOn ? 0.f : 1.f);
  prefs.setText(PrefKeys::Sound, wasOn ? "Off" : "On");
}

void levelSelect::BuyOneCar() {
  GamePrefs prefs(runtime().prefs(), PrefReader::LevelSelect);
  // Stored gold that is no decimal number was set aside by the reader and
  // reads as none, so it buys nothing.
  playerMoney = prefs.getNumber(PrefKeys::DashM);
  // Exactly the price is enough: 10000 gold leaves 0, and 12500 leaves 2500.
  if (playerMoney >= kOneCarPrice) {
    playerMoney -= kOneCarPrice;
    // Widened to 64 bits before adding, so that a full 32-bit stock does not overflow. playerCars
    // stands in when no stock is stored.
    const int64_t cars = static_cast<int64_t>(prefs.getNumber(PrefKeys::DashP, playerCars)) + 1;
    prefs.setNumber(PrefKeys::DashP, cars);
    prefs.setNumber(PrefKeys::DashM, playerMoney);
    // Read back rather than taken from the sum, so the counter shows what the store kept.
    playerCars = prefs.getNumber(PrefKeys::DashP);
    showCars();
    showMoney();
    emit("buyCar", {{"price", kOneCarPrice}, {"cars", playerCars}});
  } else {
    show(pnlNotEnoughMoney, true);
  }
  show(pnlNotEnoughCarsBuyOne, false);
}

void levelSelect::ShowRewardedAD() {
  // Must be noted before the panel is hidden on the next line, because afterwards the panel is no
  // longer active and the reward would count as gold.
  rewardCar_ = pnlNotEnoughCarsWatchVideo && pnlNotEnoughCarsWatchVideo->activeInHierarchy();
  show(pnlNotEnoughCarsWatchVideo, false);
  showRewardedVideo(*this);
}

// Opens the reward panel only for a result that logRewardedVideoResult accepts, but reports the
// event for every result. The payout itself waits for GetReward or GetRewardCar.
void levelSelect::HandleShowResult(engine::AdResult result) {
  if (logRewardedVideoResult(result) && pnlReward) {
    // The panel's two collect buttons: the one for the reward this video was
    // asked for shows.
    auto& panel = *pnlReward;
    // The buttons are found by name, so renaming them in the scene would leave both as they were.
    for (auto& c : panel.children()) {
      if (c->name() == "btnCollectGold") c->setActive(!rewardCar_);
      if (c->name() == "btnCollectCar") c->setActive(rewardCar_);
    }
    panel.child(1).component<engine::Text>().text =
        rewardCar_ ? "Your reward: <color=#FFFF00>1 car</color>, and a game on the house!"
                   : "Your reward: <color=#FFFF00>10.000 Gold</color>";
    panel.setActive(true);
  }
  emit("video", {{"result", rewardedVideoResultName(result)}});
}

void levelSelect::GetReward() {
  GamePrefs prefs(runtime().prefs(), PrefReader::LevelSelect);
  // The current stock is read from the store, not from playerMoney, and the sum is made in 64
  // bits.
  prefs.setNumber(PrefKeys::DashM, static_cast<int64_t>(prefs.getNumber(PrefKeys::DashM)) + kVideoGold);
  playerMoney = prefs.getNumber(PrefKeys::DashM);
  show(pnlReward, false);
  showMoney();
  emit("reward", {{"gold", kVideoGold}});
}

void levelSelect::GetRewardCar() {
  GamePrefs prefs(runtime().prefs(), PrefReader::LevelSelect);
  // The car is stored before the scene is loaded, so a stock of 0 becomes 1 and is still 1 in the
  // new game.
  prefs.setNumber(PrefKeys::DashP, static_cast<int64_t>(prefs.getNumber(PrefKeys::DashP)) + 1);
  playerCars = prefs.getNumber(PrefKeys::DashP);
  show(pnlReward, false);
  showCars();
  emit("reward", {{"cars", 1}});
  // Nothing at the start of the game scene takes a car (only the menu's
  // start and play again do), so the car stays in the stock.
  runtime().loadScene(kGameScene);
}

void levelSelect::OpenMarketPanel() {
  show(pnlNotEnoughMoney, false);
  show(pnlMarket, true);
}
void levelSelect::HideMarket() { show(pnlMarket, false); }
void levelSelect::hideNotEnoughMoney() { show(pnlNotEnoughMoney, false); }
void levelSelect::ShowPnlWatchVideo() { show(pnlNotEnoughCarsWatchVideo, true); }
void levelSelect::HidePnlWatchVideo() { show(pnlNotEnoughCarsWatchVideo, false); }
void levelSelect::ShowPnlBuyOne() { show(pnlNotEnoughCarsBuyOne, true); }
void levelSelect::HidePnlBuyOne() { show(pnlNotEnoughCarsBuyOne, false); }
void levelSelect::ShowPnlVide() { show(pnlVideo, true); }
void levelSelect::HidePnlVideo() { show(pnlVideo, false); }
void levelSelect::hidePnlBuySuccess() { show(pnlBuySuccess, false); }

void levelSelect::creditPack(const char* product, int gold) {
  GamePrefs prefs(runtime().prefs(), PrefReader::LevelSelect);
  // A stock of 2147483000 plus 10000 does not fit in 32 bits, hence the wider sum.
  const int64_t total = static_cast<int64_t>(prefs.getNumber(PrefKeys::DashM)) + gold;
  prefs.setNumber(PrefKeys::DashM, total);
  // What was stored, so the counter shows a sum clamped to 32 bits as kept.
  playerMoney = prefs.getNumber(PrefKeys::DashM);
  showMoney();
  show(pnlMarket, false);
  show(pnlBuySuccess, true);
  emit("pack", {{"product", product}, {"gold", gold}});
}

// Adds no gold of its own; it only shows what is already stored, so calling it twice does no harm
// to the balance.
void levelSelect::ShowBuySuccess() {
  playerMoney = GamePrefs(runtime().prefs(), PrefReader::LevelSelect).getNumber(PrefKeys::DashM);
  showMoney();
  show(pnlBuySuccess, true);
}

void levelSelect::showCars() {
  // The counters are optional in the scene; without one the number is just not shown.
  if (txtPlayerCars) txtPlayerCars->text = std::to_string(playerCars);
}

void levelSelect::showMoney() {
  if (txtMoney) txtMoney->text = std::to_string(playerMoney);
}

// Without an event sink the event is dropped. The name and scene go in first so that they lead the
// output; a field called "event" or "scene" would overwrite them.
void levelSelect::emit(const std::string& event, nlohmann::ordered_json fields) const {
  auto* events = MenuEvents::of(runtime());
  if (!events) return;
  nlohmann::ordered_json e;
  e["event"] = event;
  e["scene"] = "game";
  for (auto& [k, v] : fields.items()) e[k] = v;
  events->emit(e);
}

}  // namespace game
