#pragma once
// What the app needs from the game to start and run games of either mode
// from the command line (--scene game --level wall|bowling --car N --hero N
// --autoplay --games N --report FILE), and what the tests and benchmarks use
// to do the same.
//
//   engine::Runtime rt(cfg);
//   game::bootGame(rt);                          // registry, service ids, round events
//   rt.setSceneTable(game::gameSceneTable());
//   game::prepareWallGame(rt.prefs(), car, hero);  // or prepareBowlingGame
//   rt.input().addSource(game::makeAutoplayBot({.seed = seed}));
//   game::GameReport report(rt, seed);           // before the first load
//   auto result = game::runGames(rt, games);     // headless
//   report.write(file);
//
// A window run calls GameSequence::afterFrame() after every frame instead
// of runGames.
#include <memory>
#include <vector>

#include "engine/runtime/runtime.h"
#include "game/bot/autoplay_bot.h"
#include "game/report.h"
#include "game/round/round_controller.h"

namespace engine {
class Prefs;
}

namespace game {

// Registers the components, reads the game service ids from
// <assets>/config/game_services.json for this runtime's reports (a missing or
// bad file is an engine::ContentError naming it) and gives the runtime its
// round events. Once per runtime, before its first frame.
void bootGame(engine::Runtime& rt);

// Build index 0 "MainMenu", 1 "game", 2 "tutorial".
std::vector<engine::SceneEntry> gameSceneTable();

// What the menu writes before it starts a wall game with this car and hero:
// "level" 1, "car", "char". Out-of-range indices are the game's to refuse
// (it logs them and uses index 0).
void prepareWallGame(engine::Prefs& prefs, int car, int hero);
// The same for a bowling game: "level" 0.
void prepareBowlingGame(engine::Prefs& prefs, int car, int hero);

// The round controller of the mode the loaded game scene plays, or nullptr
// (no game scene, or its controller not switched on yet).
roundController* currentRoundController(engine::Runtime& rt);

// Plays games of the chosen mode one after another the way a player does:
// each ends when
// its game-over panel is up and its score has gone to the leaderboard; the
// next starts through the panel's play again, which costs a car. A run with
// an empty car stock gets one car added (logged) so that it can go on.
class GameSequence {
 public:
  // Who starts the next game: the sequence, through play again, or the
  // player (the menu's bot), who takes the panel's buttons and may go
  // through the menu; the sequence then only counts the games.
  enum class Next { PlayAgain, ByPlayer };
  GameSequence(engine::Runtime& rt, int games, Next next = Next::PlayAgain);
  // Loads the game scene for the first game.
  void begin();
  // After every frame: notices a finished game and starts the next.
  void afterFrame();
  bool done() const { return finished_ >= games_; }
  int gamesFinished() const { return finished_; }

  // Seconds the game-over panel stays before the next game.
  static constexpr double kLinger = 0.5;

 private:
  engine::Runtime& rt_;
  int games_;
  Next next_;
  int finished_ = 0;
  bool counted_ = false;  // this game scene's game over has been counted
  int loadsSeen_ = -1;
  double overSince_ = -1;
  engine::Ref<roundController> manager_;
};

struct GameRunResult {
  int gamesFinished = 0;
  bool timedOut = false;   // a game ran longer than the limit
  double gameTime = 0;     // seconds of game time in all
};

// Headless: begins the sequence and runs frames until `games` games are over.
GameRunResult runGames(engine::Runtime& rt, int games, double maxSecondsPerGame = 900);

}  // namespace game
