/*
 * Runs an attempt as a state machine stepped by update(): 0 waits for the start tap, 1 drives, 2
 * raises the launch angle, 3 follows the release, 4 shows the summary and 5 has it dismissed. The
 * set-up methods fill the references that the rest uses without null checks, so they must run
 * first. A countdown can force the throw if the player waits too long. hideSummary() leads through
 * resetRound() back to state 0 while attempts remain, and showGameOver() pays out the gold and
 * settles the record.
 */
#include "game/round/round_controller.h"

#include <cmath>
#include <cstdio>

#include "engine/data/log.h"
#include "engine/data/prefs.h"
#include "engine/data/random.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"
#include "game/car/car_controller.h"
#include "game/core/pref_keys.h"
#include "game/hero/man_controller.h"
#include "game/services/gpgs_ids.h"
#include "game/services/play_games.h"

namespace game {

namespace {

// Both overloads dereference at once, so the reference must already be set. The Text one switches
// the whole owning object, not just the component.
void show(const engine::Ref<engine::GameObject>& o, bool on) { o->setActive(on); }
void show(const engine::Ref<engine::Text>& t, bool on) { t->gameObject().setActive(on); }

}  // namespace

// --- set-up -----------------------------------------------------------------

void roundController::setUpRoad() {
  auto& sc = scene();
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
  // Needs manCont, found above, and must come before the counter is written so that the label
  // shows 7 rather than the default 5.
  if (manCont->perks.extraLife) attempt = 7;
  txtCar->text = std::to_string(attempt);
}

void roundController::collectPickups() {
  auto& sc = scene();
  // Returns null when fewer objects carry the tag, which leaves that pick-up's reference empty.
  // Which object becomes number 1 or 2 depends on the order of the tag search.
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
  PU_Obstacle = &sc.findWithTag("PU_Obstacle");
}

void roundController::setUpSummary() {
  auto& sc = scene();
  txtSummary = &sc.find("txtSummary").component<engine::Text>();
  pnlSummary = &sc.find("pnlSummary");
  show(pnlSummary, false);
  summaryItems.clear();
  for (size_t i = 0; i < 5; ++i) {
    // The panel's first five children are the rows, in the order in which showSummaryRows() fills
    // them.
    summaryItems.emplace_back(&pnlSummary->child(i));
    show(summaryItems.back(), false);
  }
  txtNotif = &sc.find("txtNotif").component<engine::Text>();
  show(txtNotif, false);
}

void roundController::setUpPauseAndCounters() {
  pnlPause = &scene().find("pnlPause");
  show(pnlPause, false);
  txtRemaninCars = &imgCarAmount->child(0).component<engine::Text>();
  txtPlayerGold = &imgGoldAmount->child(0).component<engine::Text>();
}

// --- the frame ----------------------------------------------------------------

bool roundController::touchedThisFrame() const {
  auto& in = runtime().input();
  return in.touchCount() > 0 || in.pointerDown();
}

void roundController::showAngleIndicator(bool on) {
  show(angleMove, on);
  show(angleBase, on);
  show(txtAngleText, on);
}

void roundController::showAngleText() {
  // The two escaped bytes in the format below are the UTF-8 degree sign, so an angle of 42.35 is
  // followed by a space and that sign after one decimal.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f \xC2\xB0", throwAngle);
  txtAngleText->text = buf;
}

void roundController::update() {
  auto& in = runtime().input();
  // The branches test the state the frame began with, so the tap that sets state 1 does not also
  // run the driving branch until the next frame.
  const int atStart = state;
  if (atStart == 0) {
    if (!gameOver && canPlay) {
      analogJoystick->setEnabled(true);
      show(txtStartText, true);
      const float h = static_cast<float>(runtime().screenHeight());
      // On a screen 1000 high, a tap at y 950 or below starts the car and one above that is
      // ignored.
      if (acceptsStartTap() && in.pointerDown() && in.pointerPosition().y <= h - kTopStrip * h) {
        state = 1;
        show(txtStartText, false);
        disableCanvas();
        carCont->carSpeedUp();
        // Without this test a countdown still running would be joined by a second one.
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
      // The second BoxCollider is the one the perk switches on; a car with a single collider is
      // left alone.
      if (boxes.size() > 1) boxes[1]->setEnabled(true);
    }
    if (atStart == 2) {
      showAngleIndicator(true);
      angleRising = true;
      carCont->timeFactor = tuning::kSlowAreaDrive;
      // leftSlowArea is also set further down when the angle reaches its maximum, so a player who
      // never lets go is thrown on the following frame. The state and indicator are settled before
      // beforeThrow(), and the car is released last.
      if (carCont->leftSlowArea || in.pointerUp()) {
        state = 3;
        angleRising = false;
        showAngleIndicator(false);
        beforeThrow();
        carCont->fingerReleased();
      }
    }
  }
  if (atStart == 4 && touchedThisFrame()) {
    onSummaryTouch();
    hideSummary();
    // Drops a pending delayed hide, which would otherwise run resetRound() again later and put a
    // drive in progress back to state 0.
    cancelInvoke("hideSummary");
    state = 5;
  }
  // Testing the live state beside atStart lets the touch that ended state 4 carry on here in the
  // same frame. With attempts left the state ends at 0 by way of resetRound(); with none it stays
  // 5.
  if ((atStart == 4 || atStart == 5) && state == 5 && touchedThisFrame()) {
    hideSummary();
    if (attempt >= 1) {
      show(txtStartText, true);
      onNextAttemptShown();
      analogJoystick->setEnabled(true);
      carCont->gameObject().setActive(true);
    }
  }
  if (angleRising) {
    const double dt = runtime().clock().deltaTime();
    const bool slow = carCont->perks.slowAngleRise;
    const float needle = slow ? 50.0f : 110.0f;
    // The needle turns at 55 degrees a second, or 25 with the perk, while throwAngle grows at its
    // own rate from tuning. The two are separate values, so changing one speed does not change the
    // other.
    angleMove->rotate({0, 0, static_cast<float>(needle * dt * 0.5)}, engine::Space::Self);
    throwAngle += static_cast<float>(dt * tuning::angleRise(slow));
    // The angle is not clamped: it may pass the maximum by one frame's step before the throw.
    if (throwAngle >= kMaxThrowAngle) carCont->leftSlowArea = true;
    showAngleText();
  }
}

void roundController::disableCanvas() {
  gameCanvas->child(2).setActive(false);
  btnPause->setActive(false);
}

void roundController::RollingText() {
  auto& t = *txtStartText;
  glm::vec3 p = t.localPosition();
  // At 4 units every 0.01 s the text crosses from 1000 to -1000 in 500 ticks, about 5 s, and then
  // jumps back to the right.
  p.x -= 4;
  t.setLocalPosition(p);
  if (t.localPosition().x <= -1000) t.setLocalPosition({1000, 0, 0});
}

void roundController::carCountDownTick() {
  // The first tick comes without delay and gives 19. The notice first shows 9 about 10 s after the
  // start, and zero falls at about 19 s.
  carCountDown -= 1;
  // Once the man has been launched the timer ends and the count returns to 20, which also makes
  // the next test leave the method.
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
  // Time is up: the car is released as if the finger had lifted, but beforeThrow() is not called
  // on this path. The count is restored for the next attempt.
  state = 3;
  angleRising = false;
  showAngleIndicator(false);
  carCont->fingerReleased();
  show(txtNotif, false);
  carCountDown = 20;
}

// --- scoring ------------------------------------------------------------------

void roundController::addScore(int a) {
  // The hit's place in the round picks its multiplier. With a = 100 the first five hits add 100,
  // 200, 300, 400 and 500, together 1500; later hits still raise scoreCount but score nothing
  // until resetRound() clears it.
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
  if (!s.achievement.empty() && targetAchievements()) PlayGames::UnlockAchivement(runtime(), s.achievement);
}

void roundController::addLife() {
  attempt += 1;
  txtCar->text = std::to_string(attempt);
}

void roundController::showNotif(const std::string& notif, float duration) {
  // The countdown writes to this same text, so whichever wrote last is what the player sees.
  txtNotif->text = notif;
  show(txtNotif, true);
  invoke("hideNotif", duration, [this] { hideNotif(); });
}

void roundController::hideNotif() {
  txtNotif->text.clear();
  show(txtNotif, false);
}

void roundController::stopAllGoldCoins() {
  for (auto& coin : goldCoins) {
    if (!coin) continue;
    // Disables just the movement component, found by its type name; the coin itself stays active.
    for (auto& c : coin->components())
      if (c->typeName() == "genericMove") c->setEnabled(false);
  }
}

// --- summary and game over ------------------------------------------------------

void roundController::showSummaryRows(const SummaryRow (&rows)[5]) {
  auto& tw = runtime().tweens();
  for (size_t i = 0; i < 5; ++i) {
    auto& row = *summaryItems[i];
    row.setActive(true);
    row.child(0).component<engine::Text>().text = rows[i].text;
    engine::TweenParams scale;
    scale.time = rows[i].scaleTime;
    scale.delay = rows[i].scaleDelay;
    tw.scaleTo(row, {0.75f, 0.75f, 0.75f}, scale);
    engine::TweenParams punch;
    // The punch has no delay of its own, so it starts at once even in a row whose scaling waits
    // for scaleDelay.
    punch.time = rows[i].punchTime;
    punch.ease = "easeInOutElastic";
    tw.punchPosition(row, {25, 25, 25}, punch);
  }
}

void roundController::hideSummary() {
  pnlSummary->setActive(false);
  for (auto& row : summaryItems) row->setActive(false);
  txtSummary->text.clear();
  // With no attempts left the panel is merely hidden and no new level is laid.
  if (attempt > 0) {
    txtStartText->setActive(true);
    resetRound();
    analogJoystick->setEnabled(true);
    carCont->gameObject().setActive(true);
  }
}

void roundController::showGameOver() {
  GamePrefs prefs(runtime().prefs(), PrefReader::RoundController);
  show(pnlSummary, false);
  show(pnlGameOver, true);
  show(imgCarAmount, true);

  const int before = prefs.getNumber(PrefKeys::DashM);
  // Widened before adding so that the sum cannot overflow an int. The value is read back
  // afterwards, so the panel shows what the store holds.
  prefs.setNumber(PrefKeys::DashM, static_cast<long long>(before) + totalGoldCoins);
  const std::string gold = std::to_string(prefs.getNumber(PrefKeys::DashM));
  txtGolds->text = gold;

  int record = prefs.getNumber(PrefKeys::RecordP);
  // Equalling the record does not count as a new one.
  if (totalScore > record) {
    prefs.setNumber(PrefKeys::RecordP, totalScore);
    record = totalScore;
    onNewRecord();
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
  // The thresholds are tested independently: 150000 gold unlocks the first two, and a million
  // unlocks all three.
  if (dashM >= 10000) PlayGames::UnlockAchivement(runtime(), GPGSIds::achievement_10k_gold);
  if (dashM >= 100000) PlayGames::UnlockAchivement(runtime(), GPGSIds::achievement_100k_gold);
  if (dashM >= 1000000) PlayGames::UnlockAchivement(runtime(), GPGSIds::achievement_look_ma_im_rich);

  // The payout is the difference in stored gold: going from 9900 to 10150 reports 250.
  reportGameOver(GameOverRecord{totalScore, dashM - before, record, dashM});
}

// --- the next round ------------------------------------------------------------------

void roundController::resetRound() {
  // The state returns to 0 even when no attempts are left. Beyond that point the round's score and
  // angle are cleared while totalScore and the gold total carry over, and the pick-ups are laid
  // before the breakables.
  state = 0;
  if (attempt <= 0) return;
  resetAngle();
  scoreCount = 0;
  score = 0;
  createPowerups();
  layBreakables();
}

void roundController::resetAngle() {
  // This is the identity rotation, w first. The needle and the number are reset together because
  // neither is computed from the other.
  angleMove->setLocalRotation(glm::quat(1, 0, 0, 0));
  throwAngle = 0;
  showAngleText();
}

glm::vec3 roundController::drawPoint(int xa, int xb, int ya, int yb, int za, int zb) {
  const float x = static_cast<float>(engine::Random::range(xa, xb));
  const float y = static_cast<float>(engine::Random::range(ya, yb));
  const float z = static_cast<float>(engine::Random::range(za, zb));
  return {x, y, z};
}

void roundController::dropMine(engine::GameObject& mine, size_t slot, int dropFrom, int dropTo, double threadTime) {
  mine.setActive(true);
  // The web hangs under the spider and so travels with it; the thread is the spider's sibling and
  // is animated separately.
  engine::GameObject& spider = mine.child(0);
  engine::GameObject& web = spider.child(0);
  engine::GameObject& thread = mine.child(1);
  spider.setLocalPosition({0, 0, 0});
  thread.setLocalPosition({0, 0, 0});
  web.setLocalScale(glm::vec3(0.01f));
  // The thread grows by this round's drop from its authored length: left to
  // grow on from the last round it would hang far below the spider.
  auto& authored = *mineThreadScale_;
  // NaN marks a slot whose scale has not been recorded yet. If slot 1 drops first, slot 0 is
  // created as NaN and still takes its own scale later.
  if (authored.size() <= slot) authored.resize(slot + 1, glm::vec3(std::nanf("")));
  if (std::isnan(authored[slot].x)) authored[slot] = thread.localScale();
  auto& tweens = runtime().tweens();
  // Tweens left from the last round are stopped before the thread's scale is written, or they
  // could go on changing it.
  tweens.stop(thread);
  tweens.stop(spider);
  tweens.stop(web);
  thread.setLocalScale(authored[slot]);

  const float drop = static_cast<float>(engine::Random::range(dropFrom, dropTo));
  engine::TweenParams grow;
  grow.time = threadTime;
  tweens.scaleBy(thread, {drop, 0, 0}, grow);
  engine::TweenParams descend;
  descend.time = 4.0;
  // The distance follows the thread's growth: a drop of 250 moves the spider 17.5 units along its
  // local x, and one of 599 about 42.
  tweens.moveBy(spider, {-0.07f * drop, 0, 0}, descend);
  engine::TweenParams open;
  open.time = 1.0;
  // The web starts opening after 2 s and is full size at 3 s, while the spider is still
  // descending.
  open.delay = 2.0;
  tweens.scaleTo(web, glm::vec3(1), open);
}

void roundController::createWaspPath() {
  if (!PU_Obstacle) return;
  std::vector<glm::vec3> points;
  // The route takes the points in the order the tag search returns them, with positions read once,
  // so moving a marker afterwards does not change it.
  for (auto* p : scene().findGameObjectsWithTag("WaspPath")) points.push_back(p->position());
  engine::TweenParams patrol;
  patrol.time = 25;
  patrol.loop = engine::LoopType::Loop;
  patrol.ease = "linear";
  patrol.orientToPath = true;
  runtime().tweens().moveAlongPath(*PU_Obstacle, std::move(points), patrol);
}

// --- interface buttons ------------------------------------------------------------

void roundController::gamePlayPause() {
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
    // The lower sorting order puts the joystick's canvas behind while paused; the other branch
    // brings it back to 1. canPlay only holds back the start tap in update(), not a drive already
    // under way.
    canvas.sortingOrder = -1;
  }
}

void roundController::gamePlayResume() {
  show(pnlPause, false);
  canPlay = true;
}

void roundController::resetGame() { runtime().loadScene(1); }

void roundController::ControllerStaticJostick() {
  analogJoystick->setStatic(true);
  auto& base = analogJoystick->gameObject().child(0);
  // Only x and y are fixed; the depth from the scene is kept.
  base.setLocalPosition({600, -1000, base.localPosition().z});
  const engine::Color tint{1, 1, 1, 155.0f / 255.0f};
  for (engine::GameObject* o : {&base, &base.child(0)}) {
    auto& img = o->component<engine::Image>();
    img.setEnabled(true);
    img.color = tint;
  }
}

void roundController::ControllerDynamicJostick() { analogJoystick->dynamic = true; }

}  // namespace game
