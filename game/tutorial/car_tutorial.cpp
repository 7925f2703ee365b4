/*
 * Passes the car's trigger contacts to the tutorial manager, choosing the step by the name of the
 * object touched; other names are ignored. The manager is looked up once in awake, and the handler
 * relies on it.
 */
#include "game/tutorial/car_tutorial.h"

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "game/car/car_controller.h"
#include "game/tutorial/tutorial_manager.h"

namespace game {

void carTutorial::awake() { tutMan = &scene().find("TutorialManager").component<tutorialManager>(); }

void carTutorial::onTriggerEnter(const engine::Contact& c) {
  engine::GameObject& other = *c.other;
  const std::string& n = other.name();
  tutorialManager& m = *tutMan;
  if (n == "tut1") {
    other.setActive(false);
    m.Trigger1();
    m.playSuccess();
  } else if (n == "tut2") {
    other.setActive(false);
    m.Trigger2();
    m.playSuccess();
  } else if (n == "tutReset") {
    m.resetCar();
    // resetCar ends with canMove false, so driving has to be allowed again after it, not before.
    m.car->component<carController>().canMove = true;
  } else if (n == "tutSlowArea") {
    m.Trigger3();
    m.car->component<carController>().canMove = true;
  }
}

}  // namespace game
