#pragma once
// What the round controller tells reports, tests and balance runs: every
// throw's summary and the game over. The subscribers are the runtime's (a
// system added at boot), so they outlive the scenes of the games they hear
// about, and any number may listen at once.
//
//   auto& events = *RoundEvents::of(rt);
//   int token = events.subscribeThrowSummary([](const gamePlayManager&, const ThrowRecord& t) { ... });
//   events.unsubscribe(token);
#include <functional>
#include <utility>
#include <vector>

#include "engine/runtime/runtime.h"

namespace game {

class gamePlayManager;
class gamePlayManagerBowling;

// What one throw's summary added up.
struct ThrowRecord {
  float flyTime = 0;
  int gold = 0;
  int multiplier = 0;
  int broken = 0;
  int roundScore = 0;
  int totalScore = 0;
  int goldTotal = 0;
};

// What the game-over panel showed.
struct GameOverRecord {
  int totalScore = 0;
  int payout = 0;
  int record = 0;
  int gold = 0;  // "DashM" after the payout
};

// What one bowling throw added up.
struct BowlingThrowRecord {
  int pins = 0;          // knocked down by this throw
  int framePins = 0;     // the frame's count so far
  bool secondThrow = false;
  float flyTime = 0;
  int gold = 0;          // the frame's gold so far
  int multiplier = 0;
  int broken = 0;
  int frameScore = 0;    // second throw only: the frame's score without the bonus
  int bonus = 0;         // second throw only
  int totalScore = 0;
  int goldTotal = 0;
};

class RoundEvents : public engine::System {
 public:
  using ThrowFn = std::function<void(const gamePlayManager&, const ThrowRecord&)>;
  using GameOverFn = std::function<void(const gamePlayManager&, const GameOverRecord&)>;
  using BowlingThrowFn = std::function<void(const gamePlayManagerBowling&, const BowlingThrowRecord&)>;
  using BowlingGameOverFn = std::function<void(const gamePlayManagerBowling&, const GameOverRecord&)>;

  // Adds the runtime's round events; the game's boot does it, before any frame.
  static RoundEvents& install(engine::Runtime& rt);
  // The runtime's round events, or nullptr before install.
  static RoundEvents* of(engine::Runtime& rt) { return rt.system<RoundEvents>(); }

  // Listeners are called in subscription order; the token unsubscribes.
  int subscribeThrowSummary(ThrowFn fn);
  int subscribeGameOver(GameOverFn fn);
  // The bowling controller's throws (every throw, not only a frame's second)
  // and its game over.
  int subscribeBowlingThrow(BowlingThrowFn fn);
  int subscribeBowlingGameOver(BowlingGameOverFn fn);
  void unsubscribe(int token);

  void throwSummed(const gamePlayManager& gm, const ThrowRecord& r) const;
  void gameOver(const gamePlayManager& gm, const GameOverRecord& r) const;
  void bowlingThrowSummed(const gamePlayManagerBowling& gm, const BowlingThrowRecord& r) const;
  void bowlingGameOver(const gamePlayManagerBowling& gm, const GameOverRecord& r) const;

 private:
  std::vector<std::pair<int, ThrowFn>> throwSubs_;
  std::vector<std::pair<int, GameOverFn>> gameOverSubs_;
  std::vector<std::pair<int, BowlingThrowFn>> bowlingThrowSubs_;
  std::vector<std::pair<int, BowlingGameOverFn>> bowlingGameOverSubs_;
  int nextToken_ = 1;
};

}  // namespace game
