// Frame time of the window front end on the toy-room fixture (about the size
// of the game scene: 300 meshes, 40 interface elements, shadows on) at the
// default 540 x 960. Needs a display (Xvfb will do); under Mesa's llvmpipe
// set LP_NUM_THREADS to the cores to measure with.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>

#include "engine/data/log.h"
#include "engine/front/front.h"
#include "engine/scene/runtime.h"

namespace {

void frame(benchmark::State& state, bool visible, int msaa) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display");
    return;
  }
  engine::Log::setQuiet(true);
  engine::RuntimeConfig rc;
  rc.assetDir = TOYLAUNCH_ASSET_DIR;
  engine::Runtime rt(rc);
  engine::FrontConfig fc;
  fc.hidden = !visible;
  fc.vsync = false;
  fc.audio = false;
  fc.msaaSamples = msaa;
  engine::Front front(rt, fc);
  rt.loadSceneFile(std::string(TOYLAUNCH_FIXTURE_DIR) + "/render/toy_room.json");
  for (int i = 0; i < 10; ++i) {
    rt.frame();
    front.render();
  }
  glFinish();
  // The process's CPU time (main thread and the rasteriser's threads): on a
  // loaded machine wall time says little, and on 2 cores half of this is the
  // frame time we would get.
  auto processCpu = [] {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
  };
  const double cpu0 = processCpu();
  for (auto _ : state) {
    front.pumpEvents();
    rt.frame();
    front.render();
    glFinish();  // llvmpipe draws behind our back; count the whole frame
  }
  state.counters["process_cpu_ms"] = (processCpu() - cpu0) * 1000 / std::max<int64_t>(1, state.iterations());
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK_CAPTURE(frame, window_msaa4, true, 4)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK_CAPTURE(frame, window_no_msaa, true, 0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK_CAPTURE(frame, hidden_msaa4, false, 4)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

BENCHMARK_MAIN();
