// The runtime's own cost per frame, without physics or drawing: a scene of
// 2,000 objects carrying 500 scripted components, and the scheduler holding
// 1,000 pending calls.
#include <benchmark/benchmark.h>

#include "engine/runtime/runtime.h"

namespace {

// Times whole runtime frames and the scheduler's calls by name, with this component as the load.
// Its callbacks do one addition each, so what remains is mostly the cost of dispatch. Scenes are
// built before the timed loops, and the pending calls lie so far ahead that their number stays
// constant.
struct Spinner : engine::Behaviour<Spinner> {
  float angle = 0;
  void update() override { angle += 1.0f; }
  void fixedUpdate() override { angle -= 0.5f; }
};

// Every tenth object is a root and the next nine are its children, so 2000 objects make 200 small
// trees. 2000 / 500 puts a Spinner on every fourth object; components must not exceed objects, or
// the modulus would be zero.
void buildScene(engine::Runtime& rt, int objects, int components) {
  engine::Scene& s = rt.newEmptyScene("bench");
  std::vector<engine::GameObject*> parents;
  for (int i = 0; i < objects; ++i) {
    engine::GameObject* parent = (i % 10 == 0 || parents.empty()) ? nullptr : parents.back();
    engine::GameObject& o = s.createObject("o" + std::to_string(i), parent);
    if (i % 10 == 0) parents.push_back(&o);
    if (i % (objects / components) == 0) o.addComponent<Spinner>();
  }
}

void BM_FrameWith2000Objects500Components(benchmark::State& state) {
  engine::Runtime rt;
  buildScene(rt, 2000, 500);
  // Keeps one-time work of the first frame out of the timing.
  rt.frame();
  for (auto _ : state) rt.frame();
  state.SetLabel("per frame, 1/60 s headless frames");
}
BENCHMARK(BM_FrameWith2000Objects500Components)->Unit(benchmark::kMicrosecond);

void BM_SchedulerWith1000PendingCalls(benchmark::State& state) {
  engine::Runtime rt;
  engine::Scene& s = rt.newEmptyScene("bench");
  std::vector<Spinner*> hosts;
  for (int i = 0; i < 100; ++i) hosts.push_back(&s.createObject("h" + std::to_string(i)).addComponent<Spinner>());
  int ran = 0;
  // 900 long delays that stay pending, 100 repeating calls that run each frame.
  for (int i = 0; i < 900; ++i) hosts[i % 100]->invoke("later", 1e6 + i, [&] { ++ran; });
  // The 0.01 s interval is shorter than a 1/60 s frame, so these calls are due in each frame.
  for (int i = 0; i < 100; ++i) hosts[i]->invokeRepeating("tick", 0, 0.01, [&] { ++ran; });
  for (auto _ : state) rt.frame();
  benchmark::DoNotOptimize(ran);
  state.SetLabel("frame incl. 100 due calls; 1000 pending");
}
BENCHMARK(BM_SchedulerWith1000PendingCalls)->Unit(benchmark::kMicrosecond);

void BM_InvokeAndCancelByName(benchmark::State& state) {
  engine::Runtime rt;
  engine::Scene& s = rt.newEmptyScene("bench");
  auto& h = s.createObject("h").addComponent<Spinner>();
  // Ten names share the 1000 calls, so cancelling has other names to pass over.
  for (int i = 0; i < 1000; ++i) h.invoke("pending" + std::to_string(i % 10), 1e6, [] {});
  for (auto _ : state) {
    h.invoke("endMan", 4, [] {});
    h.cancelInvoke("endMan");
  }
}
BENCHMARK(BM_InvokeAndCancelByName)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
