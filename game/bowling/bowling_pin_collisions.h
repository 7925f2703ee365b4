#pragma once
// On each bowling pin: a pin knocked into another makes that one clatter.
// Only pin bodies count (their capsules), so a pin touching the lane or the
// hero stays quiet here, and a clatter already ringing is not restarted.
#include "engine/scene/component.h"

namespace game {

class BowlingPinCollisions : public engine::Behaviour<BowlingPinCollisions> {
 public:
  void onCollisionEnter(const engine::Contact& c) override;
};

}  // namespace game
