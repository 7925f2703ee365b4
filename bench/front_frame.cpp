// Frame time of the window front end at the default 540 x 960 and at the
// phone's full 1080 x 1920: the game scene played by the autoplay bot (the
// figure that matters), and the toy-room fixture (300 meshes, 40 interface
// elements, shadows on). Needs a
// display (Xvfb will do); under Mesa's llvmpipe set LP_NUM_THREADS to the
// cores to measure with, and pin the process to as many (taskset).
//
// Each iteration is one whole frame: window events, the runtime's frame
// (game, physics), drawing it and showing the one before, as the game's own
// loop does. No more than one frame is ever queued behind the rasteriser,
// so the time per iteration over many of them is the time per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/data/log.h"
#include "engine/front/front.h"
#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "game/app_support.h"
#include "game/bot/autoplay_bot.h"
#include "tests/support/temp_dir.h"

namespace {

enum class Scene { Game, ToyRoom };

void frames(benchmark::State& state, Scene which, bool visible, float scale, int quality = engine::kQualityHigh,
            int width = 540, int height = 960) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display");
    return;
  }
  engine::Log::setQuiet(true);
  engine::RuntimeConfig rc;
  rc.assetDir = TOYLAUNCH_ASSET_DIR;
  // A fresh store each run: a first game, as the app's --bench-frames plays it.
  const testsupport::TempDir dir;
  rc.dataDir = dir.path();
  rc.seed = 7;
  engine::Runtime rt(rc);
  // As the menu sets it from the stored "Quality" before the game.
  rt.setQualityLevel(quality);
  std::unique_ptr<game::GameSequence> games;
  if (which == Scene::Game) {
    game::bootGame(rt);
    rt.setSceneTable(game::gameSceneTable());
    // The wall game, as the menu would have chosen it: the stored level of
    // a fresh store opens a mode with no controller.
    game::prepareWallGame(rt.prefs(), 0, 0);
    game::BotStyle style;
    style.seed = rc.seed;
    rt.input().addSource(game::makeAutoplayBot(style));
    games = std::make_unique<game::GameSequence>(rt, 1000);
    games->begin();
  } else {
    rt.loadSceneFile(std::string(TOYLAUNCH_FIXTURE_DIR) + "/render/toy_room.json");
  }
  engine::FrontConfig fc;
  fc.width = width;
  fc.height = height;
  fc.hidden = !visible;
  fc.vsync = false;
  fc.audio = false;
  // 0: the scale follows the frame time, as the game's window does.
  fc.renderScale = scale > 0 ? scale : 1;
  fc.followFrameTime = scale <= 0;
  engine::Front front(rt, fc);
  auto step = [&] {
    front.pumpEvents();
    rt.frame();
    if (games) games->afterFrame();
    front.render();
  };
  for (int i = 0; i < 60; ++i) step();  // caches, the first throws
  auto processCpu = [] {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
  };
  std::vector<double> ms;
  const double cpu0 = processCpu();
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    step();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
  state.counters["median_fps"] = ms.empty() ? 0 : 1000.0 / ms[ms.size() / 2];
  // How even they are: a frame over a 60 Hz refresh shows as a stutter.
  state.counters["p95_ms"] = ms.empty() ? 0 : ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
  state.counters["late_share"] =
      ms.empty() ? 0 : static_cast<double>(std::count_if(ms.begin(), ms.end(), [](double t) { return t > 1000.0 / 60; })) / ms.size();
  // On a loaded machine wall time says little; the process's CPU time (main
  // thread and the rasteriser's) over the cores used is what a quiet one
  // would give.
  state.counters["process_cpu_ms"] = (processCpu() - cpu0) * 1000 / std::max<int64_t>(1, state.iterations());
  state.counters["scale"] = front.stats().renderScale;
}

}  // namespace

BENCHMARK_CAPTURE(frames, game_window, Scene::Game, true, 1.0f)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);
BENCHMARK_CAPTURE(frames, game_offscreen, Scene::Game, false, 1.0f)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);
// The 3D view at three quarters a side under a full-size interface.
BENCHMARK_CAPTURE(frames, game_window_scaled, Scene::Game, true, 0.75f)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);
// The game's Low quality as the game's window draws it: no shadow map, the 3D
// view at the renderer's fixed lower scale.
BENCHMARK_CAPTURE(frames, game_window_low, Scene::Game, true, 0.0f, engine::kQualityLow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);
// ... and following the frame time: full size while the frames keep up.
BENCHMARK_CAPTURE(frames, game_window_following, Scene::Game, true, 0.0f)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);
// The phone's full size, at High and Low, as the game's window draws them.
BENCHMARK_CAPTURE(frames, game_window_following_1080, Scene::Game, true, 0.0f, engine::kQualityHigh, 1080, 1920)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);
BENCHMARK_CAPTURE(frames, game_window_low_1080, Scene::Game, true, 0.0f, engine::kQualityLow, 1080, 1920)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);
BENCHMARK_CAPTURE(frames, toy_room_window, Scene::ToyRoom, true, 1.0f)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

BENCHMARK_MAIN();
