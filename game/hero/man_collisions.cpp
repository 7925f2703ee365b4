/*
 * Runs one flight from the torso: finds the scene objects for the current mode, counts fly time,
 * and turns contacts into sounds, particle effects and camera shakes. Trigger contacts lead to the
 * ground sounds or the pick-up reactions, while solid collisions drive effects, shakes and the
 * landing. A crossed bound, the countdown, a landing and a web all end the flight through endMan,
 * where ended_ lets just the first of them hand fly time and gold to the round controller.
 */
#include "game/hero/man_collisions.h"

#include <glm/geometric.hpp>

#include "engine/physics/physics.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"
#include "game/bowling/game_play_manager_bowling.h"
#include "game/hero/man_controller.h"
#include "game/menu/level_select.h"
#include "game/round/game_play_manager.h"
#include "game/effects/screen_effect.h"

namespace game {

bool manCollisions::wallMode() const { return levelSelect::currentLevel == levelSelect::kWallLevel; }
bool manCollisions::bowlingMode() const { return levelSelect::currentLevel == levelSelect::kBowlingLevel; }

roundController* manCollisions::round() const {
  if (wallMode()) return gameManager.get();
  if (bowlingMode()) return gameManagerBowling.get();
  return nullptr;
}

// Both lists get their full size here because start fills them by index.
void manCollisions::awake() {
  PEs.assign(kEffects, {});
  allPowerUps.assign(kPowerUps, {});
  manCont = &scene().findWithTag("Man").component<manController>();
}

void manCollisions::start() {
  auto& sc = scene();
  // In any other level neither branch sets a controller or a target, and round() gives nullptr.
  if (wallMode()) {
    gameManager = &sc.findWithTag("GameManager").component<gamePlayManager>();
    target = &sc.find("Shelves_Open");
  } else if (bowlingMode()) {
    gameManagerBowling = &sc.find("GamePlayManagerBowling").component<gamePlayManagerBowling>();
    target = &sc.find("BowlingLookPoint2");
  }
  // Child order is the index playEffectAt takes, so child 1 serves lamps and pins; at least 12
  // children are needed.
  auto& pe = sc.findWithTag("PE");
  for (size_t i = 0; i < kEffects; ++i) PEs[i] = pe.child(i).getComponentInChildren<engine::ParticleSystem>(true);
  screenEffect = sc.findObjectOfType<ScreenEffect>();
  auto& all = sc.find("AllPowerUps");
  for (size_t i = 0; i < kPowerUps; ++i) allPowerUps[i] = &all.child(i);
  vc = manCont->cam3->getComponent<engine::VirtualCamera>();
  vc2 = manCont->cam4->getComponent<engine::VirtualCamera>();
}

// Leaves ended_ alone, so switching a finished torso off and on does not reopen its flight.
void manCollisions::onEnable() {
  jetPackOn = false;
  gotRocket = false;
  stopTime = false;
  flyTime = 0;
  goldCoins = 0;
}

glm::vec3 manCollisions::torsoPosition() const { return gameObject().position(); }

void manCollisions::update() {
  if (*ended_) return;
  const glm::vec3 p = torsoPosition();
  // The limits themselves count as outside: x = 73 ends the flight. Height and positive z have no
  // limit here.
  if (p.y <= kFloorBound || p.z <= kFarBound || p.x <= -kSideBound || p.x >= kSideBound) {
    endMan();
    return;
  }
  // A landing or a web sets stopTime, so the wait before endMan is not counted as fly time.
  if (!stopTime) flyTime += static_cast<float>(runtime().clock().deltaTime());
  // Switches once: with the close camera on, moving away again does not bring the follow camera
  // back here.
  if (target && glm::distance(p, target->position()) < kCloseCameraDistance && !manCont->cam4->activeSelf()) {
    manCont->cam4->setActive(true);
    manCont->cam3->setActive(false);
  }
  // Asked for on each frame in this state; CheckPowerUpPosition skips the looks it has already
  // hidden.
  if (auto* r = round(); r && r->state == 3)
    invoke("CheckPowerUpPosition", 0.2, [this] { CheckPowerUpPosition(); });
}

// --- shared pieces ----------------------------------------------------------------

engine::VirtualCamera* manCollisions::activeCamera() const {
  return manCont->cam3->activeSelf() ? vc.get() : vc2.get();
}

// The noise lasts until it is set again, so a shake needs a later NullCamera3Shake to bring it to
// 0.
void manCollisions::shake(engine::VirtualCamera* cam, float strength) {
  if (!cam) return;
  cam->noiseAmplitudeGain = strength;
  cam->noiseFrequencyGain = strength;
}

void manCollisions::NullCamera3Shake() { shake(activeCamera(), 0); }

// Each effect is one particle system moved to the hit, so a second hit with the same index takes
// it away from the first. A bad index or an empty entry does nothing.
void manCollisions::playEffectAt(size_t i, const glm::vec3& where) {
  auto* ps = i < PEs.size() ? PEs[i].get() : nullptr;
  if (!ps) return;
  ps->gameObject().setPosition(where);
  ps->play();
}

engine::AudioSource* manCollisions::heroSound(size_t i) const { return manCont->sound(i); }

// --- level geometry -----------------------------------------------------------------

void manCollisions::onTriggerEnter(const engine::Contact& c) {
  if (*ended_ || !c.other) return;
  if (c.other->compareTag("Ground")) onGroundTrigger(*c.other);
  else onPickupTrigger(c);
}

// Sound 4 is the default for a ground touch, and the name adds to it or replaces it: a sofa gives
// 4 and 5, the floor just 7.
void manCollisions::onGroundTrigger(const engine::GameObject& other) {
  auto play = [this](size_t i) {
    if (auto* s = heroSound(i)) s->play();
  };
  if (auto* s = heroSound(0)) s->stop();
  play(4);
  const std::string& n = other.name();
  if (n == "colCeeling" || n == "colCrossWall") play(2);
  else if (n == "lamp" || n == "table") play(7);
  else if (n == "colFloor") {
    if (auto* s = heroSound(4)) s->stop();
    play(7);
  } else if (n == "sofa") play(5);
}

void manCollisions::onCollisionEnter(const engine::Contact& c) {
  if (*ended_ || !c.other) return;
  const engine::GameObject& other = *c.other;
  if (other.compareTag("Ground")) onGroundCollision(other);
  else if (other.compareTag("PU_Obstacle")) onWaspCollision(c);
  else if (other.compareTag("Pin")) playEffectAt(1, torsoPosition());
  else if (other.compareTag("BowlingFloor")) {
    shake(activeCamera(), 1.5f);
    invoke("NullCamera3Shake", 0.2, [this] { NullCamera3Shake(); });
  }
}

void manCollisions::onGroundCollision(const engine::GameObject& other) {
  const std::string& n = other.name();
  auto settle = [this](double delay) { invoke("NullCamera3Shake", delay, [this] { NullCamera3Shake(); }); };
  if (n == "colCeeling") {
    playEffectAt(9, torsoPosition());
    shake(vc.get(), 1);
    settle(0.2);
  } else if (n == "lamp") {
    playEffectAt(1, torsoPosition());
    shake(vc.get(), 1);
    settle(0.2);
    if (auto* s = heroSound(7)) s->play();
  } else if (n == "colFloor") {
    // Another end during this wait, such as a crossed bound, closes the flight first, and endMan
    // then cancels this call.
    if (wallMode()) invoke("endMan", kLandedWall, [this] { endMan(); });
    else if (bowlingMode()) invoke("endMan", kLandedBowling, [this] { endMan(); });
    stopTime = true;
    if (auto* rb = gameObject().getComponent<engine::Rigidbody>()) rb->setKinematic(true);
    playEffectAt(2, torsoPosition());
    shake(activeCamera(), 1);
    settle(0.2);
  } else if (n == "colCrossWall") {
    playEffectAt(0, torsoPosition());
  } else if (n == "sofa" || n == "table") {
    shake(activeCamera(), 1);
    settle(0.2);
  }
}

void manCollisions::onCollisionStay(const engine::Contact& c) {
  if (!c.other || !c.other->compareTag("BowlingFloor")) return;
  // Contact repeats while the torso slides, so without the isPlaying test the sound would restart
  // each time.
  if (auto* s = heroSound(3); s && !s->isPlaying()) s->play();
}

void manCollisions::onCollisionExit(const engine::Contact& c) {
  if (!c.other || !c.other->compareTag("BowlingFloor")) return;
  if (auto* s = heroSound(3)) s->stop();
}

// --- the end of the flight --------------------------------------------------------------

void manCollisions::startCountDown() { invoke("endMan", kLongestFlight, [this] { endMan(); }); }

// Drops a pending landing or web end as well as the countdown, since they share one name.
void manCollisions::pauseMe() { cancelInvoke("endMan"); }

// Gives a fresh 10 seconds, however much of the cancelled wait was left.
void manCollisions::resumeMe() { invoke("endMan", 10, [this] { endMan(); }); }

void manCollisions::endMan() {
  // A bound crossed in the same frame as a timed end, or a second web: the
  // flight has already been handed over, and a second hand-over would take
  // another attempt off.
  if (*ended_) return;
  *ended_ = true;
  if (wallMode()) {
    gameManager->manFlyTime = flyTime;
    gameManager->goldCoinsCollected = goldCoins;
    gameManager->resetCar();
  } else if (bowlingMode()) {
    // A frame's gold is both throws' gold.
    gameManagerBowling->manFlyTime = flyTime;
    // Added, where wall mode assigns: from 0, throws of 3 and 4 coins make 7.
    gameManagerBowling->goldCoinsCollected += goldCoins;
    gameManagerBowling->resetCar();
  }
  // Must happen on this body: the next one starts with an empty hidden list and does not know
  // which looks are off.
  ResetPowerUps();
  manCont->resetMan();
  cancelInvoke("endMan");
  if (manCont->sideParticles) manCont->sideParticles->setParent(nullptr);
}

}  // namespace game
