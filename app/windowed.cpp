#ifdef TOYLAUNCH_HAS_FRONT
#include "app/windowed.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include <glm/glm.hpp>

#include "app/options.h"
#include "engine/data/log.h"
#include "engine/front/front.h"
#include "engine/input/input.h"
#include "engine/runtime/runtime.h"

namespace app {
namespace {

using Clock = std::chrono::steady_clock;

std::string timestampName() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "toylaunch-%Y%m%d-%H%M%S", &tm);
  return buf;
}

// F12: a new file each time, never over an older one.
std::filesystem::path nextScreenshot(const std::filesystem::path& dir) {
  const std::string base = timestampName();
  std::filesystem::path p = dir / (base + ".png");
  for (int i = 2; std::filesystem::exists(p); ++i) p = dir / (base + "-" + std::to_string(i) + ".png");
  return p;
}

// The window, or nullptr (logged) when it cannot be had.
std::unique_ptr<engine::Front> openFront(engine::Runtime& rt, const engine::FrontConfig& fc) {
  try {
    return std::make_unique<engine::Front>(rt, fc);
  } catch (const std::runtime_error& e) {
    engine::Log::error(std::string("toylaunch: ") + e.what());
    return nullptr;
  }
}

double processCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec * 1e-6;
}

bool keepGoing(engine::Runtime& rt, const WindowOptions& o) {
  if (rt.quitRequested()) return false;
  return !o.afterFrame || o.afterFrame(rt);
}

int screenshotRun(engine::Runtime& rt, const WindowOptions& o) {
  engine::FrontConfig fc;
  fc.width = o.width;
  fc.height = o.height;
  fc.hidden = true;
  fc.audio = false;
  if (o.renderScale) {
    fc.renderScale = *o.renderScale;
    fc.followFrameTime = false;
  }
  auto window = openFront(rt, fc);
  if (!window) return 6;
  engine::Front& front = *window;
  // Frames of the runtime's fixed length, as a headless run has them, so
  // that the picture shows the same moment every time.
  bool going = true;
  while (going && rt.clock().time() + 1e-9 < o.screenshotAt) {
    front.pumpEvents();
    rt.frame(rt.input().nextFrameTime().value_or(rt.config().frameTime));
    front.update();
    going = keepGoing(rt, o);
  }
  if (!rt.quitRequested() && rt.clock().frameCount() == 0) rt.frame();
  front.render();
  if (!front.saveScreenshot(o.screenshot)) return 7;
  engine::Log::info("frame at " + std::to_string(rt.clock().time()) + " s written to " + o.screenshot);
  return 0;
}

int benchRun(engine::Runtime& rt, const WindowOptions& o) {
  engine::FrontConfig fc;
  fc.width = o.width;
  fc.height = o.height;
  fc.fullscreen = o.fullscreen;
  fc.vsync = false;
  fc.audio = false;  // the clips' making would share the cores with the frames
  if (o.renderScale) {
    fc.renderScale = *o.renderScale;
    fc.followFrameTime = false;
  }
  fc.queueFrames = !o.swapFrames;
  auto window = openFront(rt, fc);
  if (!window) return 6;
  engine::Front& front = *window;
  std::vector<double> ms;
  ms.reserve(static_cast<size_t>(o.benchFrames));
  std::vector<float> scales;  // of the 3D view, each frame measured
  std::vector<double> drawnTimes;  // the game time each measured frame drew
  // What each measured frame did besides its usual work: the reasons a
  // single frame runs late.
  struct Extra {
    int newShaders = 0;
    bool shadowsRedrawn = false;
    size_t uiVertices = 0;
    bool uiKept = false;
  };
  std::vector<Extra> extras;
  Extra drawnExtra;
  auto prev = Clock::now();
  const int warmUp = 30;
  double cpu0 = 0;
  // The slowest frame, and the game time it drew: a hitch has a cause there.
  double slowest = 0, slowestAt = 0, drawnAt = 0;
  float drawnScale = 1;
  for (int i = 0; i < warmUp + o.benchFrames; ++i) {
    if (!front.pumpEvents()) break;
    const auto now = Clock::now();
    const double dt = std::chrono::duration<double>(now - prev).count();
    prev = now;
    if (i > warmUp) {
      ms.push_back(dt * 1000);
      scales.push_back(drawnScale);
      drawnTimes.push_back(drawnAt);
      extras.push_back(drawnExtra);
      if (dt * 1000 > slowest) {
        slowest = dt * 1000;
        slowestAt = drawnAt;
      }
    }
    if (i == warmUp) cpu0 = processCpuMs();
    // The game's own fixed frame each time, so that every run draws the
    // same frames however fast the machine is.
    rt.frame(rt.input().nextFrameTime().value_or(rt.config().frameTime));
    if (!keepGoing(rt, o)) break;
    // Overdraw in the last frame; counting it waits for the rasteriser.
    if (i == warmUp + o.benchFrames - 1) front.countShaded(true);
    drawnScale = front.renderScale();
    front.render();
    drawnAt = rt.clock().time();
    const engine::FrameStats& fs = front.stats();
    drawnExtra = {fs.newShaders, fs.stillShadowsRedrawn || fs.stillShadowsMended, fs.uiVertices, fs.interfaceKept};
  }
  if (ms.empty()) {
    std::printf("bench: no frames were drawn\n");
    return 0;
  }
  // The process's CPU time (the main thread and the rasteriser's) per
  // frame: on a busy machine it says more than the wall clock does.
  const double cpuPerFrame = (processCpuMs() - cpu0) / static_cast<double>(ms.size() + 1);
  // In the order drawn: a percentile says how many frames were late, the
  // trace when and at which scale.
  if (!o.benchTrace.empty()) {
    std::ofstream trace(o.benchTrace);
    trace << "frame ms game_s scale new_shaders shadows_redrawn ui_vertices ui_kept\n";
    for (size_t i = 0; i < ms.size(); ++i)
      trace << i << ' ' << ms[i] << ' ' << drawnTimes[i] << ' ' << scales[i] << ' ' << extras[i].newShaders << ' '
            << extras[i].shadowsRedrawn << ' ' << extras[i].uiVertices << ' ' << extras[i].uiKept << '\n';
    if (!trace) engine::Log::error("bench: the trace could not be written to " + o.benchTrace);
  }
  std::sort(ms.begin(), ms.end());
  const double median = ms[ms.size() / 2];
  const glm::ivec2 size = front.drawableSize();
  const engine::FrameStats& st = front.stats();
  std::printf("bench: %zu frames at %dx%d, median frame time %.2f ms (%.0f fps), fastest %.2f ms, slowest %.2f ms\n",
              ms.size(), size.x, size.y, median, 1000.0 / median, ms.front(), ms.back());
  std::printf("bench: %.2f ms of CPU time per frame\n", cpuPerFrame);
  std::printf("bench: the slowest frame drew the game at %.2f s\n", slowestAt);
  // How even the frames are: a frame over a refresh shows as a stutter.
  auto percentile = [&](double p) { return ms[std::min(ms.size() - 1, static_cast<size_t>(p * static_cast<double>(ms.size())))]; };
  const auto late = std::count_if(ms.begin(), ms.end(), [](double t) { return t > 1000.0 / 60; });
  std::printf("bench: 95 %% of the frames took at most %.2f ms, 99 %% at most %.2f ms; %td took longer than a 60 Hz refresh\n",
              percentile(0.95), percentile(0.99), late);
  if (front.framesQueued()) std::printf("bench: each frame was shown while the next one was drawn (--swap-frames: not)\n");
  if (!scales.empty()) {
    std::sort(scales.begin(), scales.end());
    if (scales.back() < 1 || scales.front() < 1)
      std::printf("bench: 3D view drawn at %.0f %% of the window's size (per side) in the median frame, %.0f %% to %.0f %%\n",
                  scales[scales.size() / 2] * 100, scales.front() * 100, scales.back() * 100);
  }
  std::printf("bench: last frame: %d meshes (%d triangles, %d culled), %d shadow casters, %d particles, %zu interface "
              "vertices, %d draw calls\n",
              st.meshInstances, st.triangles, st.meshesCulled, st.shadowCasters, st.particles, st.uiVertices, st.drawCalls);
  if (st.opaqueShaded >= 0)
    std::printf("bench: last frame: the opaque meshes shaded %lld pixels, %.2f for each pixel of the view\n", st.opaqueShaded,
                static_cast<double>(st.opaqueShaded) / std::max(1, size.x * size.y));
  return 0;
}

}  // namespace

