#include "game/hero/magnet.h"

#include "engine/scene/contact.h"
#include "game/effects/generic_move.h"

namespace game {

engine::GameObject* magnet::torso() const {
  engine::GameObject* man = activeMan.get();
  // Between flights the body is gone; the magnet object is switched off then
  // too, but a step may fall between the two.
  if (!man || man->destroyRequested() || man->childCount() <= kTorsoIndex) return nullptr;
  return &man->child(kTorsoIndex);
}

void magnet::fixedUpdate() {
  if (engine::GameObject* t = torso()) gameObject().setPosition(t->position());
}

void magnet::onTriggerEnter(const engine::Contact& c) {
  if (!c.other || !c.other->compareTag("PU_Gold")) return;
  engine::GameObject* t = torso();
  if (!t) return;
  if (auto* mover = c.other->getComponent<genericMove>()) {
    mover->setEnabled(true);
    mover->targetFly(t);
  }
}

}  // namespace game
