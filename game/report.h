#pragma once
// The --report of a run: per game the mode, car and hero, every throw's
// figures (in the bowling mode with its pins, the frame's count and, on a
// frame's second throw, the frame's score and bonus), the totals, the payout
// and the record, and the achievements and leaderboard posts the game
// reported. Collected from the game as it plays: the round controllers'
// summaries and game over, and the requests made to the game service.
#include <cstdint>
#include <filesystem>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/bowling/game_play_manager_bowling.h"
#include "game/round/game_play_manager.h"
#include "game/round/round_events.h"

namespace engine {
class Runtime;
}

namespace game {

// What the hero met in one flight, read when the throw is summed up (the body
// and its handler are still there then, and the round's pick-ups are laid
// out afresh only afterwards): coins taken (a coin the magnet pulled in
// counts too), whether a jetpack or a rocket fired, web catches, extra lives;
// and what a balance run compares the perks by: the gold the coins were
// worth, the speed and angle the hero was thrown with, and, watched every
// physics step, how long the aim lasted, how far, high and wide the hero
// went from where it was thrown, and how hard the stick steered the car on
// the track and the hero in the air (the change of sideways speed per
// second and unit of stick, from a least-squares fit over the steps the
// stick was off centre; collisions are left out).
struct ThrowMet {
  int coins = 0;
  bool jetpack = false;
  bool rocket = false;
  int webs = 0;
  int lives = 0;
  int coinGold = 0;
  float throwSpeed = 0, angle = 0;
  double aimTime = 0;
  float reach = 0, peak = 0, side = 0;
  double carSteer = 0, airSteer = 0;
};
ThrowMet metInFlight(const roundController& rc);

class FlightWatch;

class GameReport {
 public:
  struct Game {
    std::string mode = "wall";
    int car = 0, hero = 0;
    double startTime = 0, gameTime = 0;
    std::vector<ThrowRecord> throws;           // wall mode
    std::vector<BowlingThrowRecord> bowls;     // bowling mode
    std::vector<ThrowMet> met;  // one per throw
    size_t throwCount() const { return throws.size() + bowls.size(); }
    bool over = false;
    GameOverRecord result;
    size_t firstRequest = 0, endRequest = 0;
    bool closed = false;  // endGame has run: endRequest and gameTime hold
  };

  // Listens to the runtime's round events and scene loads; the runtime is
  // booted (game::bootGame) and outlives the report.
  GameReport(engine::Runtime& rt, uint64_t seed);
  ~GameReport();
  GameReport(const GameReport&) = delete;
  GameReport& operator=(const GameReport&) = delete;

  // A game starts with each load of the game scene.
  void beginGame();
  // Closes the game: its service requests end here.
  void endGame();
  const std::vector<Game>& games() const { return games_; }
  // What happened in the main menu, in order (purchases, refills, videos,
  // packs, starts of a game).
  const std::vector<nlohmann::ordered_json>& menu() const { return menu_; }
  nlohmann::ordered_json toJson() const;
  // Written atomically; false (and a logged error) if it cannot be.
  bool write(const std::filesystem::path& file) const;

 private:
  nlohmann::ordered_json gameJson(const Game& g) const;
  // The round events of each mode, heard in one place.
  void listen();
  void stopListening();
  void summed(const roundController& rc, const ThrowRecord* wall, const BowlingThrowRecord* bowl);
  void over(const GameOverRecord& r);
  engine::Runtime& rt_;
  uint64_t seed_;
  std::vector<Game> games_;
  std::vector<nlohmann::ordered_json> menu_;
  int menuSub_ = 0;
  int sceneSub_ = 0;
  std::vector<int> subs_;  // round event tokens
  FlightWatch* watch_ = nullptr;  // the runtime's: it outlives the report
  int tutorialsBefore_ = 0;  // tutorials started in this process before this run
};

}  // namespace game
