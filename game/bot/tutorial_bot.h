#pragma once
// The tutorial's bot: follows the instructions as a new player would, from
// what the screen shows (the instruction text, the dial's reading, where
// the arrow, the car, the hero and the target are): it holds the finger to
// drive, steers to the arrow, keeps holding in the coloured area until it is
// told to let go (and, for the real shot, until the dial reads its aim),
// and steers the hero in the air towards the target. It does nothing
// outside the tutorial scene.
#include <memory>

namespace engine {
class InputSource;
}

namespace game {

struct TutorialBotStyle {
  // The dial reading to let go at for the shot at the target (the practice
  // throw goes as soon as the tutorial asks for it).
  float aimAngle = 30.5f;
  // Seconds after the request to let go before the finger lifts.
  double reaction = 0.25;
};

std::shared_ptr<engine::InputSource> makeTutorialBot(const TutorialBotStyle& style = {});

}  // namespace game
