/*
 * Flies the thrown hero by pushing its torso in the physics step: a launch push for a limited
 * time, and steering from the joystick throughout. Landing or the flight limit ends the flight,
 * whichever comes first, and the ended_ flag shuts out the other.
 */
#include "game/tutorial/tutorial_man_controller.h"

#include <algorithm>

#include "engine/physics/physics.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"
#include "game/core/tuning.h"
#include "game/tutorial/tutorial_manager.h"

namespace game {

void tutorialManController::awake() {
  torso = &gameObject().child(kTorsoChild);
  launching = true;
  invoke("endLaunch", tuning::kTutorialLaunchSeconds, [this] { endLaunch(); });
  // A hero that comes to rest on something high (the table top, a rail)
  // would otherwise keep the tutorial waiting for ever.
  invoke("flightLimit", tuning::kTutorialFlightLimit, [this] {
    if (!*ended_) endFlight();
  });
}

void tutorialManController::fixedUpdate() {
  if (*ended_) return;
  auto* body = torso->getComponent<engine::Rigidbody>();
  // Without a rigid body neither the push nor the landing test runs, and the flight limit alone
  // ends the flight.
  if (!body) return;
  auto& js = scene().find("Joystick").component<engine::Joystick>();
  const float x = js.horizontal(), y = js.vertical();
  body->addForce({-tuning::kHeroSteer * x, 0, 0}, engine::ForceMode::Force);
  // The stick can press the hero down but not lift it: y = 0.5 gives no force, y = -0.5 gives half
  // of kHeroSteer downwards.
  body->addForce({0, tuning::kHeroSteer * std::min(y, 0.0f), 0}, engine::ForceMode::Force);
  if (launching) {
    const float dt = static_cast<float>(runtime().clock().fixedDeltaTime());
    // The forward part stays -1 while the upward part grows with the angle. The vector is not
    // normalised, so a larger angle also pushes harder.
    body->addForce(glm::vec3(0, throwAngle / tuning::kTutorialLaunchDivisor, -1) * dt * tuning::kTutorialLaunchForce,
                   engine::ForceMode::Force);
    flying = true;
  }
  if (torso->position().y < tuning::kTutorialLandedY && flying) endFlight();
}

void tutorialManController::endFlight() {
  *ended_ = true;
  flying = false;
  torso->setActive(false);
  // The delay is queued on the manager, whose endMan switches off the hero that carries this
  // component.
  if (tutMan) tutMan->invoke("endMan", 2, [m = tutMan.get()] { m->endMan(); });
}

}  // namespace game
