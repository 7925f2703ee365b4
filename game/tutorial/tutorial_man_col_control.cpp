/*
 * Marks the target as hit when the object touched is "tutTarget", cheers, and queues the closing
 * steps on the manager.
 */
#include "game/tutorial/tutorial_man_col_control.h"

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "game/tutorial/tutorial_manager.h"

namespace game {

void tutorialManColControl::awake() {
  tutMan = &scene().find("TutorialManager").component<tutorialManager>();
}

void tutorialManColControl::onTriggerEnter(const engine::Contact& c) {
  if (c.other->name() != "tutTarget") return;
  // The flag makes endMan skip message10.
  tutorialManager& m = *tutMan;
  *m.targetHit_ = true;
  m.playSuccess();
  // message11 queues an endTutorial of its own 3 seconds on, at 6 seconds, ahead of the one below
  // at 7.
  m.invoke("message11", 3, [p = &m] { p->message11(); });
  m.invoke("endTutorial", 7, [p = &m] { p->endTutorial(); });
}

}  // namespace game
