#include "game/round/game_play_manager.h"

#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"
#include "game/car/car_controller.h"
#include "game/services/gpgs_ids.h"
#include "game/services/play_games.h"

namespace game {

// --- set-up -----------------------------------------------------------------

void gamePlayManager::awake() {
  auto& sc = scene();
  CandleWall->setActive(true);
  cam0->lookAt = &sc.find("400");
  cam1->lookAt = &sc.find("100");
  cam0->gameObject().setPosition({36, 70, 68});
  cam1->gameObject().setPosition({36, 31, 87});

  setUpRoad();
  collectPickups();
  // The spiders stand at fixed places among the power-ups.
  auto& powerUps = sc.find("AllPowerUps");
  PU_Mine1 = &powerUps.child(11);
  PU_Mine2 = &powerUps.child(15);
  setUpSummary();

  createPowerups();
  carBreakables.clear();
  for (auto* o : sc.findGameObjectsWithTag("BreakableCar")) carBreakables.emplace_back(o);
  manBreakables.clear();
  for (auto* o : sc.findGameObjectsWithTag("BreakableMan")) manBreakables.emplace_back(o);
  setUpPauseAndCounters();
  resetAllBreakables();
  createBreakables();
  createWaspPath();
  *setUp_ = true;
}

void gamePlayManager::onEnable() {
  if (!*setUp_) return;
  CandleWall->setActive(true);
  carCont->gameObject().setPosition(carResetPosition);
  colliders->setPosition(tuning::vec(tuning::kCollidersAt));
}

// --- the end of a throw and attempts ------------------------------------------------

void gamePlayManager::resetCar() {
  auto& car = carCont->gameObject();
  car.setActive(true);
  car.setPosition(carResetPosition);
  carCont->resetCarRotation();
  if (auto* body = carCont->myRigbody.get()) body->setVelocity({0, 0, 0});
  carCont->cameraFocusOnCar();
  throwAngle = 0;
  reduceAttempt();
  // The game-over figures wait for the summary: the last throw's score and
  // gold belong in the payout and the record the player is shown.
  const bool lastAttempt = attempt == 0;
  // A shelf cleared in the last flight opens its bonus 5 s later, after the
  // game is over; it belongs to this game's figures like the throw itself,
  // so it is added now, before the summary totals the game.
  if (lastAttempt && isInvoking("OpenNewShelf")) {
    cancelInvoke("OpenNewShelf");
    OpenNewShelf();
  }
  showSummary();
  if (lastAttempt) showGameOver();
  // Closes the summary if the player does nothing; a touch in update cancels this timer and closes
  // it earlier.
  invoke("hideSummary", 3, [this] { hideSummary(); });
}

void gamePlayManager::reduceAttempt() {
  attempt -= 1;
  txtScore->text = std::to_string(totalScore);
  txtCar->text = std::to_string(attempt);
  PlayGames::IncrementAchivement(runtime(), GPGSIds::achievement_old_wall, 1);
  PlayGames::IncrementAchivement(runtime(), GPGSIds::achievement_100th_strike, 1);
  PlayGames::IncrementAchivement(runtime(), GPGSIds::achievement_1000th_strike, 1);
  if (attempt == 0) gameOver = true;
}

}  // namespace game
