#include "game/effects/particle_helpers.h"

#include "engine/data/random.h"
#include "engine/media/media.h"
#include "engine/scene/contact.h"
#include "engine/scene/errors.h"
#include "engine/scene/game_object.h"

namespace game {

void makePE::onTriggerEnter(const engine::Contact& c) {
  if (!c.other || !c.other->compareTag("Projectile")) return;
  engine::GameObject* parent = gameObject().parent();
  if (!parent) throw engine::LookupError("object \"" + gameObject().path() + "\" has no parent to hold its effect");
  parent->child(kEffectIndex).component<engine::ParticleSystem>().play();
}

// A fresh draw per axis, each turn added to what is there: the effect never
// comes back the same way twice.
void randomParticleRotation::onEnable() {
  // A look, not a rule of the game.
  engine::Random::Scope own(engine::Random::looks());
  engine::GameObject& o = gameObject();
  if (x) o.setLocalEulerAngles(o.localEulerAngles() + glm::vec3(engine::Random::value() * 360, 0, 0));
  if (y) o.setLocalEulerAngles(o.localEulerAngles() + glm::vec3(0, engine::Random::value() * 360, 0));
  if (z) o.setLocalEulerAngles(o.localEulerAngles() + glm::vec3(0, 0, engine::Random::value() * 360));
}

void rotation::start() { clickOn(); }

void rotation::clickOn() { invokeRepeating("rotate", 0, kStep, [this] { rotate(); }); }

void rotation::clickOff() { cancelInvoke("rotate"); }

void rotation::onDisable() { cancelInvoke("rotate"); }

void rotation::rotate() {
  engine::GameObject& o = gameObject();
  o.setLocalEulerAngles(o.localEulerAngles() + glm::vec3(xRotation, yRotation, zRotation));
}

}  // namespace game
