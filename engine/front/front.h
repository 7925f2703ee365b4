#pragma once
// The windowed front end: SDL2 window, OpenGL 3.3 renderer, UI drawing,
// audio mixing and screenshots. Only this module and app/ touch SDL or GL.
#include <memory>
#include <string>

namespace engine {

class Runtime;

struct FrontConfig {
  int width = 540;
  int height = 960;
  bool fullscreen = false;
  bool vsync = true;
  bool hidden = false;          // render offscreen (screenshots, render tests)
  std::string title = "toylaunch";
};

class Front {
 public:
  Front(Runtime& rt, FrontConfig cfg);
  ~Front();
  Front(const Front&) = delete;
  // Polls window events into the runtime's input; false once the window closed.
  bool pumpEvents();
  // Draws the current state of the runtime's scene, UI and media.
  void render();
  // Writes the last drawn frame as PNG; false on failure.
  bool saveScreenshot(const std::string& file);
  // Plays the runtime's audio sources (no-op when audio is unavailable).
  void mixAudio();
  double lastFrameMs() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
