/*
 * Runs the bowling scene: it lays out the lane and pick-ups, keeps the rack, and scores throws in
 * frames of two. Waking prepares the scene and enabling records where the pins stand; after each
 * throw resetCar puts the car back, shows the summary and only then takes off the attempt.
 * PinsScored runs on through both throws, and the second one turns the frame's figures into score
 * and gold before clearing them. Counted pins are switched off, so the rack itself remembers what
 * the first throw knocked down until OrderPins sets it up again.
 */
#include "game/bowling/game_play_manager_bowling.h"

#include <cmath>
#include <filesystem>

#include "engine/data/log.h"
#include "engine/data/random.h"
#include "engine/media/render.h"
#include "engine/physics/physics.h"
#include "engine/scene/assets.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"
#include "game/car/car_controller.h"
#include "game/effects/generic_move.h"
#include "game/hero/man_controller.h"
#include "game/services/gpgs_ids.h"
#include "game/services/play_games.h"

namespace game {

namespace {

// An empty reference is passed over, so callers can name pick-ups the scene may not have.
void show(const engine::Ref<engine::GameObject>& o, bool on) {
  if (o) o->setActive(on);
}

// Callers give the bounds in either order, (-20, -30) as well as (15, 19), and they are passed on
// as they come.
float draw(int a, int b) { return static_cast<float>(engine::Random::range(a, b)); }

// Making an object active does not enable a collider that was disabled by itself, so pick-ups
// being placed again go through here as well.
void arm(engine::GameObject& o) {
  if (auto* box = o.getComponent<engine::BoxCollider>()) box->setEnabled(true);
}

// The engine reads Euler angles back in [0, 360) about y and z.
float signedAngle(float degrees) {
  // fmod keeps the sign of its input, so both corrections are needed: 350 becomes -10, and -200
  // becomes 160.
  float a = std::fmod(degrees, 360.0f);
  if (a > 180.0f) a -= 360.0f;
  if (a < -180.0f) a += 360.0f;
  return a;
}

}  // namespace

// --- set-up -----------------------------------------------------------------

void gamePlayManagerBowling::awake() {
  auto& sc = scene();
  sc.find("Shelves_Open").setActive(false);
  carResetPosition = sc.find("BowlingStartPoint").position();
  cam0->lookAt = &sc.find("BowlingLookPoint1");
  cam1->lookAt = &sc.find("BowlingLookPoint2");
  cam0->gameObject().setPosition({-40, 40, 18});
  cam1->gameObject().setPosition({-40, 4, 95});
  cam3->gameObject().setPosition({-40, 6, 90});
  cam4->gameObject().setPosition({-40, 6, 90});

  setUpRoad();
  collectPickups();
  auto mines = sc.findGameObjectsWithTag("PU_Mine");
  PU_Mine1 = mines.size() > 0 ? mines[0] : nullptr;
  PU_Mine2 = mines.size() > 1 ? mines[1] : nullptr;
  show(PU_Mine2, false);
  setUpSummary();

  // All coins go off first because createPowerups brings back at most five; any beyond those stay
  // hidden.
  for (auto& coin : goldCoins) show(coin, false);
  createPowerups();

  train->setActive(true);
  sc.find("BreakablesMan").setActive(false);
  setUpPauseAndCounters();
  // The cards swap; what the panel shares over them (the sound button) stays.
  if (pauseCard)
    for (auto& card : pnlPause->children())
      if (card->name().rfind("PauseCard", 0) == 0) card->setActive(card.get() == pauseCard.get());
  resetAllBreakables();
  createWaspPath();
  sc.find("BreakablesCar").setActive(false);
  *setUp_ = true;
}

void gamePlayManagerBowling::onEnable() {
  // Enabling before awake has finished must leave the scene alone, as the start position and the
  // rest are not set yet.
  if (!*setUp_) return;
  BowlingPins->setActive(true);
  carCont->gameObject().setPosition(carResetPosition);
  colliders->setPosition({-41.5f, 4, 78});
  pins.clear();
  for (auto* p : scene().findGameObjectsWithTag("Pin")) pins.emplace_back(p);
  if (pins.size() > kMaxPins) {
    engine::Log::warning("the lane has " + std::to_string(pins.size()) + " pins; the first " +
                         std::to_string(kMaxPins) + " are played");
    // pinOriginalPosition has room for kMaxPins entries, and pins share its indexes.
    pins.resize(kMaxPins);
  }
  getPinsOriginalPositions();
}

// Has to run while the rack is standing, since OrderPins puts each pin back at what is stored
// here. The two arrays match by index, so pins must not be reordered afterwards.
void gamePlayManagerBowling::getPinsOriginalPositions() {
  for (size_t i = 0; i < pins.size() && i < kMaxPins; ++i) pinOriginalPosition[i] = pins[i]->position();
}

// --- the road ---------------------------------------------------------------------

void gamePlayManagerBowling::beforeThrow() {
  // The car's count-down must not run on during the throw; it is stopped and refilled to 20 for
  // the next drive.
  cancelInvoke("carCountDownTick");
  carCountDown = 20;
}

void gamePlayManagerBowling::onSummaryTouch() { carCont->gameObject().setActive(true); }

// --- the end of a throw ---------------------------------------------------------------

void gamePlayManagerBowling::resetCar() {
  manCont->gameObject().setPosition(carResetPosition);
  auto& car = carCont->gameObject();
  car.setActive(true);
  car.setPosition(carResetPosition);
  carCont->resetCarRotation();
  // Moving the car does not stop its body, so without this it would roll away from the start with
  // the speed of the last drive.
  if (auto* body = carCont->myRigbody.get()) body->setVelocity({0, 0, 0});
  showPins();
  // showPins has just switched two cameras off; they come back after 4 seconds, and the view turns
  // to the car 2 seconds after that.
  invoke("resetCameras", 4, [this] { resetCameras(); });
  invoke("cameraFocusOnCar", 6, [this] { carCont->cameraFocusOnCar(); });
  throwAngle = 0;
  // The summary before the attempt is taken off: the last frame's score and
  // gold are in the game's totals when the game-over payout reads them.
  showSummary();
  reduceAttempt();
}

void gamePlayManagerBowling::showPins() {
  cam2->gameObject().setActive(false);
  cam1->gameObject().setActive(false);
  hidePowerUps();
}

void gamePlayManagerBowling::hidePowerUps() {
  // Only the coin's first child is hidden here, not the coin itself, which is why createPowerups
  // switches that child on again.
  for (size_t i = 0; i < 5 && i < goldCoins.size(); ++i)
    if (goldCoins[i] && goldCoins[i]->childCount() > 0) goldCoins[i]->child(0).setActive(false);
  for (auto* o : {&PU_Jetpack1, &PU_Life1, &PU_Mine1, &PU_Rocket1, &PU_Obstacle}) show(*o, false);
}

void gamePlayManagerBowling::resetCameras() {
  cam1->gameObject().setActive(true);
  cam2->gameObject().setActive(true);
}

// --- pins ---------------------------------------------------------------------------

bool gamePlayManagerBowling::isDown(const glm::vec3& euler) {
  // Only the lean about x and z counts; a pin that has merely spun about y still stands. The sign
  // is dropped, so readings of 350 and 10 are the same lean.
  return std::fabs(signedAngle(euler.x)) > kDownLean || std::fabs(signedAngle(euler.z)) > kDownLean;
}

// Adds the newly fallen pins to the frame's count and to this throw's own. After 6 and then 3
// pins, PinsScored is 9 and throwPins_ is 3. The message and the rewards go by the frame's count.
void gamePlayManagerBowling::checkPins() {
  throwPins_ = 0;
  for (auto& pin : pins) {
    // A pin counted down is switched off until the rack is set up again.
    if (!pin || !pin->activeSelf()) continue;
    if (!isDown(pin->eulerAngles())) continue;
    PinsScored += 1;
    throwPins_ += 1;
    pin->setActive(false);
  }
  // With ten pins this takes a full rack in both throws: the first ten are set up again by the
  // branch below, and the second throw adds ten more.
  if (PinsScored == 20) {
    showNotif("X \n 40000 Points!!", 3);
    OrderPins();
    PlayGames::UnlockAchivement(runtime(), GPGSIds::achievement_double_striker);
    PlayGames::IncrementAchivement(runtime(), GPGSIds::achievement_maj_striker, 2);
    PlayGames::IncrementAchivement(runtime(), GPGSIds::achievement_col_striker, 2);
  } else if (PinsScored == 10) {
    // Ten in one throw and 4 followed by 6 both end here. Setting up the rack at once gives the
    // second throw a full one when the first cleared it.
    showNotif("/ \n 10000 Points!", 3);
    OrderPins();
    PlayGames::UnlockAchivement(runtime(), GPGSIds::achievement_striker);
    PlayGames::IncrementAchivement(runtime(), GPGSIds::achievement_maj_striker, 1);
    PlayGames::IncrementAchivement(runtime(), GPGSIds::achievement_col_striker, 1);
  } else if (PinsScored == 0) {
    showNotif("FAIL !!", 3);
    PlayGames::IncrementAchivement(runtime(), GPGSIds::achievement_failure_is_an_option, 1);
    PlayGames::IncrementAchivement(runtime(), GPGSIds::achievement_failure_is_a_real_option, 1);
  } else {
    showNotif(std::to_string(PinsScored) + " PINS", 3);
  }
}

void gamePlayManagerBowling::OrderPins() {
  // Half a turn about the vertical axis, so the pins stand upright.
  const glm::quat halfTurn(0, 0, -1, 0);  // w, x, y, z
  for (size_t i = 0; i < pins.size() && i < kMaxPins; ++i) {
    engine::GameObject& pin = *pins[i];
    // Slightly above the recorded spot, so the pin settles onto the lane instead of starting
    // pressed into it.
    pin.setPosition(pinOriginalPosition[i] + glm::vec3(0, 0.1f, 0));
    pin.setRotation(halfTurn);
    // A body keeps its motion while switched off: a pin counted down while
    // still falling, or one still rocking, would come back moving, fall
    // again and count for the next throw. The new rack stands still.
    if (auto* body = pin.getComponent<engine::Rigidbody>()) {
      body->setVelocity({0, 0, 0});
      body->setAngularVelocity({0, 0, 0});
    }
    // Switched on last, once place, rotation and speeds are set, so the pin never comes back to
    // life in its old pose.
    pin.setActive(true);
  }
}

// --- the frame and its summary ---------------------------------------------------------

float gamePlayManagerBowling::frameScoreOf(int pinsDown, float flyTime, int gold, int broken, bool flytimeX10) {
  // A frame without pins earns nothing, whatever was flown, collected or broken. Otherwise 8 pins,
  // 2.5 of fly time, 3 gold and 2 broken give 8 + 250 + 600 + 200 = 1058, or 3308 with the fly
  // time counted tenfold.
  if (pinsDown == 0) return 0;
  const float f = flytimeX10 ? 1000.0f : 100.0f;
  return static_cast<float>(pinsDown) + flyTime * f + static_cast<float>(gold * 200) +
         static_cast<float>(broken * 100);
}

// Takes the frame's count, not one throw's: 10 to 19 earn the frame bonus, so ten and then three
// still do, and 20 earns the double one.
int gamePlayManagerBowling::bonusOf(int pinsDown) {
  if (pinsDown == 20) return kDoubleRackBonus;
  return pinsDown >= 10 ? kFrameBonus : 0;
}

// Runs after both throws of a frame. The first only reports its pins and readies the next throw;
// score and gold are paid after the second.
void gamePlayManagerBowling::showSummary() {
  cancelInvoke("carCountDownTick");
  carCountDown = 20;
  btnPause->setActive(true);
  analogJoystick->setEnabled(false);
  txtStartText->setActive(false);
  state = 4;

  // Has to come before the record is filled, as it sets both pin counts that go into it.
  checkPins();

  BowlingThrowRecord rec;
  rec.pins = throwPins_;
  rec.framePins = PinsScored;
  // Read before the branches below flip it: false on the first throw of a frame, true on the
  // second.
  rec.secondThrow = bowlingShot;
  rec.flyTime = manFlyTime;
  rec.gold = goldCoinsCollected;
  rec.broken = brokenObjCount;

  if (!bowlingShot) {
    invoke("hideSummary", 2, [this] { hideSummary(); });
    bowlingShot = true;
    // The count-down after this summary ends the game when this throw was the
    // last one (the extra-life hero's seventh): no drive prompt or live stick
    // over the game-over panel, then.
    const bool lastThrow = attempt <= 1;
    // attempt still includes this throw, because resetCar lowers it after the summary; 1 here
    // means it is about to reach 0.
    txtStartText->setActive(!lastThrow);
    resetRound();
    analogJoystick->setEnabled(!lastThrow);
    carCont->gameObject().setActive(true);
    rec.multiplier = scoreCount;
    rec.totalScore = totalScore;
    rec.goldTotal = totalGoldCoins;
    tell(rec);
  } else {
    bowlingShot = false;
    // Clears the rack for the next frame even if checkPins has just done so. PinsScored is not
    // touched and can still be scored below.
    OrderPins();
    pnlSummary->setActive(true);
    totalGoldCoins += goldCoinsCollected;
    scoreCount += PinsScored;
    const float frame = frameScoreOf(PinsScored, manFlyTime, goldCoinsCollected, brokenObjCount,
                                     manCont->perks.flytimeX10);
    // The fraction is cut off, not rounded: 1058.7 scores 1058.
    const int frameScore = static_cast<int>(std::trunc(frame));
    const int bonus = PinsScored > 0 ? bonusOf(PinsScored) : 0;
    totalScore += frameScore + bonus;

    // The last row shows the frame's score without the bonus, which goes straight into the total.
    const SummaryRow rows[5] = {
        {"FLY TIME X " + std::to_string(static_cast<int>(manFlyTime)), 0.2, 0.0, 0.5},
        {"GOLD X " + std::to_string(goldCoinsCollected), 0.5, 0.5, 1.1},
        {"MULTIPLY X " + std::to_string(scoreCount), 1.3, 0.7, 1.5},
        {"BROKEN X " + std::to_string(brokenObjCount), 1.6, 0.9, 1.9},
        {"FINAL SCORE X " + std::to_string(frameScore), 2.4, 1.2, 2.2},
    };
    showSummaryRows(rows);

    txtScore->text = std::to_string(totalScore);
    // The gold is a tenth of the running total, not of this frame: frames of 5000 and 3000 pay 500
    // and then 800.
    totalGoldCoins += totalScore / 10;
    txtSummary->text = "TOTAL SCORE : " + std::to_string(totalScore);

    rec.multiplier = scoreCount;
    rec.frameScore = frameScore;
    rec.bonus = bonus;
    rec.totalScore = totalScore;
    rec.goldTotal = totalGoldCoins;
    tell(rec);

    // The frame's figures are cleared only after the rows, the totals and the record have used
    // them.
    PinsScored = 0;
    scoreCount = 0;
    // Must be tested before the next line sets the time to zero.
    if (manFlyTime > 30) PlayGames::UnlockAchivement(runtime(), GPGSIds::achievement_defy_gravity);
    manFlyTime = 0;
    goldCoinsCollected = 0;
    invoke("hideSummary", 3, [this] { hideSummary(); });
  }
  if (attempt == 0) pnlSummary->setActive(false);
}

void gamePlayManagerBowling::reduceAttempt() {
  attempt -= 1;
  txtCar->text = std::to_string(attempt);
  // Tests for exactly 0, so a game has to start with at least one attempt. gameOver is set before
  // the panel is shown and is also what the game-over bot watches.
  if (attempt == 0) {
    gameOver = true;
    showGameOver();
  }
}

void gamePlayManagerBowling::onNewRecord() { PlayGames::UnlockAchivement(runtime(), GPGSIds::achievement_record_breaker); }

// The game-over bot waits while a call by this name is pending, so a new name has to be changed
// there too.
void gamePlayManagerBowling::loadScoreToLeaderBoard() {
  PlayGames::addScore(runtime(), GPGSIds::leaderboard_roll_the_doll, static_cast<int64_t>(totalScore));
}

// --- level population ----------------------------------------------------------------

void gamePlayManagerBowling::createPowerups() {
  const glm::vec3 origin = drawPoint(-36, -43, 1, 6, -9, -1);
  for (size_t i = 0; i < 5 && i < goldCoins.size(); ++i) {
    if (!goldCoins[i]) continue;
    engine::GameObject& coin = *goldCoins[i];
    const float k = static_cast<float>(i);
    // The coins form an arc along the lane, 13 apart in z. From the drawn origin the first is
    // raised by about 2.4, the fourth by nearly 6 and the fifth by about 5.2.
    coin.setPosition(origin + glm::vec3(0, 6 * std::sin(0.42f * (k + 1)), -13 * k));
    coin.setActive(true);
    arm(coin);
    if (coin.childCount() > 0) coin.child(0).setActive(true);
  }

  if (PU_Jetpack1) {
    PU_Jetpack1->setPosition(drawPoint(-30, -40, 1, 9, -25, 10));
    arm(*PU_Jetpack1);
    PU_Jetpack1->setActive(true);
  }
  show(PU_Jetpack2, false);

  if (PU_Life1) {
    PU_Life1->setPosition(drawPoint(-25, -35, 1, 6, -40, -70));
    PU_Life1->setActive(true);
    arm(*PU_Life1);
  }
  show(PU_Life2, false);

  if (PU_Mine1) {
    const float x = draw(-20, -30);
    const float z = draw(-30, -50);
    PU_Mine1->setPosition({x, 73, z});
    dropMine(*PU_Mine1, 0, 450, 600, 4);
  }

  if (PU_Rocket1) {
    PU_Rocket1->setPosition(drawPoint(-33, -47, 3, 6, -15, -20));
    arm(*PU_Rocket1);
    PU_Rocket1->setActive(true);
  }
  show(PU_Rocket2, false);

  if (PU_Obstacle) {
    const float y = draw(15, 19);
    const float z = draw(-35, -45);
    const glm::vec3 start(-90, y, z);
    // This scene's wasp patrols a path and has no mover: then the start is not used.
    if (auto* mv = PU_Obstacle->getComponent<genericMove>()) mv->startPosition = start;
    PU_Obstacle->setActive(true);
  }
}

void gamePlayManagerBowling::resetAllBreakables() {
  if (!train) return;
  // Broken pieces return by having their renderer and box collider enabled, not by being made
  // active. Only the first four children are treated.
  for (size_t i = 0; i < 4 && i < train->childCount(); ++i) {
    engine::GameObject& b = train->child(i);
    if (auto* r = b.getComponent<engine::MeshRenderer>()) r->setEnabled(true);
    if (auto* box = b.getComponent<engine::BoxCollider>()) box->setEnabled(true);
  }
}

// --- interface buttons ----------------------------------------------------------------

void gamePlayManagerBowling::hidePausePanel() { show(pnlPause, false); }

void gamePlayManagerBowling::loadMainMenu() {
  // The menu scene may not be in this build yet: a button that ended the run
  // would lose the game in progress.
  for (const auto& e : runtime().sceneTable()) {
    // Being listed is not enough: the scene's file must exist as well, or the game in progress
    // goes on.
    if (e.name != "MainMenu") continue;
    if (std::filesystem::exists(runtime().assets().path("scenes/" + e.file))) {
      runtime().loadScene("MainMenu");
      return;
    }
  }
  engine::Log::warning("the main menu scene is not there; staying in the game");
  // The menu button hid the panel first; a player left paused behind no
  // panel could never start again.
  if (paused) show(pnlPause, true);
}

}  // namespace game
