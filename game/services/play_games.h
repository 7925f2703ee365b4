#pragma once
// The game's line to the online game service: fire-and-forget reports of
// achievements and leaderboard scores, callable from anywhere. The results
// are ignored; a report made while signed out simply fails on the service.
#include <cstdint>
#include <string>

#include "engine/scene/component.h"

namespace engine {
class Runtime;
class GameService;
}  // namespace engine

namespace game {

class PlayGames : public engine::Behaviour<PlayGames> {
 public:
  // The runtime whose game service takes the reports; the game's bootstrap
  // sets it (and tests do). Without one, reports are dropped with a warning.
  static void setRuntime(engine::Runtime* rt);
  static engine::Runtime* serviceRuntime();

  static void UnlockAchivement(const std::string& id);
  static void IncrementAchivement(const std::string& id, int step);
  static void addScore(const std::string& boardID, int64_t score);
  static void ShowAchivements();
  static void ShowLeaderBoardsUI();

 private:
  static engine::GameService* service();
};

}  // namespace game