WindowOptions windowOptionsFrom(const Options& o, const engine::Runtime& rt) {
  WindowOptions w;
  if (!o.size.empty()) {
    int width = 0, height = 0;
    if (std::sscanf(o.size.c_str(), "%dx%d", &width, &height) == 2 ||
        std::sscanf(o.size.c_str(), "%dX%d", &width, &height) == 2) {
      w.width = width;
      w.height = height;
    }
  }
  w.fullscreen = o.fullscreen && !o.windowed;
  w.screenshot = o.screenshot;
  w.screenshotAt = o.screenshotAt;
  w.benchFrames = o.benchFrames;
  w.swapFrames = o.swapFrames;
  w.benchTrace = o.benchTrace;
  if (o.renderScale) w.renderScale = static_cast<float>(*o.renderScale);
  w.screenshotDir = rt.config().dataDir.empty() ? std::filesystem::path("screenshots") : rt.config().dataDir / "screenshots";
  return w;
}

int runWindowed(engine::Runtime& rt, const WindowOptions& o) {
  if (!o.screenshot.empty()) return screenshotRun(rt, o);
  if (o.benchFrames > 0) return benchRun(rt, o);

  engine::FrontConfig fc;
  fc.width = o.width;
  fc.height = o.height;
  fc.fullscreen = o.fullscreen;
  fc.vsync = o.vsync;
  if (o.renderScale) {
    fc.renderScale = *o.renderScale;
    fc.followFrameTime = false;
  }
  fc.queueFrames = !o.swapFrames;
  auto window = openFront(rt, fc);
  if (!window) return 6;
  engine::Front& front = *window;
  front.setServiceCatalog(o.serviceIds);
  auto prev = Clock::now();
  bool first = true;
  while (front.pumpEvents()) {
    const auto now = Clock::now();
    // The real time between frames; the runtime caps a long one (a drag of
    // the window, a breakpoint) at a third of a second.
    const double real = first ? rt.config().frameTime : std::chrono::duration<double>(now - prev).count();
    prev = now;
    first = false;
    // A replay brings the frame times of the run it recorded.
    rt.frame(rt.input().nextFrameTime().value_or(real));
    if (!keepGoing(rt, o)) break;
    if (!front.windowShown()) {
      // Minimised: keep the game going, spare the drawing.
      front.update();
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
      continue;
    }
    front.render();
    if (front.takeScreenshotRequest()) {
      std::error_code ec;
      std::filesystem::create_directories(o.screenshotDir, ec);
      front.saveScreenshot(nextScreenshot(o.screenshotDir).string());
    }
  }
  if (!rt.quitRequested()) rt.quit();
  return 0;
}

}  // namespace app
#endif
