// Reading a long input script: the time to parse it and the process's peak
// memory afterwards (a script is held only as its compact events, so the
// peak should stay a small multiple of the events, not of the text).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/input/input.h"

namespace {

std::filesystem::path writeScript(size_t megabytes) {
  const auto file = std::filesystem::temp_directory_path() /
                    ("toylaunch_bench_" + std::to_string(::getpid()) + "_" + std::to_string(megabytes) + ".script");
  std::ofstream out(file);
  const size_t bytes = megabytes << 20;
  while (static_cast<size_t>(out.tellp()) < bytes) out << "+0.001 click 50% 40%\n+0.001 key press a\n";
  return file;
}

void BM_ReadLongScript(benchmark::State& state) {
  const auto file = writeScript(static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(engine::makeScriptSource(file));
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  state.counters["peakRssMB"] = static_cast<double>(u.ru_maxrss) / 1024.0;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(std::filesystem::file_size(file)));
  std::filesystem::remove(file);
}
BENCHMARK(BM_ReadLongScript)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
