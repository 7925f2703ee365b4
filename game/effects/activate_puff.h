#pragma once
// A figure knocked off the shelf vanishes in a puff of smoke: `timeToActivate`
// seconds after the component is switched on, the one shared puff effect
// jumps to the figure and plays; 5 s after the component first started the
// figure switches itself off.
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace game {

class ActivatePuff : public engine::Behaviour<ActivatePuff> {
 public:
  engine::Ref<engine::GameObject> PE_Puff;
  float timeToActivate = 0;

  // Where the shared puff sits among the children of the object tagged "PE".
  static constexpr size_t kPuffIndex = 13;
  static constexpr double kHideDelay = 5.0;

  void playEffect();
  void hideME();

  void onEnable() override;
  void start() override;
};

}  // namespace game
