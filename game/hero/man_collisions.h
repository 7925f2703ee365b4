#pragma once
// The collision handler on the hero's torso. A fresh one comes with every
// body, so its counters start afresh with every flight. It watches the play
// area's bounds, counts the fly time, switches to the close camera near the
// target, reacts to what the torso meets and ends the flight.
#include <vector>

#include <glm/glm.hpp>

#include "engine/media/media.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace game {

class gamePlayManager;
class gamePlayManagerBowling;
class manController;
class roundController;
class ScreenEffect;

class manCollisions : public engine::Behaviour<manCollisions> {
 public:
  engine::Ref<gamePlayManager> gameManager;
  engine::Ref<gamePlayManagerBowling> gameManagerBowling;
  engine::Ref<manController> manCont;
  bool jetPackOn = false;
  bool gotRocket = false;
  float flyTime = 0;
  bool stopTime = false;
  int goldCoins = 0;
  std::vector<engine::Ref<engine::ParticleSystem>> PEs;
  engine::Ref<ScreenEffect> screenEffect;
  engine::Ref<engine::GameObject> target;
  std::vector<engine::Ref<engine::GameObject>> allPowerUps;
  engine::Ref<engine::VirtualCamera> vc;
  engine::Ref<engine::VirtualCamera> vc2;
  int webStop = 0;
  engine::Ref<engine::GameObject> fallingMan;

  // The play area: a torso at or beyond these ends the flight at once.
  static constexpr float kFloorBound = -1.0f;
  static constexpr float kFarBound = -172.0f;
  static constexpr float kSideBound = 73.0f;
  static constexpr float kCloseCameraDistance = 50.0f;
  static constexpr double kLongestFlight = 15.0;
  static constexpr double kLandedWall = 4.0;
  static constexpr double kLandedBowling = 8.0;
  static constexpr size_t kEffects = 12;
  static constexpr size_t kPowerUps = 18;

  void startCountDown();
  void pauseMe();
  void resumeMe();
  void endMan();
  void NullCamera3Shake();

  // --- pick-ups and hazards (hero/man_collisions_pickups.cpp) ---
  void ResetPowerUps();
  void CheckPowerUpPosition();
  void endJetpack();
  void hideFallingMan();

  void awake() override;
  void start() override;
  void onEnable() override;
  void update() override;
  void onTriggerEnter(const engine::Contact& c) override;
  void onCollisionEnter(const engine::Contact& c) override;
  void onCollisionStay(const engine::Contact& c) override;
  void onCollisionExit(const engine::Contact& c) override;

  bool wallMode() const;
  bool bowlingMode() const;
  // The round controller of the current mode; none outside the two modes.
  roundController* round() const;
  // The follow camera while it is live, the close camera otherwise.
  engine::VirtualCamera* activeCamera() const;
  void shake(engine::VirtualCamera* cam, float strength);
  void playEffectAt(size_t i, const glm::vec3& where);
  engine::AudioSource* heroSound(size_t i) const;

 private:
  // Power-ups whose look CheckPowerUpPosition has hidden since the last
  // ResetPowerUps, the only thing that shows them again: it runs every frame
  // of a flight, and walking every look each time cost more than the flight.
  engine::Fresh<std::vector<bool>> lookHidden_;
  // The trigger reactions after "Ground", in their order of precedence.
  void onPickupTrigger(const engine::Contact& c);
  void onWaspCollision(const engine::Contact& c);
  void onGroundTrigger(const engine::GameObject& other);
  void onGroundCollision(const engine::GameObject& other);
  glm::vec3 torsoPosition() const;
  engine::Fresh<bool> ended_;
};

}  // namespace game
