// Cost of advancing many tweens a frame, and of the per-object look-ups the
// game makes every frame (isTweening on the wasp, stop on a hit figure).
#include <benchmark/benchmark.h>

#include "engine/runtime/runtime.h"
#include "engine/tween/tween.h"

using namespace engine;

// Times the tween system in two ways: advancing n tweens of five kinds by one 60 Hz frame, and
// querying, stopping and restarting a tween on one object among 1000. Setup stays outside the
// timed loops, and the tween count holds steady throughout, so iterations stay comparable.
static void BM_AdvanceMixed(benchmark::State& state) {
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  TweenSystem& tw = rt.tweens();
  const int n = static_cast<int>(state.range(0));
  std::vector<GameObject*> objs;
  float sink = 0;
  for (int i = 0; i < n; ++i) {
    GameObject& o = s.createObject("o" + std::to_string(i));
    objs.push_back(&o);
    // Durations run from 1 to 7 s so the tweens drift out of phase, and looping keeps them from
    // finishing during the run.
    const auto loop = TweenParams{}.in(1.0 + i % 7).looping(LoopType::PingPong);
    switch (i % 5) {
      case 0: tw.moveTo(o, {10, 0, 0}, loop); break;
      case 1: tw.moveBy(o, {0, 2, 0}, TweenParams(loop).eased("linear")); break;
      case 2: tw.punchScale(o, {2, 2, 2}, TweenParams(loop).eased("easeInOutElastic")); break;
      case 3: tw.value(o, glm::vec2(0), glm::vec2(1, 2), [&](glm::vec2 v) { sink += v.x; }, TweenParams(loop).eased("easeOutCirc")); break;
      case 4: tw.moveAlongPath(o, {{0, 0, 0}, {5, 0, 0}, {5, 0, 5}, {0, 0, 5}}, TweenParams(loop).eased("linear").facingPath()); break;
    }
  }
  for (auto _ : state) tw.advance(1.0 / 60);
  benchmark::DoNotOptimize(sink);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AdvanceMixed)->Arg(100)->Arg(1000);

static void BM_IsTweeningAndRestart(benchmark::State& state) {
  Runtime rt;
  Scene& s = rt.newEmptyScene();
  TweenSystem& tw = rt.tweens();
  std::vector<GameObject*> objs;
  for (int i = 0; i < 1000; ++i) {
    GameObject& o = s.createObject("o");
    objs.push_back(&o);
    tw.moveBy(o, {0, 1, 0}, TweenParams{}.in(1).looping(LoopType::PingPong));
  }
  size_t i = 0;
  for (auto _ : state) {
    GameObject& o = *objs[i++ % objs.size()];
    benchmark::DoNotOptimize(tw.isTweening(o));
    // Stopping first keeps one tween per object. Time is not advanced here, so the 0.5 s rotations
    // stay alive until their object's next turn.
    tw.stop(o);
    tw.rotateBy(o, {90, 0, 0}, TweenParams{}.in(0.5));
  }
}
BENCHMARK(BM_IsTweeningAndRestart);

BENCHMARK_MAIN();
