#pragma once
// Flashes a picture on the screen for every pick-up, hit and break: a small
// pool of image slots (the child images of this object), each taken for
// `effectShowTime` seconds with a random tilt and a punch of rotation and
// scale. When every slot is busy the request is dropped, not queued: a late
// flash would only confuse.
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/ui/ui.h"

namespace game {

class ScreenEffect : public engine::Behaviour<ScreenEffect> {
 public:
  std::string goldSprite;
  std::string mineSprite;
  std::string jetpackSprite;
  std::string lifeSprite;
  std::string rocketSprite;
  std::string basketSprite;
  std::string breakEffect;
  float effectShowTime = 1;
  // Built when the scene starts. A slot is free while its image has no
  // picture, busy (and shown) while it has one.
  engine::Fresh<std::vector<engine::Ref<engine::Image>>> effectSlot;

  void ShowGoldEffect() { ShowEffect(goldSprite); }
  void ShowMineEffect() { ShowEffect(mineSprite); }
  void ShowJetpackEffect() { ShowEffect(jetpackSprite); }
  void ShowLifeEffect() { ShowEffect(lifeSprite); }
  void ShowRocketEffect() { ShowEffect(rocketSprite); }
  void ShowBasketEffect() { ShowEffect(basketSprite); }
  void ShowBreakEffect() { ShowEffect(breakEffect); }
  void ShowEffect(const std::string& picture);
  // Frees the slot `effectShowTime` seconds from now.
  void SetImageFreeRoutine(engine::Image& slot);

  void start() override;
  void update() override;

  // Punch amplitudes: a slot found at the first draw, and one found by the scan.
  static constexpr float kDrawnPunch = 2.0f;
  static constexpr float kScannedPunch = 5.0f;
  static constexpr float kRotationPunch = 50.0f;
  static constexpr int kMaxTilt = 30;

 private:
  void useSlot(engine::Image& slot, const std::string& picture, float punch);
};

}  // namespace game
