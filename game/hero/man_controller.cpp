/*
 * Builds the chosen hero's body, gives it a perk by its name and pushes it through the flight with
 * forces on its torso. awake finds the shared scene objects, onEnable creates the body and aims
 * the cameras, and activateMe starts the launch. In each physics step fixedUpdate turns the shared
 * state (flying, modifier, rocket1, rocket2) into forces, while timers end the launch and the
 * rockets. resetMan destroys the body and switches the object off, so that the next onEnable
 * builds a new one.
 */
#include "game/hero/man_controller.h"

#include "engine/data/log.h"
#include "engine/data/prefs.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/errors.h"
#include "engine/scene/scene.h"
#include "game/core/pref_keys.h"
#include "game/hero/man_collisions.h"
#include "game/hero/magnet.h"

namespace game {

namespace {
engine::VirtualCamera* cameraOf(const engine::Ref<engine::GameObject>& o) {
  return o ? o->getComponent<engine::VirtualCamera>() : nullptr;
}
}  // namespace

// The references found here are used later without a null check, for example by startSpeedLines
// and toggleJetPack, so the scene must hold objects with these names.
void manController::awake() {
  auto& sc = scene();
  jetpackNozzle = &sc.find("jetPackNozzle");
  PE_RocketBoost = sc.find("RocketEffect").getComponentInChildren<engine::ParticleSystem>(true);
  magnet = &sc.find("Magnet");
  sideParticles = &sc.find("sideParticles");
  PE_SpeedLines = &sc.find("Speedlines");

  jetpackNozzle->setActive(false);
  magnet->setActive(false);
  // The trail must stay behind in the room while the hero flies on.
  PE_RocketBoost->gameObject().setParent(nullptr);
  // The order of the children matters: child 0 holds the right-hand particles and child 1 the
  // left-hand ones.
  rightParticle = sideParticles->child(0).getComponentInChildren<engine::ParticleSystem>(true);
  leftParticle = sideParticles->child(1).getComponentInChildren<engine::ParticleSystem>(true);
  sideParticles->setActive(false);
  // As a child of cam3 the speed lines travel with the follow camera.
  PE_SpeedLines->setParent(cam3.get());
  PE_SpeedLines->setActive(false);
}

void manController::onEnable() {
  if (!manCreated) {
    const int wanted = GamePrefs(runtime().prefs()).getInt(PrefKeys::char_);
    // The sign is tested before the cast, as a negative number would become a huge index. With 12
    // entries, 0 to 11 pass if the slot is filled; a stored 12 fails and the search starts again
    // from 0.
    auto usable = [&](int i) { return i >= 0 && static_cast<size_t>(i) < chars.size() && chars[static_cast<size_t>(i)]; };
    int index = wanted;
    if (!usable(index)) {
      // A short or holey list in the scene, or a stale preference: fly the
      // first body there is rather than none.
      index = 0;
      while (static_cast<size_t>(index) < chars.size() && !usable(index)) ++index;
      if (!usable(index))
        throw engine::ContentError("object \"" + gameObject().path() + "\": field \"chars\" holds no hero body (" +
                                   std::to_string(chars.size()) + " entries), so hero " + std::to_string(wanted) +
                                   " cannot be thrown");
      engine::Log::warning("preference \"char\" = " + std::to_string(wanted) + " names no hero of the " +
                           std::to_string(chars.size()) + " in field \"chars\" of \"" + gameObject().path() +
                           "\"; using hero " + std::to_string(index));
    }
    activeMan = &scene().instantiate(*chars[static_cast<size_t>(index)], &gameObject());
    manCreated = true;
  }
  // The body's children are addressed by position: 0 is what the cameras follow, 1 is the torso
  // that carries the physics. A hero body has to keep that order.
  torso = &activeMan->child(kTorsoChild);
  manCol = torso->getComponent<manCollisions>();
  // Has to come before the magnet test, since it is what sets goldMagnet.
  checkPerks();
  if (perks.goldMagnet) {
    magnet->setActive(true);
    if (auto* m = magnet->getComponent<game::magnet>()) m->activeMan = activeMan;
  }
  activeMan->setActive(true);
  auto& follow = activeMan->child(kFollowChild);
  for (auto* cam : {cameraOf(cam3), cameraOf(cam4)}) {
    if (!cam) continue;
    cam->follow = &follow;
    cam->lookAt = &follow;
  }
  vc = cameraOf(cam3);
  if (vc) {
    vc->noiseAmplitudeGain = 1;
    vc->noiseFrequencyGain = 1;
  }
  // The camera shakes at full gain from the moment the hero is enabled and is calmed 0.6 seconds
  // later.
  invoke("NullCamera3Shake", 0.6, [this] { NullCamera3Shake(); });
  if (auto* s = sound(9)) s->play();
}

void manController::start() {
  if (perks.constantJetpack) toggleJetPack();
}

// Matches the whole object name, "(Clone)" included, and sets at most one flag. A body that is
// renamed or has no row here simply flies without a perk.
void manController::checkPerks() {
  struct Entry {
    const char* name;
    bool ManPerks::*flag;
  };
  static const Entry table[] = {
      {"Medusa(Clone)", &ManPerks::smoothFly},      {"Asimo(Clone)", &ManPerks::goldMagnet},
      {"Legoman(Clone)", &ManPerks::extraLife},     {"Knight(Clone)", &ManPerks::ignoreMine},
      {"Pirate(Clone)", &ManPerks::goldX2},         {"Voodoo(Clone)", &ManPerks::aerodynamic},
      {"Ra(Clone)", &ManPerks::flytimeX10},         {"Janissary(Clone)", &ManPerks::scoreX2},
      {"Oilwrestler(Clone)", &ManPerks::constantJetpack},
  };
  const std::string& n = activeMan->name();
  for (const auto& e : table)
    if (n == e.name) {
      perks.*(e.flag) = true;
      return;
    }
}

// Returns null when the object has fewer sources than asked for, so callers test the result;
// sound(9) needs at least ten.
engine::AudioSource* manController::sound(size_t i) const {
  auto all = gameObject().getComponents<engine::AudioSource>();
  return i < all.size() ? all[i] : nullptr;
}

engine::Rigidbody* manController::torsoBody() const {
  return torso ? torso->getComponent<engine::Rigidbody>() : nullptr;
}

// Looked up on first use and kept, so the physics step does not search the scene each time.
engine::Joystick& manController::joystick() {
  if (!joystick_) joystick_ = &scene().find("Joystick").component<engine::Joystick>();
  return *joystick_;
}

// --- the flight --------------------------------------------------------------------

void manController::activateMe(float carSpeed) {
  // Puts the body back on its parent with no rotation (glm takes w first), so the throw starts
  // from where the hero object is.
  activeMan->setLocalPosition({0, 0, 0});
  activeMan->setLocalRotation(glm::quat(1, 0, 0, 0));
  flying = true;
  invoke("stopFlying", 1.8, [this] { stopFlying(); });
  cam3->setActive(true);
  startSpeedLines();
  sideParticles->setActive(true);
  CarSpeed = carSpeed;
}

void manController::startCountDown() {
  if (manCol) manCol->startCountDown();
}

void manController::fixedUpdate() {
  auto* body = torsoBody();
  if (!body) return;
  const float dt = static_cast<float>(runtime().clock().fixedDeltaTime());
  auto& js = joystick();
  const float x = js.horizontal();
  const float y = js.vertical();
  // Only a downward pull counts: a vertical of -0.5 stays -0.5, while 0.7 becomes 0, so the stick
  // cannot lift the hero.
  const float v = y < 0 ? y : 0;
  const float k = tuning::heroSteerFactor(perks.aerodynamic);
  // The sign is turned round: a stick at 0.5 pushes towards negative x.
  body->addForce({-x * k * modifier, 0, 0}, engine::ForceMode::Force);
  body->addForce({0, v * k * modifier, 0}, engine::ForceMode::Force);

  sideParticles->setPosition(torso->position());
  // Between -0.3 and 0.3 neither side plays, so small stick movements give no puff.
  if (x < -0.3f && rightParticle) rightParticle->play();
  if (x > 0.3f && leftParticle) leftParticle->play();

  if (flying) {
    const tuning::Launch push = tuning::launch(throwRotation, throwAngle, CarSpeed, perks.smoothFly);
    body->addForce(push.direction * dt * push.force, engine::ForceMode::Force);
    if (auto* cam = cameraOf(cam3)) cam->follow = &activeMan->child(kFollowChild);
    invoke("stopFlying", tuning::kLaunchSeconds, [this] { stopFlying(); });
  }
  // modifier is both the steering strength and the sign that the jetpack is on. The exact float
  // comparison holds because toggleJetPack assigns this same constant.
  if (modifier == kJetpackSteer) {
    jetpackNozzle->setPosition(torso->position() + glm::vec3(0, 0, 0.1f));
    body->addForce({0, tuning::kJetpackDown * dt, 0}, engine::ForceMode::Acceleration);
    body->addForce({0, 0, tuning::kJetpackForward * dt}, engine::ForceMode::Acceleration);
  }
  // rocketOn outlasts the boost: closeRockets leaves it set, so the trail keeps following the hero
  // until resetMan clears it.
  if (rocketOn)
    PE_RocketBoost->gameObject().setPosition(activeMan->child(kFollowChild).position() + glm::vec3(0, 0, 0.1f));
  if (rocket1) {
    body->addForce(tuning::rocket1Boost(), engine::ForceMode::Acceleration);
    rocketOn = true;
    PE_RocketBoost->play();
  }
  if (rocket2) {
    body->addForce(tuning::rocket2Boost(), engine::ForceMode::Acceleration);
    rocketOn = true;
    PE_RocketBoost->play();
  }
}

void manController::setBodyGravity(bool on) {
  if (!activeMan) return;
  // Looks at no more than the first six children; those without a rigid body are passed over.
  for (size_t i = 0; i < kBodyParts && i < activeMan->childCount(); ++i)
    if (auto* rb = activeMan->child(i).getComponent<engine::Rigidbody>()) rb->setUseGravity(on);
}

void manController::toggleJetPack() {
  // Switches between the two steering strengths. Gravity on the body parts is off while the
  // jetpack is on. The nozzle flips its own state, so it must start inactive, as awake leaves it,
  // to stay in step with modifier.
  const bool on = modifier == kSteer;
  modifier = on ? kJetpackSteer : kSteer;
  setBodyGravity(!on);
  // Read the sound before the nozzle switches: switching it off may already
  // silence it, and the toggle must still end up silent.
  auto* snd = jetpackNozzle->getComponent<engine::AudioSource>();
  const bool wasPlaying = snd && snd->isPlaying();
  jetpackNozzle->setActive(!jetpackNozzle->activeSelf());
  if (snd) {
    if (wasPlaying) snd->stop();
    else snd->play();
  }
}

void manController::secondBoost1() {
  rocket1 = true;
  // closeRockets clears both rocket flags, so whichever of the two timers fires first ends both
  // boosts.
  invoke("closeRockets", tuning::kRocket1Seconds, [this] { closeRockets(); });
}

void manController::secondBoost2() {
  rocket2 = true;
  invoke("closeRockets", tuning::kRocket2Seconds, [this] { closeRockets(); });
}

void manController::stopFlying() { flying = false; }

void manController::closeRockets() { rocket1 = rocket2 = false; }

void manController::NullCamera3Shake() {
  // vc is null when cam3 has no virtual camera; there was no shake to calm then.
  if (!vc) return;
  vc->noiseAmplitudeGain = 0;
  vc->noiseFrequencyGain = 0;
}

void manController::startSpeedLines() { PE_SpeedLines->setActive(true); }

void manController::stopSpeedLines() { PE_SpeedLines->setActive(false); }

void manController::resetMan() {
  cam3->setActive(false);
  cam4->setActive(false);
  rocketOn = false;
  // The trail is a looping effect: left alone it would go on smoking where
  // the flight ended for the rest of the scene.
  if (PE_RocketBoost) PE_RocketBoost->stop();
  if (activeMan) scene().destroy(*activeMan);
  // Lets the next onEnable read the preference again and create a fresh body instead of using the
  // destroyed one.
  manCreated = false;
  gameObject().setActive(false);
  if (perks.goldMagnet) magnet->setActive(false);
}

}  // namespace game
