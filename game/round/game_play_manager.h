#pragma once
// The wall-mode round controller: the start tap, the drive countdown, the
// rising launch angle, attempts, the basket score with its multiplier, the
// summary of every throw and the game-over figures. It moves nothing itself:
// the car drives and throws, the hero flies and reports back through the
// public operations below.
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/media/media.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui.h"
#include "game/core/tuning.h"
#include "game/round/round_controller.h"
#include "game/round/round_events.h"

namespace game {

class gamePlayManager : public engine::Behaviour<gamePlayManager, roundController> {
 public:
  std::vector<engine::Ref<engine::GameObject>> carBreakables, manBreakables;
  engine::Ref<engine::GameObject> CandleWall;                   // scene
  int fallenGuys = 0;
  engine::Ref<engine::GameObject> backupShelf;                  // scene
  bool newShelfOpened = false;

  void resetCar() override;

  // --- level population (round/level_population.cpp) ---
  void createPowerups() override;
  void resetAllBreakables();
  void createBreakables();
  void OpenNewShelf();

  // --- summary (round/summary.cpp) ---
  void showSummary();
  void loadScoreToLeaderBoard() override;

  void reduceAttempt();

  // The round score of a throw from the flight's figures (0 without a basket).
  static float roundScoreOf(float basketScore, int baskets, float flyTime, int gold, int broken, bool flytimeX10,
                            bool scoreX2);


  void awake() override;
  void onEnable() override;

 protected:
  void layBreakables() override { createBreakables(); }
  void reportGameOver(const GameOverRecord& r) override {
    if (auto* events = RoundEvents::of(runtime())) events->gameOver(*this, r);
  }

 private:
  engine::Fresh<bool> setUp_;
};

}  // namespace game
