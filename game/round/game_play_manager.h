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
#include "game/round/round_events.h"

namespace game {

class carController;
class manController;

class gamePlayManager : public engine::Behaviour<gamePlayManager> {
 public:
  int state = 0;
  engine::Ref<engine::GameObject> pnlGameOver;
  engine::Ref<engine::Text> txtFinal;
  float throwAngle = 0;
  float manFlyTime = 0;
  int goldCoinsCollected = 0;
  bool canPlay = false;
  int brokenObjCount = 0;
  float score = 0;
  int attempt = 5;
  engine::Ref<carController> carCont;
  engine::Ref<manController> manCont;
  std::vector<engine::Ref<engine::GameObject>> goldCoins;
  engine::Ref<engine::GameObject> PU_Jetpack1, PU_Jetpack2;
  engine::Ref<engine::GameObject> PU_Rocket1, PU_Rocket2;
  engine::Ref<engine::GameObject> PU_Life1, PU_Life2;
  engine::Ref<engine::GameObject> PU_Mine1, PU_Mine2;
  engine::Ref<engine::GameObject> PU_Obstacle;
  int scoreCount = 0;
  int totalGoldCoins = 0;
  int totalScore = 0;
  std::vector<engine::Ref<engine::GameObject>> carBreakables, manBreakables;
  engine::Ref<engine::Text> txtScore;
  engine::Ref<engine::Text> txtCar;
  engine::Ref<engine::Text> txtSummary;
  engine::Ref<engine::Text> txtAngleText;
  engine::Ref<engine::Text> txtNotif;
  engine::Ref<engine::GameObject> pnlSummary;
  engine::Ref<engine::Text> txtRemaninCars;
  engine::Ref<engine::Text> txtPlayerGold;
  engine::Ref<engine::GameObject> imgCarAmount, imgGoldAmount;  // scene
  engine::Ref<engine::GameObject> txtStartText;
  engine::Ref<engine::GameObject> angleMove;
  engine::Ref<engine::GameObject> angleBase;
  engine::Ref<engine::GameObject> gameCanvas;
  engine::Ref<engine::GameObject> pnlPause;
  engine::Ref<engine::Joystick> analogJoystick;                 // scene
  engine::Ref<engine::GameObject> joystickCanvas;               // scene; carries a Canvas
  bool paused = false;
  bool gameOver = false;
  bool angleRising = false;
  engine::Ref<engine::GameObject> colliders;
  engine::Ref<engine::VirtualCamera> cam0, cam1;                // scene
  engine::Ref<engine::GameObject> CandleWall;                   // scene
  glm::vec3 carResetPosition = tuning::vec(tuning::kCarStart);
  std::string personalRecord = "9999999";
  std::vector<engine::Ref<engine::GameObject>> summaryItems;
  engine::Ref<engine::GameObject> btnPause;                     // scene
  int carCountDown = 20;
  engine::Ref<engine::Text> txtGolds;                           // scene
  int fallenGuys = 0;
  engine::Ref<engine::GameObject> backupShelf;                  // scene
  bool newShelfOpened = false;

  // --- called by the car, the hero and the interface ---
  void addScore(int a);
  void addLife();
  void showNotif(const std::string& notif, float duration);
  void hideNotif();
  void stopAllGoldCoins();
  void resetCar();
  void gamePlayPause();
  void gamePlayResume();
  void resetGame();
  void ControllerStaticJostick();
  void ControllerDynamicJostick();

  // --- level population (round/level_population.cpp) ---
  void createPowerups();
  void resetAllBreakables();
  void createBreakables();
  void createWaspPath();
  void OpenNewShelf();

  // --- summary (round/summary.cpp) ---
  void showSummary();
  void hideSummary();
  void loadScoreToLeaderBoard();

  // --- the round's own steps ---
  void reduceAttempt();
  // The game-over figures, once the last throw's summary has totalled it.
  void showGameOver();
  void resetRound();
  void resetAngle();
  void RollingText();
  void carCountDownTick();
  void disableCanvas();

  // The round score of a throw from the flight's figures (0 without a basket).
  static float roundScoreOf(float basketScore, int baskets, float flyTime, int gold, int broken, bool flytimeX10,
                            bool scoreX2);

  // The game's ordinary start tap region: a tap in the top strip of this
  // fraction of the screen is ignored.
  static constexpr float kTopStrip = 0.05f;
  static constexpr float kMaxThrowAngle = tuning::kMaxThrowAngle;

  void awake() override;
  void onEnable() override;
  void update() override;

 private:
  bool touchedThisFrame() const;
  void showAngleIndicator(bool on);
  void showAngleText();
  engine::Fresh<bool> setUp_;
  // The authored scale of each mine's thread, taken at the first layout.
  engine::Fresh<std::vector<glm::vec3>> mineThreadScale_;
};

}  // namespace game
