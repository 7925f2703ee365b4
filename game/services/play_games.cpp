#include "game/services/play_games.h"

#include "engine/data/log.h"
#include "engine/platform/services.h"
#include "engine/runtime/runtime.h"

namespace game {

namespace {
engine::Runtime* gRuntime = nullptr;
bool gWarned = false;
// Reports are fire-and-forget: the outcome changes nothing in the game.
void ignore(bool) {}
}  // namespace

void PlayGames::setRuntime(engine::Runtime* rt) {
  gRuntime = rt;
  gWarned = false;
}

engine::Runtime* PlayGames::serviceRuntime() { return gRuntime; }

engine::GameService* PlayGames::service() {
  if (!gRuntime) {
    if (!gWarned) engine::Log::warning("no game service: reports are dropped");
    gWarned = true;
    return nullptr;
  }
  return &gRuntime->services().games();
}

void PlayGames::UnlockAchivement(const std::string& id) {
  if (auto* s = service()) s->reportProgress(id, 100.0, ignore);
}

void PlayGames::IncrementAchivement(const std::string& id, int step) {
  if (auto* s = service()) s->incrementAchievement(id, step, ignore);
}

void PlayGames::addScore(const std::string& boardID, int64_t score) {
  if (auto* s = service()) s->reportScore(boardID, score, ignore);
}

void PlayGames::ShowAchivements() {
  if (auto* s = service()) s->showAchievementsUI();
}

void PlayGames::ShowLeaderBoardsUI() {
  if (auto* s = service()) s->showLeaderboardUI();
}

}  // namespace game
