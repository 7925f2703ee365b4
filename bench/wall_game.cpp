// One whole wall game (five throws) on the real level, played headless by the
// autoplay bot: how much faster than real time it runs on one core, and how
// much of the cost is the physics step (with its contact events).
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/data/log.h"
#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"
#include "game/app_support.h"
#include "game_bench_common.h"

namespace {

using Clock = std::chrono::steady_clock;

// Brackets the physics step: the component's fixedUpdate comes last in the
// scene (its object is the last root), the system's fixedStep after the
// physics world's.
struct Stopwatch {
  Clock::time_point mark;
  double physics = 0;
};

struct BeforePhysics : engine::Behaviour<BeforePhysics> {
  Stopwatch* watch = nullptr;
  void fixedUpdate() override { watch->mark = Clock::now(); }
};

class AfterPhysics : public engine::System {
 public:
  explicit AfterPhysics(Stopwatch& w) : w_(w) {}
  void fixedStep(double) override {
    if (w_.mark != Clock::time_point{}) w_.physics += std::chrono::duration<double>(Clock::now() - w_.mark).count();
    w_.mark = {};
  }

 private:
  Stopwatch& w_;
};

void BM_WallGameWithBot(benchmark::State& state) {
  engine::Log::setQuiet(true);
  double game = 0, wall = 0, physics = 0;
  int64_t frames = 0;
  uint64_t seed = 1;
  for (auto _ : state) {
    const engine::RuntimeConfig cfg = bench::botGameConfig(seed++);
    engine::Runtime rt(cfg);
    bench::seatBot(rt, cfg.seed, game::prepareWallGame);
    Stopwatch watch;
    rt.addSystem(std::make_unique<AfterPhysics>(watch));
    rt.subscribeSceneLoaded([&](engine::Scene& s) {
      s.createObject("stopwatch").addComponent<BeforePhysics>().watch = &watch;
    });
    const auto t0 = Clock::now();
    const auto result = game::runGames(rt, 1, 900);
    wall += std::chrono::duration<double>(Clock::now() - t0).count();
    game += result.gameTime;
    physics += watch.physics;
    frames += rt.clock().frameCount();
    if (result.gamesFinished != 1) state.SkipWithError("the game did not finish");
  }
  state.counters["game_s_per_wall_s"] = game / wall;
  state.counters["physics_share"] = physics / wall;
  state.counters["game_s"] = benchmark::Counter(game, benchmark::Counter::kAvgIterations);
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WallGameWithBot)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
