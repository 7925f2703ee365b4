/*
 * Keeps four lists of listeners, for throws and game overs in both modes, and passes each event to
 * the list it belongs to. Every subscription takes its token from one shared counter, so a single
 * unsubscribe() serves all four.
 */
#include "game/round/round_events.h"

#include <algorithm>
#include <memory>

namespace game {

namespace {
// A copy, so that a listener may subscribe or unsubscribe while it is told.
template <class Subs, class... Args>
void tell(const Subs& subs, const Args&... args) {
  // A listener removed during the round of calls is therefore still told this time, and one added
  // is first told at the next event.
  const Subs now = subs;
  for (auto& [token, fn] : now) fn(args...);
}

template <class Subs>
void drop(Subs& subs, int token) {
  std::erase_if(subs, [token](const auto& s) { return s.first == token; });
}
}  // namespace

RoundEvents& RoundEvents::install(engine::Runtime& rt) {
  // A repeated install returns the existing system, keeping its subscribers.
  if (auto* e = of(rt)) return *e;
  return rt.addSystem(std::make_unique<RoundEvents>());
}

int RoundEvents::subscribeThrowSummary(ThrowFn fn) {
  throwSubs_.emplace_back(nextToken_, std::move(fn));
  return nextToken_++;
}

int RoundEvents::subscribeGameOver(GameOverFn fn) {
  gameOverSubs_.emplace_back(nextToken_, std::move(fn));
  return nextToken_++;
}

int RoundEvents::subscribeBowlingThrow(BowlingThrowFn fn) {
  bowlingThrowSubs_.emplace_back(nextToken_, std::move(fn));
  return nextToken_++;
}

int RoundEvents::subscribeBowlingGameOver(BowlingGameOverFn fn) {
  bowlingGameOverSubs_.emplace_back(nextToken_, std::move(fn));
  return nextToken_++;
}

void RoundEvents::unsubscribe(int token) {
  // A token is in at most one list, so the other calls remove nothing; an unknown token is
  // harmless.
  drop(throwSubs_, token);
  drop(gameOverSubs_, token);
  drop(bowlingThrowSubs_, token);
  drop(bowlingGameOverSubs_, token);
}

void RoundEvents::throwSummed(const gamePlayManager& gm, const ThrowRecord& r) const { tell(throwSubs_, gm, r); }

void RoundEvents::gameOver(const gamePlayManager& gm, const GameOverRecord& r) const { tell(gameOverSubs_, gm, r); }

}  // namespace game

namespace game {

void RoundEvents::bowlingThrowSummed(const gamePlayManagerBowling& gm, const BowlingThrowRecord& r) const {
  tell(bowlingThrowSubs_, gm, r);
}

// Shares GameOverRecord with the other mode but not its list, so subscribeGameOver() listeners do
// not hear this.
void RoundEvents::bowlingGameOver(const gamePlayManagerBowling& gm, const GameOverRecord& r) const {
  tell(bowlingGameOverSubs_, gm, r);
}

}  // namespace game
