#pragma once
// Bobs the marker arrow over the drive target, for as long as it is shown.
#include "engine/scene/component.h"

namespace game {

class arrowMoveTutorial : public engine::Behaviour<arrowMoveTutorial> {
 public:
  static constexpr float kRise = 15.0f;
  void start() override;
};

}  // namespace game
