/*
 * Enabling the component looks up the shared puff and arms a named timer that plays it, while the
 * first start arms a second, independent timer that hides the figure.
 */
#include "game/effects/activate_puff.h"

#include "engine/media/media.h"
#include "engine/scene/scene.h"

namespace game {

void ActivatePuff::onEnable() {
  PE_Puff = &scene().findWithTag("PE").child(kPuffIndex);
  invoke("playEffect", timeToActivate, [this] { playEffect(); });
}

void ActivatePuff::start() { invoke("hideME", kHideDelay, [this] { hideME(); }); }

void ActivatePuff::playEffect() {
  engine::GameObject& puff = *PE_Puff;
  puff.setPosition(gameObject().position());
  puff.component<engine::ParticleSystem>().play();
}

void ActivatePuff::hideME() { gameObject().setActive(false); }

}  // namespace game
