// The balance run's game rate: a fixed mix of whole games of both modes
// (every hero once per mode, the cars in turn), played as --balance's workers
// play them, one fresh runtime per game.
//
//   BM_BalanceMixPerCore        the mix in this process: game seconds per
//                               second of one core (game_s_per_wall_s) and
//                               games per second
//   BM_BalanceMixWorkers/J      the mix played by J forked processes at once,
//                               each its own share: the speed-up over one
//                               worker is games_per_s(J) / games_per_s(1)
//
// Run on quiet cores: taskset -c 11 for the first, taskset -c 11,12 for the
// workers (J beyond the cores given measures nothing but the scheduler).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include "engine/data/log.h"
#include "game/balance/balance.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<game::balance::Job> mix() {
  std::vector<game::balance::Job> jobs;
  for (const char* mode : {"wall", "bowling"})
    for (int hero = 0; hero < game::balance::kHeroes; ++hero)
      jobs.push_back({mode, hero % game::balance::kCars, hero, static_cast<uint64_t>(1 + hero)});
  return jobs;
}

double play(const std::vector<game::balance::Job>& jobs, size_t from, size_t step) {
  double gameTime = 0;
  for (size_t i = from; i < jobs.size(); i += step)
    gameTime += game::balance::playGame(jobs[i], TOYLAUNCH_ASSET_DIR).value("gameTime", 0.0);
  return gameTime;
}

void BM_BalanceMixPerCore(benchmark::State& state) {
  engine::Log::setQuiet(true);
  const auto jobs = mix();
  double game = 0, wall = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    game += play(jobs, 0, 1);
    wall += std::chrono::duration<double>(Clock::now() - t0).count();
  }
  state.counters["game_s_per_wall_s"] = game / wall;
  state.counters["games_per_s"] = static_cast<double>(jobs.size() * state.iterations()) / wall;
}
BENCHMARK(BM_BalanceMixPerCore)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_BalanceMixWorkers(benchmark::State& state) {
  engine::Log::setQuiet(true);
  const auto jobs = mix();
  const int workers = static_cast<int>(state.range(0));
  // Each worker plays the whole mix, so that J workers do J times the work.
  double wall = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    std::vector<pid_t> pids;
    for (int w = 0; w < workers; ++w) {
      const pid_t pid = fork();
      if (pid == 0) {
        play(jobs, 0, 1);
        _exit(0);
      }
      pids.push_back(pid);
    }
    bool ok = true;
    for (pid_t pid : pids) {
      int status = 0;
      waitpid(pid, &status, 0);
      ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    wall += std::chrono::duration<double>(Clock::now() - t0).count();
    if (!ok) state.SkipWithError("a worker failed");
  }
  state.counters["games_per_s"] = static_cast<double>(jobs.size() * workers * state.iterations()) / wall;
}
BENCHMARK(BM_BalanceMixWorkers)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
