#pragma once
// Slides its object along world z with the horizontal input axis, for
// looking a model over from end to end.
#include "engine/scene/component.h"

namespace game {

class ShowcaseMovement : public engine::Behaviour<ShowcaseMovement> {
 public:
  void update() override;
};

}  // namespace game
