/*
 * Plays the clatter on the struck pin's own audio source rather than on this one's; a pin without
 * a source is passed over.
 */
#include "game/bowling/bowling_pin_collisions.h"

#include "engine/media/media.h"
#include "engine/scene/contact.h"
#include "engine/scene/game_object.h"

namespace game {

void BowlingPinCollisions::onCollisionEnter(const engine::Contact& c) {
  if (!c.other || !c.other->compareTag("Pin") || c.otherShape != engine::ShapeKind::Capsule) return;
  auto* sound = c.other->getComponent<engine::AudioSource>();
  if (sound && !sound->isPlaying()) sound->play();
}

}  // namespace game
