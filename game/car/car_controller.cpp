/*
 * Turns joystick input into forces on the car until the hero is thrown out of it. awake() has to
 * run first, because driving, perks and resets all use the model it selects. fixedUpdate() then
 * steers and pushes; entering a SlowArea volume slows car and scenery, and either leaving it or
 * lifting the finger leads to throwMan(), which passes speed and lean to the hero. The launch
 * flags allow one throw until resetCarRotation() clears them. Calls to the round go through
 * round(), which may be null.
 */
#include "game/car/car_controller.h"

#include "engine/data/log.h"
#include "engine/data/prefs.h"
#include "engine/data/random.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"
#include "game/core/pref_keys.h"
#include "game/hero/man_controller.h"
#include "game/bowling/game_play_manager_bowling.h"
#include "game/menu/level_select.h"
#include "game/round/game_play_manager.h"
#include "game/effects/generic_move.h"
#include "game/effects/generic_turn.h"
#include "game/effects/screen_effect.h"

namespace game {

// --- set-up -------------------------------------------------------------------

void carController::awake() {
  engineSound = gameObject().getComponent<engine::AudioSource>();
  myRigbody = gameObject().getComponent<engine::Rigidbody>();
  // The mode name outlives the game scene: a tutorial opened from the menu
  // after a game would otherwise address a round controller it does not have.
  if (tutorial) currentLevel.clear();
  else if (levelSelect::currentLevel == levelSelect::kWallLevel) currentLevel = "Basket";
  else if (levelSelect::currentLevel == levelSelect::kBowlingLevel) currentLevel = "Bowling";

  // Every model is switched off first, so it does not matter which ones the scene left active.
  for (auto& model : gameObject().children()) model->setActive(false);
  selectedCar = &GetCurrentCar();
  selectedCar->setActive(true);
  PE_carExhaust = selectedCar->child(kExhaustChild).getComponent<engine::ParticleSystem>();

  leftSlowArea = true;
  man = &scene().findWithTag("Man");
  man->setActive(false);

  // Play stays locked until cameraFocusOnCar() runs through the invoke below and sets canPlay
  // again.
  if (auto* r = round()) r->canPlay = false;
  invoke("cameraFocusOnCar", 3, [this] { cameraFocusOnCar(); });
  if (tutorial) {
    for (auto& c : gameObject().components())
      if (c->typeName() == "carTutorial") c->setEnabled(true);
  }

  PE_BreakCar = scene().find("Breakable").getComponent<engine::ParticleSystem>();
  checkPerks();
  if (perks.autoBreak) PE_PanzerShot = scene().find("PanzerShot").getComponent<engine::ParticleSystem>();
  screenEffect = scene().findObjectOfType<ScreenEffect>();
  if (tutorial) canMove = true;
}

// Null in the tutorial, where awake() clears currentLevel, and for a level that is neither mode,
// so callers test the result before using it.
roundController* carController::round() const {
  if (wallMode()) return gameManager.get();
  if (bowlingMode()) return gameManagerBowling.get();
  return nullptr;
}

// Returns the child whose index is stored in the preferences. With eight children, 7 is accepted,
// while 8 and -1 fall back to child 0. The car needs at least one child.
engine::GameObject& carController::GetCurrentCar() {
  const int stored = GamePrefs(runtime().prefs()).getInt(PrefKeys::car);
  const int count = static_cast<int>(gameObject().childCount());
  if (stored < 0 || stored >= count) {
    // A stale index (a car removed from the scene, a damaged store) must not
    // leave the player without a car.
    engine::Log::warning("preference \"car\" = " + std::to_string(stored) + " names no car of " +
                         std::to_string(count) + "; using car 0");
    return gameObject().child(0);
  }
  return gameObject().child(static_cast<size_t>(stored));
}

// Matches the model's object name exactly, so renaming a model in the scene loses its perk.
// Ford_Mustang is not tested for and gets none. Flags are only set here, not cleared.
void carController::checkPerks() {
  const std::string& n = selectedCar->name();
  if (n == "G_Class") perks.easySteer = true;
  else if (n == "Shelby_Cobra") perks.stableCar = true;
  else if (n == "Panzer_III") perks.autoBreak = true;
  else if (n == "Lotus_Seven") perks.fasterCar = true;
  else if (n == "Golf_Cart") perks.slowAngleRise = true;
  else if (n == "Anadol") perks.fasterThrow = true;
  else if (n == "Murat_124") perks.breakablesX2 = true;
}

// Found by name on the first call and kept, so that fixedUpdate() does not search the scene at
// each step.
engine::Joystick& carController::joystick() {
  if (!joystick_) joystick_ = &scene().find("Joystick").component<engine::Joystick>();
  return *joystick_;
}

// --- driving --------------------------------------------------------------------

void carController::fixedUpdate() {
  if (canMove) {
    auto& js = joystick();
    const float h = js.horizontal();
    // Inside the slow area the car can no longer be steered, though a touch still pushes it
    // forward. carRotation therefore keeps the lean of the last step before entry.
    if (!inSlowArea) carMove(h * timeFactor);
    auto* exhaust = PE_carExhaust ? &PE_carExhaust->gameObject() : nullptr;
    if (js.touched()) {
      const float drive = tuning::drive(perks.fasterCar);
      myRigbody->addForce({0, 0, -drive * timeFactor}, engine::ForceMode::Acceleration);
      if (exhaust) exhaust->setActive(true);
      setCameraShake(1);
    } else {
      if (exhaust) exhaust->setActive(false);
      setCameraShake(0);
    }
  }
  // A standing car gives a pitch of 0.15, and a speed of 15 gives 1.15.
  if (engineSound) engineSound->pitch = myRigbody->speed() / 15.0f + 0.15f;
}

// Expects h already scaled by timeFactor, as fixedUpdate() passes it. Besides pushing the car
// sideways it stores the lean in carRotation, which throwMan() later turns into the hero's
// throwRotation.
void carController::carMove(float h, float) {
  const float d = tuning::steerDivisor(perks.easySteer, perks.stableCar);
  myRigbody->addForce(gameObject().right() * -h / d, engine::ForceMode::Impulse);
  carRotation = h / tuning::kLeanDivisor * timeFactor;
  const glm::quat q = selectedCar->rotation();
  selectedCar->setRotation(glm::quat(q.w, q.x, carRotation * timeFactor, 0.0f));
}

void carController::setCameraShake(float gain) {
  if (!cam2) return;
  cam2->noiseAmplitudeGain = gain;
  cam2->noiseFrequencyGain = gain;
}

// Makes the body dynamic again after resetCarRotation() left it kinematic. The four-second tween
// does not touch the car's speed: it feeds addCarSpeed(), which only moves the camera.
void carController::carSpeedUp() {
  myRigbody->setKinematic(false);
  engine::TweenParams p;
  p.time = 4;
  p.ease = "easeOutCirc";
  runtime().tweens().value(gameObject(), 0.0f, perks.stableCar ? 4.5f : 2.5f, [this](float v) { addCarSpeed(v); },
                           p);
  setCameraShake(1);
}

void carController::addCarSpeed(float speed) {
  if (manLaunched) return;
  cam2->followOffset = {0, 1.5f, 2 + speed * timeFactor / 40};
}

// Relies on the order of the components; null when the car has fewer than two boxes.
engine::BoxCollider* carController::secondBoxCollider() const {
  auto boxes = gameObject().getComponents<engine::BoxCollider>();
  return boxes.size() > 1 ? boxes[1] : nullptr;
}

// Prepares the car for another throw. The launch flags must be cleared here, or throwMan() would
// return at once. The body stays kinematic until carSpeedUp(), and the car object itself is not
// switched on.
void carController::resetCarRotation() {
  inSlowArea = false;
  const glm::quat identity(1, 0, 0, 0);
  gameObject().setLocalRotation(identity);
  selectedCar->setLocalRotation(identity);
  selectedCar->child(kBodyChild).setLocalRotation(identity);
  myRigbody->setKinematic(true);
  manLaunched = launchedWithExit = launchedWithFinger = false;
  timeFactor = 1;
  if (PE_carExhaust) PE_carExhaust->stop();
  if (perks.autoBreak)
    if (auto* box = secondBoxCollider()) box->setEnabled(false);
  setCameraShake(0);
}

void carController::HidePausePanel() {
  // The car's mode name is the scene's one, and none in the tutorial, which
  // has no round controller to pause.
  if (auto* r = round()) r->gamePlayPause();
}

// --- the slow area and the track's breakables ------------------------------------

bool carController::firstColliderIn(const engine::GameObject& volume) { return (*inside_)[&volume]++ == 0; }

// Counterpart of firstColliderIn(). When two boxes enter a volume its count goes 1, 2 and only the
// first entry is reported; on the way out it goes 1, 0 and only the second exit is, after which
// the entry is erased. An exit with no counted entry is reported as the last.
bool carController::lastColliderOut(const engine::GameObject& volume) {
  auto it = inside_->find(&volume);
  if (it == inside_->end()) return true;
  if (--it->second > 0) return false;
  inside_->erase(it);
  return true;
}

// Contacts end without exits when the car is switched off (the throw).
void carController::onDisable() { inside_->clear(); }

void carController::onTriggerEnter(const engine::Contact& c) {
  engine::GameObject& other = *c.other;
  if (!firstColliderIn(other)) return;
  if (other.compareTag("SlowArea")) {
    inSlowArea = true;
    SlowTime();
    if (!manLaunched) {
      leftSlowArea = false;
      if (auto* r = round()) r->state = 2;
      timeFactor = kSlowAreaFactor;
      // Applied once, on entry; a second collider counted as a new entry would scale the velocity
      // again. Leaving the area resets timeFactor but not the velocity, so the throw starts from
      // the scaled speed.
      myRigbody->setVelocity(myRigbody->velocity() * timeFactor);
    }
  }
  if (other.compareTag("BreakableCar")) breakOnTrack(other);
}

void carController::breakOnTrack(engine::GameObject& breakable) {
  if (auto* r = round()) r->brokenObjCount += perks.breakablesX2 ? 2 : 1;
  if (perks.autoBreak && PE_PanzerShot) PE_PanzerShot->play();
  // Only the first child is hidden. The breakable itself, which holds the sounds played below, is
  // not switched off.
  breakable.child(0).setActive(false);
  if (PE_BreakCar) {
    PE_BreakCar->gameObject().setPosition(breakable.position());
    PE_BreakCar->play();
  }
  if (screenEffect) screenEffect->ShowBreakEffect();
  auto sounds = breakable.getComponents<engine::AudioSource>();
  const int pick = engine::Random::range(0, 2);
  // The index is checked because a breakable may carry fewer sounds than the pick expects; it then
  // breaks without one.
  if (static_cast<size_t>(pick) < sounds.size()) sounds[pick]->play();
}

void carController::onTriggerExit(const engine::Contact& c) {
  if (!lastColliderOut(*c.other)) return;
  if (!c.other->compareTag("SlowArea") || manLaunched || launchedWithFinger || launchedWithExit) return;
  // Set before throwMan(), which switches the car off before it sets manLaunched: an exit arriving
  // in between is turned away by the check above.
  launchedWithExit = true;
  leftSlowArea = true;
  inSlowArea = false;
  timeFactor = 1;
  throwMan();
}

// Sets fixed slow speeds instead of scaling the current ones, so a repeated call changes nothing
// more. ResumeTime() holds the matching normal values, such as turnSpeed 100 against 40 here, and
// the two must cover the same objects and child indices.
void carController::SlowTime() {
  auto& sc = scene();
  if (auto* all = sc.tryFind("AllPowerUps"))
    for (auto& pu : all->children())
      if (auto* turn = pu->getComponent<genericTurn>()) turn->turnSpeed = 40;
  if (wallMode())
    if (auto* shelf = sc.tryFind("Shelves_Open"))
      for (size_t i : {1, 3, 5, 8})
        if (i < shelf->childCount())
          if (auto* mv = shelf->child(i).getComponent<genericMove>()) mv->speed = 3;
  if (auto* wasp = scene().tryFindWithTag("PU_Obstacle")) {
    auto& tw = runtime().tweens();
    if (tw.isTweening(*wasp)) {
      tw.pause(*wasp);
      if (wasp->childCount() > 2)
        if (auto* anim = wasp->child(2).getComponent<engine::Animator>()) anim->speed = 0.1f;
    }
  }
}

// throwMan() calls this for each throw, even when the finger was lifted before the slow area.
// Writing fixed values makes that harmless for the speeds.
void carController::ResumeTime() {
  auto& sc = scene();
  if (auto* all = sc.tryFind("AllPowerUps"))
    for (auto& pu : all->children())
      if (auto* turn = pu->getComponent<genericTurn>()) turn->turnSpeed = 100;
  if (wallMode())
    if (auto* shelf = sc.tryFind("Shelves_Open"))
      for (size_t i : {1, 3, 5, 8})
        if (i < shelf->childCount())
          if (auto* mv = shelf->child(i).getComponent<genericMove>()) mv->speed = 10;
  if (auto* wasp = scene().tryFindWithTag("PU_Obstacle")) {
    runtime().tweens().resume(*wasp);
    if (wasp->childCount() > 2)
      if (auto* anim = wasp->child(2).getComponent<engine::Animator>()) anim->speed = 1.5f;
  }
}

// --- the throw ----------------------------------------------------------------------

void carController::fingerReleased() {
  // Whichever comes first, the finger or the exit from the slow area, makes the throw; the other
  // is ignored.
  if (launchedWithExit || manLaunched) return;
  launchedWithFinger = true;
  timeFactor = 1;
  throwMan();
}

void carController::throwMan() {
  if (manLaunched) return;
  ResumeTime();
  const glm::vec3 carPos = gameObject().position();
  if (PE_CarBrokenGlass) {
    PE_CarBrokenGlass->setPosition(carPos);
    if (auto* ps = PE_CarBrokenGlass->getComponentInChildren<engine::ParticleSystem>(true)) ps->play();
  }
  // Read while the car is still active, since the object is switched off on the next line.
  float carSpeed = myRigbody->speed();
  gameObject().setActive(false);
  manLaunched = true;
  // The hero is placed before being switched on, so he appears at the car and not where he was
  // last left.
  man->setPosition(carPos + tuning::vec(tuning::kHeroFromCar));
  man->setActive(true);
  carSpeed *= tuning::throwSpeedFactor(perks.fasterThrow);
  auto& hero = man->component<manController>();
  hero.activateMe(carSpeed);
  // Without a round controller, as in the tutorial, the hero keeps the throwAngle he already has.
  if (auto* r = round()) hero.throwAngle = r->throwAngle;
  hero.throwRotation = carRotation * tuning::kThrowLeanFactor;
  hero.flying = true;
  hero.startCountDown();
}

void carController::cameraFocusOnCar() {
  cam2->gameObject().setActive(true);
  if (auto* r = round()) r->canPlay = true;
}

}  // namespace game
