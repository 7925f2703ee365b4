#pragma once
// The windowed run of toylaunch: the SDL window, its frame loop, screenshots
// and the frame-time benchmark. Only built with the front end
// (TOYLAUNCH_HAS_FRONT); headless builds never include SDL or GL.
//
//   app::WindowOptions w = app::windowOptionsFrom(options, rt);
//   w.afterFrame = [&](engine::Runtime&) { return !games || !games->done(); };
//   return app::runWindowed(rt, w);
//
// The runtime must have its scene (or the sequence that loads it) ready;
// runWindowed only drives frames. In the loop: F11 toggles desktop
// fullscreen, F12 saves a screenshot into `screenshotDir`, F3 shows the frame
// time; losing and regaining the window's focus pauses and resumes the
// runtime; closing the window quits it.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Runtime;
}

namespace app {

struct Options;

struct WindowOptions {
  int width = 540, height = 960;         // --size WxH: the window (drawable pixels may be more on HiDPI)
  bool fullscreen = false;               // --fullscreen (desktop fullscreen); --windowed keeps it off
  bool vsync = true;
  // --render-scale: the 3D view's resolution as a fixed fraction of the
  // window's (a slow machine's trade of sharpness for speed); none lets it
  // follow the frame time (engine::FrontConfig::renderScale).
  std::optional<float> renderScale;
  // --screenshot FILE --at SECONDS: run the scene in a hidden window with
  // the runtime's fixed frame time up to that game time, write the frame as
  // PNG and return.
  std::string screenshot;
  double screenshotAt = 0;
  // --bench-frames N: draw N frames as fast as possible (no vsync) after a
  // short warm-up, print the median frame time and return.
  int benchFrames = 0;
  bool swapFrames = false;  // no frame queue on a software renderer
  std::string benchTrace;   // --bench-trace FILE: each measured frame's time, one a line
  // Where F12 saves its pictures; default <data folder>/screenshots.
  std::filesystem::path screenshotDir;
  // The achievements and leaderboards the game service's screens list.
  std::vector<std::string> serviceIds;
  // Called after every frame of the runtime; false ends the loop (autoplay
  // games done, a script run out, ...).
  std::function<bool(engine::Runtime&)> afterFrame;
};

// The window settings of the command line.
WindowOptions windowOptionsFrom(const Options& o, const engine::Runtime& rt);

// Runs until the window closes, the game quits or afterFrame says stop.
// Returns 0, or 6 when the window or OpenGL 3.3 cannot be had, 7 when the
// screenshot could not be written (both logged).
int runWindowed(engine::Runtime& rt, const WindowOptions& o);

}  // namespace app
