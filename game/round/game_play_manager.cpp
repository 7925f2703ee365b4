#include "game/round/game_play_manager.h"

#include <cstdio>

#include "engine/data/log.h"
#include "engine/data/prefs.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"
#include "game/car/car_controller.h"
#include "game/hero/man_controller.h"
#include "game/services/gpgs_ids.h"
#include "game/services/play_games.h"
#include "game/core/pref_keys.h"

namespace game {

namespace {

void show(const engine::Ref<engine::GameObject>& o, bool on) { o->setActive(on); }
void show(const engine::Ref<engine::Text>& t, bool on) { t->gameObject().setActive(on); }

}  // namespace

// --- set-up -----------------------------------------------------------------

void gamePlayManager::awake() {
  auto& sc = scene();
  CandleWall->setActive(true);
  cam0->lookAt = &sc.find("400");
  cam1->lookAt = &sc.find("100");
  cam0->gameObject().setPosition({36, 70, 68});
  cam1->gameObject().setPosition({36, 31, 87});

  colliders = &sc.find("Colliders");
  analogJoystick->setEnabled(false);
  gameCanvas = &sc.find("Canvas");
  txtStartText = &sc.find("txtStartText");
  txtAngleText = &sc.find("angleText").component<engine::Text>();
  angleMove = &sc.find("angleMove");
  invokeRepeating("RollingText", 0, 0.01, [this] { RollingText(); });
  show(txtStartText, false);

  carCont = &sc.find("Cars").component<carController>();
  manCont = &sc.findWithTag("Man").component<manController>();
  angleBase = &sc.find("angleBase");
  show(angleBase, false);
  show(angleMove, false);

  pnlGameOver = &sc.find("pnlGameOver");
  txtFinal = &pnlGameOver->child(0).component<engine::Text>();
  txtScore = &sc.find("txtScore").component<engine::Text>();
  txtCar = &sc.find("txtCar").component<engine::Text>();
  show(pnlGameOver, false);
  txtScore->text = "0";
  if (manCont->perks.extraLife) attempt = 7;
  txtCar->text = std::to_string(attempt);

  auto tagged = [&](const char* tag, size_t i) -> engine::GameObject* {
    auto all = sc.findGameObjectsWithTag(tag);
    return i < all.size() ? all[i] : nullptr;
  };
  goldCoins.clear();
  for (auto* o : sc.findGameObjectsWithTag("PU_Gold")) goldCoins.emplace_back(o);
  PU_Jetpack1 = tagged("PU_JetPack", 0);
  PU_Jetpack2 = tagged("PU_JetPack", 1);
  PU_Life1 = tagged("PU_Life", 0);
  PU_Life2 = tagged("PU_Life", 1);
  PU_Rocket1 = tagged("PU_Rocket", 0);
  PU_Rocket2 = tagged("PU_Rocket", 1);
  auto& powerUps = sc.find("AllPowerUps");
  PU_Mine1 = &powerUps.child(11);
  PU_Mine2 = &powerUps.child(15);
  PU_Obstacle = &sc.findWithTag("PU_Obstacle");

  txtSummary = &sc.find("txtSummary").component<engine::Text>();
  pnlSummary = &sc.find("pnlSummary");
  show(pnlSummary, false);
  summaryItems.clear();
  for (size_t i = 0; i < 5; ++i) {
    summaryItems.emplace_back(&pnlSummary->child(i));
    show(summaryItems.back(), false);
  }
  txtNotif = &sc.find("txtNotif").component<engine::Text>();
  show(txtNotif, false);

  createPowerups();
  carBreakables.clear();
  for (auto* o : sc.findGameObjectsWithTag("BreakableCar")) carBreakables.emplace_back(o);
  manBreakables.clear();
  for (auto* o : sc.findGameObjectsWithTag("BreakableMan")) manBreakables.emplace_back(o);
  pnlPause = &sc.find("pnlPause");
  show(pnlPause, false);
  txtRemaninCars = &imgCarAmount->child(0).component<engine::Text>();
  txtPlayerGold = &imgGoldAmount->child(0).component<engine::Text>();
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

// --- the frame ----------------------------------------------------------------

bool gamePlayManager::touchedThisFrame() const {
  auto& in = runtime().input();
  return in.touchCount() > 0 || in.pointerDown();
}

void gamePlayManager::showAngleIndicator(bool on) {
  show(angleMove, on);
  show(angleBase, on);
  show(txtAngleText, on);
}

void gamePlayManager::showAngleText() {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f \xC2\xB0", throwAngle);
  txtAngleText->text = buf;
}

void gamePlayManager::update() {
  auto& in = runtime().input();
  const int atStart = state;
  if (atStart == 0) {
    if (!gameOver && canPlay) {
      analogJoystick->setEnabled(true);
      show(txtStartText, true);
      const float h = static_cast<float>(runtime().screenHeight());
      if (in.pointerDown() && in.pointerPosition().y <= h - kTopStrip * h) {
        state = 1;
        show(txtStartText, false);
        disableCanvas();
        carCont->carSpeedUp();
        if (!isInvoking("carCountDownTick")) invokeRepeating("carCountDownTick", 0, 1, [this] { carCountDownTick(); });
      }
    }
  } else if (atStart == 1 || atStart == 2) {
    carCont->canMove = true;
    if (auto* ex = carCont->PE_carExhaust.get()) {
      ex->gameObject().setActive(true);
      ex->play();
    }
    if (carCont->perks.autoBreak) {
      auto boxes = carCont->gameObject().getComponents<engine::BoxCollider>();
      if (boxes.size() > 1) boxes[1]->setEnabled(true);
    }
    if (atStart == 2) {
      showAngleIndicator(true);
      angleRising = true;
      carCont->timeFactor = tuning::kSlowAreaDrive;
      if (carCont->leftSlowArea || in.pointerUp()) {
        state = 3;
        angleRising = false;
        showAngleIndicator(false);
        carCont->fingerReleased();
      }
    }
  }
  if (atStart == 4 && touchedThisFrame()) {
    hideSummary();
    cancelInvoke("hideSummary");
    state = 5;
  }
  if ((atStart == 4 || atStart == 5) && state == 5 && touchedThisFrame()) {
    hideSummary();
    if (attempt >= 1) {
      show(txtStartText, true);
      analogJoystick->setEnabled(true);
      carCont->gameObject().setActive(true);
    }
  }
  if (angleRising) {
    const double dt = runtime().clock().deltaTime();
    const bool slow = carCont->perks.slowAngleRise;
    const float needle = slow ? 50.0f : 110.0f;
    angleMove->rotate({0, 0, static_cast<float>(needle * dt * 0.5)}, engine::Space::Self);
    throwAngle += static_cast<float>(dt * tuning::angleRise(slow));
    if (throwAngle >= kMaxThrowAngle) carCont->leftSlowArea = true;
    showAngleText();
  }
}

void gamePlayManager::disableCanvas() {
  gameCanvas->child(2).setActive(false);
  btnPause->setActive(false);
}

void gamePlayManager::RollingText() {
  auto& t = *txtStartText;
  glm::vec3 p = t.localPosition();
  p.x -= 4;
  t.setLocalPosition(p);
  if (t.localPosition().x <= -1000) t.setLocalPosition({1000, 0, 0});
}

void gamePlayManager::carCountDownTick() {
  carCountDown -= 1;
  if (carCont->manLaunched) {
    cancelInvoke("carCountDownTick");
    carCountDown = 20;
    txtNotif->text.clear();
    show(txtNotif, false);
  }
  if (carCountDown > 9) return;
  txtNotif->text = std::to_string(carCountDown);
  show(txtNotif, true);
  if (carCountDown > 0) return;
  cancelInvoke("carCountDownTick");
  state = 3;
  angleRising = false;
  showAngleIndicator(false);
  carCont->fingerReleased();
  show(txtNotif, false);
  carCountDown = 20;
}

// --- scoring and attempts -------------------------------------------------------

void gamePlayManager::addScore(int a) {
  const int n = scoreCount;
  scoreCount += 1;
  struct Step {
    int factor;
    const char* notif;
    std::string_view achievement;
  };
  const Step steps[] = {
      {1, nullptr, {}},
      {2, "2 X SCORE!!", GPGSIds::achievement_another_brick_in_the_wall},
      {3, "3 X SCORE!!", GPGSIds::achievement_wall_crusher},
      {4, "4 X SCORE!!", GPGSIds::achievement_fly_on_the_wall},
      {5, "5 X SCORE !!! OHA LAN!", GPGSIds::achievement_luck_strike},
  };
  if (n < 0 || n >= 5) return;
  const Step& s = steps[n];
  score += static_cast<float>(s.factor * a);
  if (s.notif) showNotif(s.notif, 2);
  if (!s.achievement.empty()) PlayGames::UnlockAchivement(runtime(), s.achievement);
}

void gamePlayManager::addLife() {
  attempt += 1;
  txtCar->text = std::to_string(attempt);
}

void gamePlayManager::showNotif(const std::string& notif, float duration) {
  txtNotif->text = notif;
  show(txtNotif, true);
  invoke("hideNotif", duration, [this] { hideNotif(); });
}

void gamePlayManager::hideNotif() {
  txtNotif->text.clear();
  show(txtNotif, false);
}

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

void gamePlayManager::showGameOver() {
  GamePrefs prefs(runtime().prefs(), PrefReader::RoundController);
  show(pnlSummary, false);
  show(pnlGameOver, true);
  show(imgCarAmount, true);

  const int before = prefs.getNumber(PrefKeys::DashM);
  prefs.setNumber(PrefKeys::DashM, static_cast<long long>(before) + totalGoldCoins);
  const std::string gold = std::to_string(prefs.getNumber(PrefKeys::DashM));
  txtGolds->text = gold;

  int record = prefs.getNumber(PrefKeys::RecordP);
  if (totalScore > record) {
    prefs.setNumber(PrefKeys::RecordP, totalScore);
    record = totalScore;
  }
  personalRecord = std::to_string(record);

  txtRemaninCars->text = std::to_string(prefs.getNumber(PrefKeys::DashP));
  txtPlayerGold->text = gold;
  txtGolds->text = gold;
  txtFinal->text = "Score : <color=#ffff00>" + std::to_string(totalScore) + "</color> \n Record <color=#ffff00>" +
                   personalRecord + "</color> \n Gold Earned : <color=#ffff00>" + std::to_string(totalGoldCoins) +
                   "</color>";
  invoke("loadScoreToLeaderBoard", 3, [this] { loadScoreToLeaderBoard(); });

  const int dashM = prefs.getNumber(PrefKeys::DashM);
  if (dashM >= 10000) PlayGames::UnlockAchivement(runtime(), GPGSIds::achievement_10k_gold);
  if (dashM >= 100000) PlayGames::UnlockAchivement(runtime(), GPGSIds::achievement_100k_gold);
  if (dashM >= 1000000) PlayGames::UnlockAchivement(runtime(), GPGSIds::achievement_look_ma_im_rich);

  if (auto* events = RoundEvents::of(runtime()))
    events->gameOver(*this, GameOverRecord{totalScore, dashM - before, record, dashM});
}

void gamePlayManager::resetRound() {
  state = 0;
  if (attempt <= 0) return;
  resetAngle();
  scoreCount = 0;
  score = 0;
  createPowerups();
  createBreakables();
}

void gamePlayManager::resetAngle() {
  angleMove->setLocalRotation(glm::quat(1, 0, 0, 0));
  throwAngle = 0;
  showAngleText();
}

void gamePlayManager::stopAllGoldCoins() {
  for (auto& coin : goldCoins) {
    if (!coin) continue;
    for (auto& c : coin->components())
      if (c->typeName() == "genericMove") c->setEnabled(false);
  }
}

// --- interface buttons ------------------------------------------------------------

void gamePlayManager::gamePlayPause() {
  auto& canvas = joystickCanvas->component<engine::Canvas>();
  if (paused) {
    show(pnlPause, false);
    canPlay = true;
    paused = false;
    canvas.sortingOrder = 1;
  } else {
    paused = true;
    show(pnlPause, true);
    canPlay = false;
    canvas.sortingOrder = -1;
  }
}

void gamePlayManager::gamePlayResume() {
  show(pnlPause, false);
  canPlay = true;
}

void gamePlayManager::resetGame() { runtime().loadScene(1); }

void gamePlayManager::ControllerStaticJostick() {
  analogJoystick->setStatic(true);
  auto& base = analogJoystick->gameObject().child(0);
  base.setLocalPosition({600, -1000, base.localPosition().z});
  const engine::Color tint{1, 1, 1, 155.0f / 255.0f};
  for (engine::GameObject* o : {&base, &base.child(0)}) {
    auto& img = o->component<engine::Image>();
    img.setEnabled(true);
    img.color = tint;
  }
}

void gamePlayManager::ControllerDynamicJostick() { analogJoystick->dynamic = true; }

}  // namespace game
