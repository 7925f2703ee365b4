// What a frame costs while the game service's achievements or leaderboards
// screen is up: the screen reads every entry's figures from the service's
// SQLite database and draws its rows through the overlay, every frame. The
// shipped catalogue (35 achievements, 2 boards), on a database file.
#include <benchmark/benchmark.h>

#include "engine/platform/services.h"
#include "engine/runtime/runtime.h"
#include "game/services/play_games.h"
#include "tests/support/temp_dir.h"

namespace {

struct Screen {
  testsupport::TempDir dir;
  std::unique_ptr<engine::Runtime> rt;
  explicit Screen(bool boards) {
    engine::RuntimeConfig cfg;
    cfg.dataDir = dir.path();
    rt = std::make_unique<engine::Runtime>(cfg);
    rt->newEmptyScene();
    game::PlayGames::connect(*rt, game::GameServiceIds::fromFile(std::filesystem::path(TOYLAUNCH_ASSET_DIR) /
                                                                 game::GameServiceIds::kFile));
    engine::GameService& g = rt->services().games();
    g.authenticate(nullptr);
    rt->runFor(0.5);
    // A player some games in: a few unlocked, the counters under way, a hundred scores per board.
    for (auto name : {game::GPGSIds::achievement_striker, game::GPGSIds::achievement_wall_crusher})
      game::PlayGames::UnlockAchivement(*rt, name);
    for (auto name : {game::GPGSIds::achievement_old_wall, game::GPGSIds::achievement_coin_collector})
      game::PlayGames::IncrementAchivement(*rt, name, 7);
    for (int i = 0; i < 100; ++i) {
      game::PlayGames::addScore(*rt, game::GPGSIds::leaderboard_hit_the_wall, 1000 + i * 37 % 5000);
      game::PlayGames::addScore(*rt, game::GPGSIds::leaderboard_roll_the_doll, 500 + i * 53 % 3000);
    }
    rt->runFor(0.5);
    if (boards)
      g.showLeaderboardUI();
    else
      g.showAchievementsUI();
  }
};

void BM_ServiceScreenFrame(benchmark::State& state) {
  Screen s(state.range(0) == 1);
  for (auto _ : state) s.rt->frame();
  state.SetLabel(state.range(0) == 1 ? "leaderboards, 2 x 100 scores" : "achievements, 35 entries");
}
BENCHMARK(BM_ServiceScreenFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_EmptyFrame(benchmark::State& state) {
  Screen s(false);
  s.rt->services().games().closeScreen();
  for (auto _ : state) s.rt->frame();
  state.SetLabel("the same runtime, no screen up");
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
