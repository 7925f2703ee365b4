#pragma once
// The game's line to the online game service: fire-and-forget reports of
// achievements and leaderboard scores, made by constant name (GPGSIds) and
// sent under the ids of the runtime's table to the runtime's game service.
// The results are ignored; a report made while signed out simply fails on
// the service.
//
// As a component (one in the menu and one in the game scene) it sets the
// client up when its scene starts: the default client configuration, this
// client as the app's social service, and a sign-in whose result nobody
// waits for. The local service is signed in by it, so that what the player
// earns is kept.
//
//   PlayGames::UnlockAchivement(runtime(), GPGSIds::achievement_spider_sense);
#include <cstdint>
#include <string_view>

#include "engine/scene/component.h"
#include "game/services/gpgs_ids.h"

namespace engine {
class Runtime;
class GameService;
}  // namespace engine

namespace game {

class PlayGames : public engine::Behaviour<PlayGames> {
 public:
  // Gives this runtime the ids its reports go out under; the game's boot
  // does it once. A runtime without them drops reports, with one warning.
  static void connect(engine::Runtime& rt, GameServiceIds ids);
  // The runtime's ids, or nullptr before connect.
  static const GameServiceIds* ids(engine::Runtime& rt);

  static void UnlockAchivement(engine::Runtime& rt, std::string_view achievement);
  static void IncrementAchivement(engine::Runtime& rt, std::string_view achievement, int step);
  static void addScore(engine::Runtime& rt, std::string_view board, int64_t score);
  static void ShowAchivements(engine::Runtime& rt);
  static void ShowLeaderBoardsUI(engine::Runtime& rt);

  void start() override;
};

}  // namespace game
