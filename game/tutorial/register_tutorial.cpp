/*
 * Registers the tutorial's components by name, so that a scene can refer to them. Only
 * tutorialManager has fields and operations bound; its run-time state, such as throwAngle,
 * inSlowArea and realShot, is left out.
 */
#include "game/tutorial/register_tutorial.h"

#include "engine/scene/registry.h"
#include "game/tutorial/arrow_move_tutorial.h"
#include "game/tutorial/car_tutorial.h"
#include "game/tutorial/tutorial_man_col_control.h"
#include "game/tutorial/tutorial_man_controller.h"
#include "game/tutorial/tutorial_manager.h"

namespace game {

void registerTutorialComponents(engine::Registry& r) {
  using M = tutorialManager;
  // The operations are the eleven messages, hideText and endTutorial. The Trigger methods,
  // resetCar and throwToy are not bound and are reached from C++.
  r.add<M>("tutorialManager")
      .field("txtTutText", &M::txtTutText)
      .field("movingArrow", &M::movingArrow)
      .field("PE_Target", &M::PE_Target)
      .field("BlackPanel", &M::BlackPanel)
      .field("ENG_Sounds", &M::ENG_Sounds)
      .field("car", &M::car)
      .field("tutSlowArea", &M::tutSlowArea)
      .field("tutReset", &M::tutReset)
      .field("angleBase", &M::angleBase)
      .field("angleMove", &M::angleMove)
      .field("txtAngleText", &M::txtAngleText)
      .field("throwArrow", &M::throwArrow)
      .field("wereWolf", &M::wereWolf)
      .field("cam3", &M::cam3)
      .field("cam4", &M::cam4)
      .field("tutorialTarget", &M::tutorialTarget)
      .op("message1", &M::message1)
      .op("message2", &M::message2)
      .op("message3", &M::message3)
      .op("message4", &M::message4)
      .op("message5", &M::message5)
      .op("message6", &M::message6)
      .op("message7", &M::message7)
      .op("message8", &M::message8)
      .op("message9", &M::message9)
      .op("message10", &M::message10)
      .op("message11", &M::message11)
      .op("hideText", &M::hideText)
      .op("endTutorial", &M::endTutorial);
  // These four bind no fields. The two contact handlers find the manager by name in awake,
  // tutorialManController is handed its manager and angle by throwToy, and arrowMoveTutorial works
  // on its own object.
  r.add<carTutorial>("carTutorial");
  r.add<tutorialManController>("tutorialManController");
  r.add<tutorialManColControl>("tutorialManColControl");
  r.add<arrowMoveTutorial>("arrowMoveTutorial");
}

}  // namespace game
