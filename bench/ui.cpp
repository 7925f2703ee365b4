// The UI's cost on a menu-sized interface: three canvases with 300 widgets
// in nested panels. A tap is two hit tests (press and release); a frame's
// layout for drawing is one screen rectangle per widget.
#include <benchmark/benchmark.h>

#include "engine/media/media.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/ui.h"

namespace {

// Builds a nested menu and measures taps, the draw-order walk and single rectangle queries on it;
// a last benchmark times frames with cameras and effects instead. The menu has three canvases of
// ten panels, each with nine labelled buttons in a 3 by 3 grid. Only panels 0, 3, 6 and 9 are
// active, so the walks also meet hidden branches. The benchmarks build their own runtime before
// timing, so they share no state.
void buildMenu(engine::Runtime& rt) {
  engine::Scene& s = rt.newEmptyScene("menu");
  for (int c = 0; c < 3; ++c) {
    engine::GameObject& canvas = s.createObject("Canvas" + std::to_string(c));
    canvas.addComponent<engine::Canvas>().sortingOrder = c;
    for (int p = 0; p < 10; ++p) {
      engine::GameObject& panel = s.createObject("pnl" + std::to_string(p), &canvas);
      panel.addComponent<engine::RectTransform>().size = {900, 1500};
      panel.addComponent<engine::Image>();
      panel.setActive(p % 3 == 0);
      for (int w = 0; w < 9; ++w) {
        engine::GameObject& btn = s.createObject("btn" + std::to_string(w), &panel);
        auto& rt2 = btn.addComponent<engine::RectTransform>();
        rt2.anchorMin = rt2.anchorMax = {0.2f + 0.3f * (w % 3), 0.2f + 0.3f * (w / 3)};
        rt2.size = {200, 120};
        btn.addComponent<engine::Image>();
        btn.addComponent<engine::Button>();
        engine::GameObject& label = s.createObject("txt", &btn);
        label.addComponent<engine::Text>().text = "<color=#ffff00>GO</color>";
      }
    }
  }
}

void BM_UiTapOnMenu(benchmark::State& state) {
  engine::Runtime rt;
  buildMenu(rt);
  using PE = engine::PointerEvent;
  // Press and release share pointer 0 and the same point, so the pair forms one complete tap.
  const std::vector<PE> tap{PE{PE::Type::Down, 0, {270, 480}}, PE{PE::Type::Up, 0, {270, 480}}};
  for (auto _ : state) rt.ui().routePointer(tap);
  state.SetLabel("press + release, 300 widgets");
}
BENCHMARK(BM_UiTapOnMenu)->Unit(benchmark::kMicrosecond);

void BM_UiLayoutForDrawing(benchmark::State& state) {
  engine::Runtime rt;
  buildMenu(rt);
  int n = 0;
  for (auto _ : state) {
    // Reset on each pass, so the label reports the objects of one walk and not a running total.
    n = 0;
    rt.ui().forEachInDrawOrder([&](engine::GameObject&, const engine::ScreenRect& r) {
      benchmark::DoNotOptimize(r);
      ++n;
    });
  }
  state.SetLabel("draw-order walk, " + std::to_string(n) + " active objects");
}
BENCHMARK(BM_UiLayoutForDrawing)->Unit(benchmark::kMicrosecond);

// Asks for rectangles one object at a time, for comparison with the single walk above. The objects
// are gathered beforehand, so the scene traversal is not part of the time.
void BM_UiScreenRectOneByOne(benchmark::State& state) {
  engine::Runtime rt;
  buildMenu(rt);
  std::vector<engine::GameObject*> all;
  rt.scene().visit([&](engine::GameObject& o) {
    all.push_back(&o);
    return true;
  });
  for (auto _ : state)
    for (engine::GameObject* o : all) benchmark::DoNotOptimize(rt.ui().screenRect(*o));
  state.SetLabel("screenRect of each of " + std::to_string(all.size()) + " objects");
}
BENCHMARK(BM_UiScreenRectOneByOne)->Unit(benchmark::kMicrosecond);

// All five cameras follow and look at the same object with noise on, while 50 others each carry a
// looping particle system, an audio source and an animator.
void BM_MediaFrameWithCamerasAndEffects(benchmark::State& state) {
  engine::Runtime rt;
  engine::Scene& s = rt.newEmptyScene("media");
  engine::GameObject& target = s.createObject("Man");
  for (int i = 0; i < 5; ++i) {
    auto& cam = s.createObject("cam" + std::to_string(i)).addComponent<engine::VirtualCamera>();
    cam.follow = engine::Ref<engine::GameObject>(&target);
    cam.lookAt = engine::Ref<engine::GameObject>(&target);
    cam.noiseAmplitudeGain = cam.noiseFrequencyGain = 1;
  }
  for (int i = 0; i < 50; ++i) {
    engine::GameObject& o = s.createObject("PE" + std::to_string(i));
    o.addComponent<engine::ParticleSystem>().loop = true;
    o.addComponent<engine::AudioSource>().clip = "coin";
    o.addComponent<engine::Animator>().animation = "wobble";
  }
  // One frame runs untimed so that first-frame work does not count.
  rt.frame();
  for (auto _ : state) rt.frame();
  state.SetLabel("frame: 5 following cameras, 50 animators");
}
BENCHMARK(BM_MediaFrameWithCamerasAndEffects)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
