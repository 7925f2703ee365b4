/*
 * Prepares a runtime for the game and plays a set number of games in a row on it. Boot comes
 * first, then the scene table and the preferences that pick mode, car and hero, because begin()
 * loads the game scene by its build index. From then on each frame is followed by afterFrame(),
 * which finds the scene's round controller, waits for its game over and counts it. runGames is the
 * headless loop around these steps and adds a time limit per game.
 */
#include "game/app_support.h"

#include "engine/data/log.h"
#include "engine/data/prefs.h"
#include "engine/media/clips.h"
#include "engine/scene/scene.h"
#include "game/core/pref_keys.h"
#include "game/menu/level_select.h"
#include "game/menu/menu_events.h"
#include "game/register.h"
#include "game/bowling/game_play_manager_bowling.h"
#include "game/round/game_play_manager.h"
#include "game/round/round_events.h"
#include "game/services/gpgs_ids.h"
#include "game/services/play_games.h"
#include "game/tutorial/tutorial_manager.h"

namespace game {

void bootGame(engine::Runtime& rt) {
  registerGameComponents();
  PlayGames::connect(rt, GameServiceIds::fromFile(rt.config().assetDir / GameServiceIds::kFile));
  RoundEvents::install(rt);
  MenuEvents::install(rt);
  tutorialManager::installRunRecord(rt);
  if (!rt.config().soundDir.empty()) engine::addClipFolder(rt.config().soundDir);
}

std::vector<engine::SceneEntry> gameSceneTable() {
  return {{"MainMenu", "main_menu.json"}, {"game", "game.json"}, {"tutorial", "tutorial.json"}};
}

void prepareWallGame(engine::Prefs& prefs, int car, int hero) {
  GamePrefs p(prefs);
  p.setInt(PrefKeys::level, 1);
  p.setInt(PrefKeys::car, car);
  p.setInt(PrefKeys::char_, hero);
}

void prepareBowlingGame(engine::Prefs& prefs, int car, int hero) {
  GamePrefs p(prefs);
  p.setInt(PrefKeys::level, 0);
  p.setInt(PrefKeys::car, car);
  p.setInt(PrefKeys::char_, hero);
}

roundController* currentRoundController(engine::Runtime& rt) {
  if (!rt.hasScene()) return nullptr;
  auto& sc = rt.scene();
  // The mode is taken from levelSelect::currentLevel, not from the stored "level"; the bowling
  // controller is then found by object name, the wall one by tag.
  if (levelSelect::currentLevel == levelSelect::kBowlingLevel) {
    auto* obj = sc.tryFind("GamePlayManagerBowling");
    return obj ? obj->getComponent<gamePlayManagerBowling>() : nullptr;
  }
  auto* obj = sc.tryFindWithTag("GameManager");
  return obj ? obj->getComponent<gamePlayManager>() : nullptr;
}

GameSequence::GameSequence(engine::Runtime& rt, int games, Next next) : rt_(rt), games_(games), next_(next) {}

void GameSequence::begin() {
  rt_.loadSceneNow(1);
  loadsSeen_ = rt_.sceneLoads();
}

void GameSequence::afterFrame() {
  if (done() || !rt_.hasScene()) return;
  // A new load or an empty manager_ resets the state kept per scene, so the lookup repeats each
  // frame until a controller turns up.
  if (rt_.sceneLoads() != loadsSeen_ || !manager_) {
    loadsSeen_ = rt_.sceneLoads();
    overSince_ = -1;
    counted_ = false;
    manager_ = currentRoundController(rt_);
  }
  roundController* gm = manager_.get();
  if (counted_ || !gm || !gm->gameOver || gm->isInvoking("loadScoreToLeaderBoard")) return;
  const double now = rt_.clock().time();
  if (overSince_ < 0) overSince_ = now;
  // With kLinger at 0.5, a game over first seen at 12.0 s is counted on the first frame at or
  // after 12.5 s.
  if (now - overSince_ < kLinger) return;
  overSince_ = -1;
  ++finished_;
  counted_ = true;
  if (done() || next_ == Next::ByPlayer) return;
  GamePrefs prefs(rt_.prefs(), PrefReader::LevelSelect);
  if (prefs.getNumber(PrefKeys::DashP) <= 0) {
    engine::Log::info("autoplay: no car left for the next game; one car added");
    prefs.setNumber(PrefKeys::DashP, 1);
  }
  rt_.scene().find("LevelSelect").component<levelSelect>().ReplayCurrentLevel();
}

GameRunResult runGames(engine::Runtime& rt, int games, double maxSecondsPerGame) {
  GameRunResult r;
  GameSequence seq(rt, games);
  const double start = rt.clock().time();
  seq.begin();
  double gameStart = rt.clock().time();
  int finished = 0;
  while (!seq.done() && !rt.quitRequested()) {
    rt.frame();
    seq.afterFrame();
    // The limit starts afresh at each counted game, so a long run of short games does not time
    // out. A quit request ends the loop with timedOut still false.
    if (seq.gamesFinished() != finished) {
      finished = seq.gamesFinished();
      gameStart = rt.clock().time();
    }
    if (rt.clock().time() - gameStart > maxSecondsPerGame) {
      engine::Log::warning("a game ran past " + std::to_string(maxSecondsPerGame) + " s of game time; stopped");
      r.timedOut = true;
      break;
    }
  }
  r.gamesFinished = seq.gamesFinished();
  r.gameTime = rt.clock().time() - start;
  return r;
}

}  // namespace game
