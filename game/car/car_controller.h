#pragma once
// The player's car: shows the chosen model and takes its perk, turns the
// joystick into driving and steering, runs the slow area and throws the hero.
// It serves both modes and addresses the round controller of the current one.
#include <map>
#include <string>

#include "engine/media/media.h"
#include "engine/physics/physics.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui.h"
#include "game/core/tuning.h"

namespace game {

class gamePlayManager;
class gamePlayManagerBowling;
class roundController;
class ScreenEffect;

class carController : public engine::Behaviour<carController> {
 public:
  // At most one flag is set, chosen by the model's object name.
  struct CarPerks {
    bool slowAngleRise = false;
    bool easySteer = false;
    bool breakablesX2 = false;
    bool stableCar = false;
    bool autoBreak = false;
    bool fasterThrow = false;
    bool fasterCar = false;
  };

  float carRotation = 0;
  bool manLaunched = false;
  float timeFactor = 1;
  engine::Ref<engine::GameObject> selectedCar;
  bool canMove = true;
  engine::Ref<gamePlayManager> gameManager;                 // scene
  engine::Ref<gamePlayManagerBowling> gameManagerBowling;   // scene
  bool leftSlowArea = true;
  engine::Ref<engine::GameObject> man;
  bool launchedWithFinger = false;
  bool launchedWithExit = false;
  engine::Ref<engine::ParticleSystem> PE_carExhaust;
  engine::Ref<engine::ParticleSystem> PE_BreakCar;
  engine::Ref<engine::VirtualCamera> cam2;                  // scene
  engine::Ref<engine::ParticleSystem> PE_PanzerShot;
  engine::Ref<engine::Rigidbody> myRigbody;
  bool inSlowArea = false;
  engine::Ref<ScreenEffect> screenEffect;
  engine::Ref<engine::AudioSource> engineSound;
  CarPerks perks;
  std::string currentLevel;
  engine::Ref<engine::GameObject> PE_CarBrokenGlass;        // scene
  bool tutorial = false;                                    // scene

  // Model object names in carousel order, and what they give.
  static constexpr const char* kModelNames[8] = {"Ford_Mustang", "G_Class",     "Shelby_Cobra", "Panzer_III",
                                                 "Lotus_Seven",  "Golf_Cart",   "Anadol",       "Murat_124"};
  static constexpr float kDrive = tuning::kDrive;
  static constexpr float kFastDrive = tuning::kFastDrive;
  static constexpr float kSlowAreaFactor = tuning::kSlowAreaFactor;
  static constexpr size_t kBodyChild = 0;
  static constexpr size_t kExhaustChild = 5;

  engine::GameObject& GetCurrentCar();
  void checkPerks();
  void carMove(float h, float v = 0);
  void carSpeedUp();
  void addCarSpeed(float speed);
  void resetCarRotation();
  void HidePausePanel();
  void fingerReleased();
  void throwMan();
  void SlowTime();
  void ResumeTime();
  void cameraFocusOnCar();

  void awake() override;
  void fixedUpdate() override;
  void onTriggerEnter(const engine::Contact& c) override;
  void onTriggerExit(const engine::Contact& c) override;
  void onDisable() override;

 private:
  // The car meets a volume once, however many of its colliders (the Panzer's
  // second box) overlap it: how many of ours are inside each volume now.
  bool firstColliderIn(const engine::GameObject& volume);
  bool lastColliderOut(const engine::GameObject& volume);
  engine::Fresh<std::map<const engine::GameObject*, int>> inside_;
  bool wallMode() const { return currentLevel == "Basket"; }
  bool bowlingMode() const { return currentLevel == "Bowling"; }
  // The round controller of the current mode; none outside the two modes.
  roundController* round() const;
  void setCameraShake(float gain);
  engine::BoxCollider* secondBoxCollider() const;
  void breakOnTrack(engine::GameObject& breakable);
  engine::Joystick& joystick();
  engine::Ref<engine::Joystick> joystick_;
};

}  // namespace game
