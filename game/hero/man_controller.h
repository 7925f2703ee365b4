#pragma once
// The hero object: creates the body chosen in the menu, takes its perk, and
// once the car has thrown it drives the flight every physics step (launch
// push, steering, jetpack, rockets, trails, camera shake).
#include <vector>

#include "engine/media/media.h"
#include "engine/physics/physics.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui.h"
#include "game/core/tuning.h"

namespace game {

class manCollisions;

class manController : public engine::Behaviour<manController> {
 public:
  // Flags are only ever set. heavyBody and bouncy belong to no hero yet.
  struct ManPerks {
    bool goldMagnet = false;
    bool ignoreMine = false;
    bool constantJetpack = false;
    bool goldX2 = false;
    bool smoothFly = false;
    bool heavyBody = false;
    bool aerodynamic = false;
    bool flytimeX10 = false;
    bool bouncy = false;
    bool scoreX2 = false;
    bool extraLife = false;
  };

  bool flying = false;
  float modifier = 20;
  engine::Ref<engine::GameObject> activeMan;
  float throwAngle = 0;
  float throwRotation = 0;
  engine::Ref<engine::GameObject> jetpackNozzle;
  bool rocketOn = false;
  engine::Ref<engine::ParticleSystem> PE_RocketBoost;
  engine::Ref<engine::GameObject> magnet;
  engine::Ref<engine::GameObject> cam3;                  // scene: the follow camera
  engine::Ref<engine::GameObject> cam4;                  // scene: the close camera
  engine::Ref<engine::GameObject> sideParticles;
  engine::Ref<engine::ParticleSystem> rightParticle;
  engine::Ref<engine::ParticleSystem> leftParticle;
  engine::Ref<engine::GameObject> torso;
  engine::Ref<engine::GameObject> PE_SpeedLines;
  std::vector<engine::Ref<engine::GameObject>> chars;    // scene: the twelve bodies, carousel order
  ManPerks perks;
  engine::Ref<manCollisions> manCol;
  bool manCreated = false;
  float CarSpeed = 0;
  bool rocket1 = false;
  bool rocket2 = false;
  engine::Ref<engine::VirtualCamera> vc;

  static constexpr float kSteer = tuning::kHeroSteer;
  static constexpr float kJetpackSteer = tuning::kJetpackSteer;
  static constexpr size_t kFollowChild = 0;
  static constexpr size_t kTorsoChild = 1;
  static constexpr size_t kBodyParts = 6;

  void activateMe(float carSpeed);
  void startCountDown();
  void toggleJetPack();
  void secondBoost1();
  void secondBoost2();
  void resetMan();
  void startSpeedLines();
  void stopSpeedLines();
  void checkPerks();
  void stopFlying();
  void closeRockets();
  void NullCamera3Shake();
  // The hero object's sounds are its audio sources, in order.
  engine::AudioSource* sound(size_t i) const;

  void awake() override;
  void onEnable() override;
  void start() override;
  void fixedUpdate() override;

 private:
  engine::Rigidbody* torsoBody() const;
  void setBodyGravity(bool on);
  engine::Joystick& joystick();
  engine::Ref<engine::Joystick> joystick_;
};

}  // namespace game
