/*
 * Makes the effect components known to the engine's registry by name. Each add ties a component
 * type to a string, and the chained calls tie further strings to its data members and methods
 * through member pointers. The strings are separate from the C++ names, so renaming a member
 * leaves its registered name as it was.
 */
#include "game/effects/register_effects.h"

#include "engine/scene/registry.h"
#include "game/effects/activate_puff.h"
#include "game/effects/generic_move.h"
#include "game/effects/generic_turn.h"
#include "game/effects/particle_helpers.h"
#include "game/effects/reverse_normals.h"
#include "game/effects/screen_effect.h"
#include "game/effects/showcase_movement.h"
#include "game/effects/sound_controls.h"

namespace game {

void registerEffectsComponents(engine::Registry& r) {
  // ScreenEffect is the first type added and stands for the whole set: once it is found, a
  // repeated call adds nothing.
  if (r.find("ScreenEffect")) return;
  r.add<ScreenEffect>("ScreenEffect")
      .field("goldSprite", &ScreenEffect::goldSprite)
      .field("mineSprite", &ScreenEffect::mineSprite)
      .field("jetpackSprite", &ScreenEffect::jetpackSprite)
      .field("lifeSprite", &ScreenEffect::lifeSprite)
      .field("rocketSprite", &ScreenEffect::rocketSprite)
      .field("basketSprite", &ScreenEffect::basketSprite)
      .field("breakEffect", &ScreenEffect::breakEffect)
      .field("effectShowTime", &ScreenEffect::effectShowTime)
      .op("ShowGoldEffect", &ScreenEffect::ShowGoldEffect)
      .op("ShowMineEffect", &ScreenEffect::ShowMineEffect)
      .op("ShowJetpackEffect", &ScreenEffect::ShowJetpackEffect)
      .op("ShowLifeEffect", &ScreenEffect::ShowLifeEffect)
      .op("ShowRocketEffect", &ScreenEffect::ShowRocketEffect)
      .op("ShowBasketEffect", &ScreenEffect::ShowBasketEffect)
      .op("ShowBreakEffect", &ScreenEffect::ShowBreakEffect)
      .op("ShowEffect", &ScreenEffect::ShowEffect);

  // The mode flags have an order: oneShot, looping or pingPong moves along direction even when
  // targeted is set as well. loopTime and pingPongTime are read once, in start(), while speed is
  // read at every fixed step and can be changed on the go.
  r.add<genericMove>("genericMove")
      .field("startPosition", &genericMove::startPosition)
      .field("endPosition", &genericMove::endPosition)
      .field("direction", &genericMove::direction)
      .field("oneShot", &genericMove::oneShot)
      .field("looping", &genericMove::looping)
      .field("loopTime", &genericMove::loopTime)
      .field("speed", &genericMove::speed)
      .field("targeted", &genericMove::targeted)
      .field("pingPong", &genericMove::pingPong)
      .field("pingPongTime", &genericMove::pingPongTime)
      .field("limit", &genericMove::limit)
      .field("target", &genericMove::target)
      .op("StopMovement", &genericMove::StopMovement)
      .op("resetLoop", &genericMove::resetLoop)
      .op("resetDirection", &genericMove::resetDirection);

  // turnDirection is not normalised, so its length scales the rate: (0, 2, 0) at turnSpeed 45
  // turns 90 degrees a second. bobing counts only when start() runs.
  r.add<genericTurn>("genericTurn")
      .field("turnDirection", &genericTurn::turnDirection)
      .field("turnSpeed", &genericTurn::turnSpeed)
      .field("bobing", &genericTurn::bobing);

  r.add<ShowcaseMovement>("ShowcaseMovement");

  r.add<ActivatePuff>("ActivatePuff")
      .field("PE_Puff", &ActivatePuff::PE_Puff)
      .field("timeToActivate", &ActivatePuff::timeToActivate)
      .op("playEffect", &ActivatePuff::playEffect)
      .op("hideME", &ActivatePuff::hideME);

  r.add<MuteButtonHandler>("MuteButtonHandler")
      .field("unmuteImage", &MuteButtonHandler::unmuteImage)
      .field("muteImage", &MuteButtonHandler::muteImage)
      .field("isMuted", &MuteButtonHandler::isMuted)
      .op("OnMuteButtonPressed", &MuteButtonHandler::OnMuteButtonPressed)
      .op("ChangeMuteState", &MuteButtonHandler::ChangeMuteState);
  r.add<MuteToggleHandler>("MuteToggleHandler").field("toggle", &MuteToggleHandler::toggle);
  r.add<VolumeInputHandler>("VolumeInputHandler").field("slider", &VolumeInputHandler::slider);

  // Nothing to set here: the effect is found by its position under the parent, so reordering those
  // children changes which one plays.
  r.add<makePE>("makePE");
  r.add<randomParticleRotation>("randomParticleRotation")
      .field("x", &randomParticleRotation::x)
      .field("y", &randomParticleRotation::y)
      .field("z", &randomParticleRotation::z);
  // The three values are degrees added per step of 0.0167 s, so a yRotation of 3 gives about 180
  // degrees a second. rotate makes a single step; clickOn schedules the repeating ones.
  r.add<rotation>("rotation")
      .field("xRotation", &rotation::xRotation)
      .field("yRotation", &rotation::yRotation)
      .field("zRotation", &rotation::zRotation)
      .op("rotate", &rotation::rotate)
      .op("clickOn", &rotation::clickOn)
      .op("clickOff", &rotation::clickOff);
  r.add<ReverseNormals>("ReverseNormals");
}

}  // namespace game
