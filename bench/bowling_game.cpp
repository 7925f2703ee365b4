// One whole bowling game (four throws, two frames) on the real lane, played
// headless by the autoplay bot: how much faster than real time it runs on one
// core. Standing pins fall asleep, so the game as played is the cheap case;
// the second run keeps all ten pins awake every physics step (a rack that is
// always rocking), the case the figure must hold for. Run it on one quiet
// core: taskset -c N build/.../bench_bowling_game
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "engine/data/log.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"
#include "game/app_support.h"
#include "game_bench_common.h"

namespace {

using Clock = std::chrono::steady_clock;

// Wakes the pins before each physics step (its object is the scene's last
// root, so it runs after the game's own components), and counts the awake.
// A knocked pin is switched off until the rack is set up again: only the
// pins in play are woken.
struct PinWaker : engine::Behaviour<PinWaker> {
  bool wake = false;
  double awakeSteps = 0;
  int64_t steps = 0;
  std::vector<engine::Ref<engine::Rigidbody>> pins;
  void start() override {
    for (auto* pin : scene().findGameObjectsWithTag("Pin"))
      if (auto* rb = pin->getComponent<engine::Rigidbody>()) pins.push_back(rb);
  }
  void fixedUpdate() override {
    ++steps;
    for (auto& rb : pins) {
      if (!rb || !rb->gameObject().activeInHierarchy()) continue;
      if (wake) rb->wakeUp();
      if (!rb->isSleeping()) awakeSteps += 1;
    }
  }
};

void BM_BowlingGameWithBot(benchmark::State& state) {
  engine::Log::setQuiet(true);
  const bool wake = state.range(0) != 0;
  double game = 0, wall = 0, awake = 0;
  int64_t frames = 0, steps = 0;
  uint64_t seed = 1;
  for (auto _ : state) {
    const engine::RuntimeConfig cfg = bench::botGameConfig(seed++);
    engine::Runtime rt(cfg);
    bench::seatBot(rt, cfg.seed, game::prepareBowlingGame);
    PinWaker* waker = nullptr;
    rt.subscribeSceneLoaded([&](engine::Scene& s) {
      waker = &s.createObject("pinWaker").addComponent<PinWaker>();
      waker->wake = wake;
    });
    const auto t0 = Clock::now();
    const auto result = game::runGames(rt, 1, 900);
    wall += std::chrono::duration<double>(Clock::now() - t0).count();
    game += result.gameTime;
    frames += rt.clock().frameCount();
    if (waker) {
      awake += waker->awakeSteps;
      steps += waker->steps;
    }
    if (result.gamesFinished != 1) state.SkipWithError("the game did not finish");
  }
  state.counters["game_s_per_wall_s"] = game / wall;
  state.counters["awake_pins"] = steps ? awake / static_cast<double>(steps) : 0.0;  // per physics step
  state.counters["game_s"] = benchmark::Counter(game, benchmark::Counter::kAvgIterations);
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BowlingGameWithBot)->ArgName("pins_kept_awake")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
