#pragma once
// The windowed front end: SDL2 window, OpenGL 3.3 renderer, UI drawing,
// audio mixing and screenshots. Only this module and app/ touch SDL or GL.
//
// Each frame the owner calls pumpEvents() (window and input events go into
// the runtime's input for its next frame), runs the runtime's frame, then
// render(): the scene's meshes, lights, particles and UI are drawn from the
// runtime's state and the audio sources are brought in line with the mixer.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/media/media.h"

namespace engine {

class Runtime;

struct FrontConfig {
  int width = 540;
  int height = 960;
  bool fullscreen = false;
  bool vsync = true;
  bool hidden = false;          // render offscreen (screenshots, render tests)
  std::string title = "toylaunch";
  std::optional<bool> audio;    // default: on for a visible window, off when hidden
  // Multisampling at High quality on a hardware renderer; 0 or 1 turns it
  // off. The runtime's quality level 4 (kQualityLow, the game's Low) draws with no
  // shadow map, no multisampling and its 3D view at lowRenderScale; any
  // other level draws at High.
  int msaaSamples = 4;
  int shadowMapSize = 1024;
  // The 3D view's resolution as a share of the window's, per side: drawn
  // smaller and stretched, under an interface always at the window's own
  // pixels (see engine/front/render_scale.h). At High it follows the frame
  // time when followFrameTime is set: full size while the frames keep within
  // frameBudgetMs, smaller only while they run late: down to minRenderScale
  // on a hardware renderer, straight to half a side (its pixels doubled) on
  // a software one. At Low it is lowRenderScale (0: 0.75, or 0.5 on a
  // software renderer). renderScale below 1, or followFrameTime off, fixes
  // it at renderScale at every level instead (a slow machine's choice).
  // Hidden windows (screenshots, tests) draw a fixed scale as a window
  // does, and full size where it would follow.
  float renderScale = 1;
  bool followFrameTime = true;
  float minRenderScale = 0.6f;
  double frameBudgetMs = 1000.0 / 60;
  float lowRenderScale = 0;
  // The insides of big panels and rectangles drawn with a plain fill: the
  // same picture, cheaper. Off only to compare the two.
  bool uiFillInsides = true;
  // Texts, rectangles and panels that stay the same over a few frames drawn
  // once into a cache and from there as one picture: the same look, for
  // less work. Off only to compare the two.
  bool uiCacheStill = true;
  // A software renderer in a window: the next frame is laid out and queued
  // while the rasteriser draws this one, which is shown one frame later,
  // the frames evenly spaced; a half-size view is doubled under the
  // interface as the frame is read back (see FramePresenter).
  bool queueFrames = true;
};

// A frame read back: RGBA rows from the bottom (the UI's screen coordinates).
struct Pixels {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  glm::u8vec4 at(int x, int y) const;
};

struct FrameStats {
  int meshInstances = 0, meshesCulled = 0, shadowCasters = 0, particles = 0, drawCalls = 0, triangles = 0;
  int meshesHidden = 0;              // in view but behind the big flat surfaces, not drawn
  int newShaders = 0;                // mesh shaders drawn with for the first time this frame
  bool stillShadowsRedrawn = false;  // the cached shadows of still meshes were drawn again
  bool stillShadowsMended = false;   // ... or mended only where still meshes came, went or moved
  float renderScale = 1;             // of the 3D view
  size_t uiVertices = 0;
  bool interfaceKept = false;        // the interface was already in the frame's target, not drawn again
  long long opaqueShaded = -1;       // pixels the opaque meshes shaded, when counted (countShaded)
};

class Front {
 public:
  // Opens the window and the GL context; throws std::runtime_error when SDL,
  // the window or OpenGL 3.3 cannot be had.
  Front(Runtime& rt, FrontConfig cfg);
  ~Front();
  Front(const Front&) = delete;
  Front& operator=(const Front&) = delete;

  // Polls window events into the runtime's input; false once the window
  // closed (the runtime was told to quit). F11 toggles fullscreen, F3 the
  // frame-time overlay, F12 asks for a screenshot (takeScreenshotRequest).
  // Losing or regaining focus pauses or resumes the runtime.
  bool pumpEvents();
  // Steps particles and sound for the runtime's latest frame without drawing
  // (frames that are run but not shown). render() does it when needed.
  void update();
  // Draws the current state of the runtime's scene, UI and media and shows it.
  void render();
  // Writes the last drawn frame as PNG; false (logged) on failure.
  bool saveScreenshot(const std::string& file);
  // The last frame (drawn again off screen if it went straight to the window).
  Pixels readPixels();
  // Frames queued (FrontConfig::queueFrames took effect): each is shown
  // when the next one has been laid out.
  bool framesQueued() const;
  // Counts the pixels the opaque meshes shade in the frames drawn from now
  // on (FrameStats::opaqueShaded). Each count waits for the rasteriser.
  void countShaded(bool on);
  // Shows the queued frame now, waiting for the rasteriser.
  void showLatest();
  // What the window shows, read from its surface, when frames are queued;
  // empty otherwise (a swapped buffer cannot be read back).
  Pixels shownPixels();
  // Brings the runtime's audio sources and global volume into the mixer.
  void mixAudio();
  double lastFrameMs() const;   // wall time of the last render()
  // The 3D view's scale for the next frame (see FrontConfig::renderScale).
  float renderScale() const;
  // The fixed scale of the Low quality level (clamped to 0.25..1; 0: the
  // renderer's own), from the next frame on.
  void setLowRenderScale(float scale);

  // --- window ---
  glm::ivec2 drawableSize() const;
  bool fullscreen() const;
  void setFullscreen(bool on);
  void setShowFrameTime(bool on);
  bool showFrameTime() const;
  // True once after F12 was pressed.
  bool takeScreenshotRequest();
  bool audioAvailable() const;
  // False while the window is minimised (nothing to draw into).
  bool windowShown() const;

  // The achievements ("achievement_...") and leaderboards ("leaderboard_...")
  // the game service's screens list, besides those the game has reported.
  void setServiceCatalog(std::vector<std::string> ids);

  // --- tests and tools ---
  // Game controllers open (plugged in and known to SDL's mappings).
  int controllers() const;
  // Draws from this pose instead of the live camera's.
  void setCameraOverride(std::optional<CameraPose> pose);
  const FrameStats& stats() const;

 private:
  void drawFrame(bool toWindow);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
