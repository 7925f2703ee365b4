/*
 * Runs the tutorial as a chain of timed messages and trigger areas. The Trigger methods, called
 * from the car's contacts, lead from steering to the slow area, where update creeps the car
 * forward and angleRising turns the dial. Once the angle has reached its window, lifting the
 * finger calls throwToy, and the end of that flight comes back through endMan, which asks for
 * another throw until the target is hit. endTutorial completes the run record and loads the next
 * scene. resetCar is shared by several steps and leaves the car unable to drive, so a later step
 * must set canMove.
 */
#include "game/tutorial/tutorial_manager.h"

#include <cstdio>

#include <glm/gtc/quaternion.hpp>

#include "engine/data/log.h"
#include "engine/input/input.h"
#include "engine/media/clips.h"
#include "engine/media/render.h"
#include "engine/physics/physics.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"
#include "game/car/car_controller.h"
#include "game/core/tuning.h"
#include "game/tutorial/tutorial_man_controller.h"

namespace game {

namespace {
// glm's constructor takes w first, so this is the identity rotation.
const glm::quat kNoRotation(1, 0, 0, 0);

// Disables the renderers through the whole subtree while the objects themselves stay active.
void hideSurfaces(engine::GameObject& o) {
  for (auto* r : o.getComponents<engine::MeshRenderer>()) r->setEnabled(false);
  for (auto& ch : o.children()) hideSurfaces(*ch);
}
}  // namespace

namespace {
struct TutorialRunRecord : engine::System {
  tutorialManager::Run run;
};
}  // namespace

// Has to be called before a tutorial starts, since start goes through run(), which throws without
// the record. A repeated call keeps the existing one.
void tutorialManager::installRunRecord(engine::Runtime& rt) {
  if (!rt.system<TutorialRunRecord>()) rt.addSystem(std::make_unique<TutorialRunRecord>());
}

const tutorialManager::Run& tutorialManager::lastRun(engine::Runtime& rt) {
  // A runtime without a record yields this blank run, whose serial of 0 tells that no tutorial has
  // started.
  static const Run none;
  auto* r = rt.system<TutorialRunRecord>();
  return r ? r->run : none;
}

tutorialManager::Run& tutorialManager::run() {
  auto* r = runtime().system<TutorialRunRecord>();
  if (!r) throw std::logic_error("the runtime keeps no tutorial record (bootGame installs it)");
  return r->run;
}

std::string tutorialManager::clipName(size_t clip) {
  char buf[32];
  // Two digits with a leading zero: clip 3 gives "tutorial_en_03".
  std::snprintf(buf, sizeof buf, "tutorial_en_%02zu", clip);
  return buf;
}

std::string tutorialManager::clipText(size_t clip) {
  // Searched by clip number because it is not the array position throughout: clip 11 belongs to
  // kMessages[10]. A number that no message carries falls through to the line below.
  for (const Message& m : kMessages)
    if (static_cast<size_t>(m.clip) == clip) return m.text;
  return kMessages[2].text;
}

void tutorialManager::awake() {
  // The first source speaks, the second cheers.
  auto sources = gameObject().getComponents<engine::AudioSource>();
  // Either source may be absent; say and playSuccess test for null, so the tutorial then runs
  // without that sound.
  voice_ = sources.size() > 0 ? sources[0] : nullptr;
  success_ = sources.size() > 1 ? sources[1] : nullptr;
  // A clip that is not there is only silence: the text still shows. One
  // warning names them all, so a missing sound folder is one line, not twelve.
  std::string missing;
  for (const auto& clip : ENG_Sounds)
    if (!clip.empty() && engine::clipLength(clip) <= 0) missing += (missing.empty() ? "" : ", ") + clip;
  if (!missing.empty())
    engine::Log::warning("tutorial: no sound for " + missing + " (looked in \"" + engine::clipFolder().string() +
                         "\"); those instructions are shown without speech");
}

void tutorialManager::start() {
  Run& r = run();
  // The right side is built before the assignment, so the serial goes up by one while the other
  // members return to their defaults: serial 2 with 3 throws becomes serial 3 with 0.
  r = {.serial = r.serial + 1};
  r.startTime = runtime().clock().time();
  invoke("message1", 4, [this] { message1(); });
}

carController& tutorialManager::carCtl() { return car->component<carController>(); }
engine::Rigidbody& tutorialManager::carBody() { return car->component<engine::Rigidbody>(); }

// --- messages -----------------------------------------------------------------------

void tutorialManager::showText(const std::string& mes, float) {
  // The time argument is not used: the text stays until the next message replaces it or hideText
  // clears it.
  txtTutText->text = mes;
  txtTutText->gameObject().setActive(true);
}

void tutorialManager::hideText() {
  txtTutText->text.clear();
  txtTutText->gameObject().setActive(false);
}

void tutorialManager::say(int message) {
  // The number must be 1 to 11 and is not checked. Message 11 reads kMessages[10] and asks for
  // clip 11, so ENG_Sounds needs twelve entries for it to be heard; a shorter list gives an empty
  // name.
  const Message& m = kMessages[message - 1];
  showText(m.text);
  if (!voice_) return;
  voice_->clip = static_cast<size_t>(m.clip) < ENG_Sounds.size() ? ENG_Sounds[static_cast<size_t>(m.clip)] : "";
  // Stopped even when the new clip is missing, or the old speech would run on under the new text.
  voice_->stop();
  // A missing clip was named once when the scene started; playing it would
  // only say so again.
  if (engine::clipLength(voice_->clip) > 0) voice_->play();
}

void tutorialManager::playSuccess() {
  if (success_) success_->play();
}

void tutorialManager::showArrowTarget() {
  movingArrow->setActive(true);
  PE_Target->setActive(true);
}

// Flips the arrow at each call; at the half-second period set in message7 a full blink takes one
// second.
void tutorialManager::AnimateUIArrow() { throwArrow->setActive(!throwArrow->activeSelf()); }

void tutorialManager::message1() { say(1); }
void tutorialManager::message2() { say(2); }
void tutorialManager::message3() { say(3); }
void tutorialManager::message4() { say(4); }

void tutorialManager::message5() {
  say(5);
  // Gives back the driving that resetCar took away, both after Trigger2 and after a creep through
  // the area without a throw.
  carCtl().canMove = true;
  tutSlowArea->setActive(true);
}

void tutorialManager::message6() {
  say(6);
  tutSlowArea->setActive(true);
}

void tutorialManager::message7() {
  say(7);
  // The slow area can be entered again for the next shot. A second repetition left beside the
  // first would flip the arrow twice per period.
  cancelInvoke("AnimateUIArrow");
  invokeRepeating("AnimateUIArrow", 0, 0.5, [this] { AnimateUIArrow(); });
}

void tutorialManager::message8() { say(8); }

void tutorialManager::message9() {
  // realShot is set by message10, so the hint about steering in the air belongs to the practice
  // throw.
  if (realShot) return;
  say(9);
}

void tutorialManager::message10() {
  say(10);
  carCtl().canMove = true;
  tutorialTarget->setActive(true);
  // The area keeps its trigger: only its coloured surface goes.
  hideSurfaces(*tutSlowArea);
  // From here on message9 stays silent.
  realShot = true;
}

void tutorialManager::message11() {
  say(11);
  invoke("endTutorial", 3, [this] { endTutorial(); });
}

// --- the car ------------------------------------------------------------------------

void tutorialManager::resetCar() {
  // Ends the creep, as update moves the car only while this is set.
  inSlowArea = false;
  car->setPosition(tuning::vec(tuning::kTutorialCarReset));
  auto& body = carBody();
  // Undoes the kinematic state set by Trigger3, so that the car moves by physics again.
  body.setKinematic(false);
  body.setVelocity({0, 0, 0});
  // The car stays parked until message5, message10 or the "tutReset" contact allows it to drive.
  carCtl().canMove = false;
  angleMove->setLocalRotation(kNoRotation);
  throwAngle = 0;
}

void tutorialManager::setGauge(bool shown) {
  angleBase->setActive(shown);
  angleMove->setActive(shown);
}

void tutorialManager::Trigger1() {
  message2();
  showArrowTarget();
}

void tutorialManager::Trigger2() {
  message3();
  // The car goes back to its starting place and waits: message4 shows after 4 seconds, and
  // message5 after 7 lets it drive.
  resetCar();
  invoke("message4", 4, [this] { message4(); });
  invoke("message5", 7, [this] { message5(); });
  tutReset->setActive(false);
  movingArrow->setActive(false);
  PE_Target->setActive(false);
}

void tutorialManager::Trigger3() {
  message6();
  inSlowArea = true;
  auto& body = carBody();
  // The car's own motion ends here; while the body is kinematic, update moves it by translation.
  body.setVelocity({0, 0, 0});
  body.setKinematic(true);
  setGauge(true);
  angleMove->setLocalRotation(kNoRotation);
  throwAngle = 0;
  invokeRepeating("angleRising", tuning::kTutorialAngleDelay, tuning::kTutorialAnglePeriod, [this] { angleRising(); });
  invoke("message7", 3, [this] { message7(); });
}

void tutorialManager::update() {
  if (inSlowArea) {
    // Per second of game time, so that every refresh creeps as a 60 Hz one.
    const float d = tuning::kTutorialCreepSpeed * static_cast<float>(runtime().clock().frameDeltaTime());
    car->translate({0, 0, -d}, engine::Space::Self);
    if (car->position().z <= tuning::kTutorialCreepOutZ && inSlowArea) {
      // The car has crept through without a throw, so the attempt starts over. resetCar must come
      // before message5, because it clears canMove and message5 sets it.
      resetCar();
      message5();
      inSlowArea = false;
      setGauge(false);
      angleMove->setLocalRotation(kNoRotation);
      throwAngle = 0;
      cancelInvoke("angleRising");
      releaseYouFinger = false;
    }
  }
  // A release before angleRising has reached the window does nothing. Clearing the flag below
  // makes one release give one throw.
  if (releaseYouFinger && runtime().input().pointerUp()) {
    throwToy();
    invoke("message9", 4, [this] { message9(); });
    releaseYouFinger = false;
  }
}

void tutorialManager::angleRising() {
  // A fixed step per repetition: the repetition runs at most once a frame,
  // and a step scaled by the frame would make a fast display's dial crawl.
  const float step = tuning::kTutorialAngleStep;
  angleMove->rotate(glm::vec3(0, 0, step), engine::Space::Self);
  throwAngle += step;
  if (throwAngle >= tuning::kTutorialWindowLow && throwAngle <= tuning::kTutorialWindowHigh) {
    message8();
    releaseYouFinger = true;
  }
  // The wrap comes before the text is written, so on reaching the maximum the dial shows "0.0 °"
  // and the climb starts again.
  if (throwAngle >= tuning::kTutorialMaxAngle) {
    angleMove->setLocalRotation(kNoRotation);
    throwAngle = 0;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f °", static_cast<double>(throwAngle));
  txtAngleText->text = buf;
}

void tutorialManager::throwToy() {
  // The dial is stopped first, so throwAngle holds still until it is copied into the flight below.
  cancelInvoke("angleRising");
  setGauge(false);
  throwArrow->setActive(false);
  // Measured from the car where it stands now, before resetCar moves it away.
  const glm::vec3 at = car->position() + tuning::vec(tuning::kTutorialHeroFromCar);
  temp = &scene().instantiate(*wereWolf, at, kNoRotation);
  temp->setActive(true);
  auto& flight = temp->addComponent<tutorialManController>();
  flight.throwAngle = throwAngle;
  flight.tutMan = this;
  if (auto* cam = cam3->getComponent<engine::VirtualCamera>()) {
    // The camera follows the torso, the same child that the flight controller pushes, not the root
    // of the copy.
    cam->follow = &temp->child(tutorialManController::kTorsoChild);
    cam->lookAt = &temp->child(tutorialManController::kTorsoChild);
  }
  cam3->setActive(true);
  ++*throws_;
  run().throws = *throws_;
  // Comes last because it moves the car and sets throwAngle to 0; called earlier, it would spoil
  // both the place and the angle of the throw.
  resetCar();
}

void tutorialManager::endMan() {
  // Reached 2 seconds after the flight ends. Unless the target was hit, message10 follows 2
  // seconds later and lets the car drive for another shot.
  cam3->setActive(false);
  if (temp) temp->setActive(false);
  // Once the target is down the closing message stands until the game
  // scene loads; asking for another shot over it would tell the player the
  // opposite of what just happened.
  if (*targetHit_) return;
  invoke("message10", 2, [this] { message10(); });
}

void tutorialManager::endTutorial() {
  // The record is completed before the load, while this component's scene is still the current
  // one.
  run().completed = true;
  run().endTime = runtime().clock().time();
  runtime().loadScene(1);
}

}  // namespace game
