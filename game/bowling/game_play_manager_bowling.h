#pragma once
// The bowling-mode round controller: the same road as the wall mode (start
// tap, drive, aim, throw), but the hero rolls down a lane into ten pins.
// Throws come in pairs, the frames: the pins of both throws count together,
// ten earn a bonus and a second full rack a bigger one, and only the second
// throw of a frame shows the summary.
#include <array>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/media/media.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/round/round_controller.h"

namespace game {

class gamePlayManagerBowling : public engine::Behaviour<gamePlayManagerBowling, roundController> {
 public:
  gamePlayManagerBowling() { attempt = kAttempts; }

  engine::Ref<engine::VirtualCamera> cam2, cam3, cam4;       // scene
  std::vector<engine::Ref<engine::GameObject>> pins;
  std::array<glm::vec3, 10> pinOriginalPosition{};
  int PinsScored = 0;
  engine::Ref<engine::GameObject> BowlingPins;              // scene
  engine::Ref<engine::GameObject> train;                    // scene
  // The pause panel's card whose buttons call this controller; the panel
  // holds one per mode, and set-up shows this one alone.
  engine::Ref<engine::GameObject> pauseCard;                // scene
  bool bowlingShot = false;

  static constexpr int kAttempts = 4;
  static constexpr size_t kMaxPins = 10;
  // A pin leaning further than this about x or z is down.
  static constexpr float kDownLean = 15.0f;
  static constexpr int kFrameBonus = 10000;
  static constexpr int kDoubleRackBonus = 50000;

  void resetCar() override;
  void hidePausePanel();
  void loadMainMenu();
  void getPinsOriginalPositions();
  void checkPins();
  void OrderPins();
  void showPins();
  void hidePowerUps();
  void resetCameras();
  void showSummary();
  void reduceAttempt();
  void createPowerups() override;
  void resetAllBreakables();
  void createBreakables() {}
  void loadScoreToLeaderBoard() override;

  // Whether a pin with these Euler angles (as the engine reads them back:
  // x in [-90, 90], y and z in [0, 360)) leans far enough to be down.
  static bool isDown(const glm::vec3& euler);
  // The frame's score without the bonus, and the bonus, from its figures.
  static float frameScoreOf(int pins, float flyTime, int gold, int broken, bool flytimeX10);
  static int bonusOf(int pins);

  void awake() override;
  void onEnable() override;

 protected:
  void layBreakables() override { resetAllBreakables(); }
  bool targetAchievements() const override { return false; }
  bool acceptsStartTap() const override { return !paused; }
  void beforeThrow() override;
  void onSummaryTouch() override;
  void onNextAttemptShown() override { resetRound(); }
  void onNewRecord() override;
  void reportGameOver(const GameOverRecord& r) override {
    if (auto* events = RoundEvents::of(runtime())) events->bowlingGameOver(*this, r);
  }

 private:
  int throwPins_ = 0;  // the pins of the throw being checked
  void tell(const BowlingThrowRecord& r) const {
    if (auto* events = RoundEvents::of(runtime())) events->bowlingThrowSummed(*this, r);
  }
  engine::Fresh<bool> setUp_;
};

}  // namespace game
