#pragma once
// What the round controllers of both modes share: the road of an attempt
// (start tap, drive countdown, rising launch angle, throw), the notification
// line, pause, the joystick modes, the summary's rows and the game-over
// payout. Each mode's controller derives from it and tells only what differs:
// how it sets the level up, how a flight ends and how it is scored. The car
// and the hero address the controller of the current mode through this
// type, so every call they make means the same in both modes.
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

class roundController : public engine::Component {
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
  glm::vec3 carResetPosition = tuning::vec(tuning::kCarStart);
  std::string personalRecord = "9999999";
  std::vector<engine::Ref<engine::GameObject>> summaryItems;
  engine::Ref<engine::GameObject> btnPause;                     // scene
  int carCountDown = 20;
  engine::Ref<engine::Text> txtGolds;                           // scene

  // --- called by the car, the hero and the interface, the same in both modes ---
  void addScore(int a);
  void addLife();
  void showNotif(const std::string& notif, float duration);
  void hideNotif();
  void stopAllGoldCoins();
  void gamePlayPause();
  void gamePlayResume();
  void resetGame();
  void ControllerStaticJostick();
  void ControllerDynamicJostick();
  // The flight has ended: each mode totals it its own way.
  virtual void resetCar() = 0;

  // --- the road of an attempt ---
  void resetRound();
  void resetAngle();
  void RollingText();
  void carCountDownTick();
  void disableCanvas();
  void hideSummary();
  void createWaspPath();
  virtual void createPowerups() = 0;
  virtual void loadScoreToLeaderBoard() = 0;
  // The game-over figures: gold paid into "DashM", the record, the panel's
  // text, the leaderboard 3 s later and the gold achievements.
  void showGameOver();

  // The game's ordinary start tap region: a tap in the top strip of this
  // fraction of the screen is ignored.
  static constexpr float kTopStrip = 0.05f;
  static constexpr float kMaxThrowAngle = tuning::kMaxThrowAngle;

  void update() override;

 protected:
  // One row of the summary panel: its text and how it grows in.
  struct SummaryRow {
    std::string text;
    double scaleTime, scaleDelay, punchTime;
  };

  // --- set-up steps both modes take, in the order they take them ---
  // Rails, joystick, canvas, start text and angle indicator; the car and the
  // hero; the game-over panel and the attempt counter.
  void setUpRoad();
  // The pick-ups by tag; the spiders are the mode's business.
  void collectPickups();
  // The summary panel, its five rows and the notification line.
  void setUpSummary();
  // The pause panel and the game-over counters.
  void setUpPauseAndCounters();

  void showSummaryRows(const SummaryRow (&rows)[5]);
  // One point of the level's layout, its whole coordinates drawn in x, y, z
  // order (each from a included to b left out, whichever way round): the
  // order of the draws in one call's arguments is the compiler's to choose,
  // and the same seed must lay out the same level whichever compiler built
  // the game.
  static glm::vec3 drawPoint(int xa, int xb, int ya, int yb, int za, int zb);
  // A spider placed for the round drops on its thread, which grows by a
  // drop drawn from [dropFrom, dropTo) over threadTime, and spins its web.
  void dropMine(engine::GameObject& mine, size_t slot, int dropFrom, int dropTo, double threadTime);

  // --- where the modes differ ---
  // What the next round lays out besides the pick-ups.
  virtual void layBreakables() = 0;
  // The multiplier achievements of the wall; bowling unlocks none.
  virtual bool targetAchievements() const { return true; }
  virtual bool acceptsStartTap() const { return true; }
  // The finger lifted or the slow area left in state 2, just before the car throws.
  virtual void beforeThrow() {}
  // A touch that ends the summary, before anything else happens.
  virtual void onSummaryTouch() {}
  // The summary dismissed with attempts left: between the start text and the joystick.
  virtual void onNextAttemptShown() {}
  virtual void onNewRecord() {}
  virtual void reportGameOver(const GameOverRecord&) {}

 private:
  // The authored scale of each mine's thread, taken at its first drop.
  engine::Fresh<std::vector<glm::vec3>> mineThreadScale_;
  bool touchedThisFrame() const;
  void showAngleIndicator(bool on);
  void showAngleText();
};

}  // namespace game
