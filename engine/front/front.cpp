#include "engine/front/front.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <thread>

#include "engine/data/log.h"
#include "engine/front/font.h"
#include "engine/front/gl_util.h"
#include "engine/front/input_map.h"
#include "engine/front/mixer.h"
#include "engine/front/png.h"
#include "engine/front/presenter.h"
#include "engine/front/render_scale.h"
#include "engine/front/shaders/embedded.h"
#include "engine/front/renderer3d.h"
#include "engine/front/scene_draw.h"
#include "engine/front/synth.h"
#include "engine/front/ui_painter.h"
#include "engine/input/input.h"
#include "engine/media/clips.h"
#include "engine/media/media.h"
#include "engine/runtime/runtime.h"

namespace engine {

// Outside the image the answer is transparent black. Each pixel takes four bytes: with a width of
// 10, (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
glm::u8vec4 Pixels::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return glm::u8vec4(0);
  const size_t i = (static_cast<size_t>(y) * width + x) * 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

using namespace front;

namespace {

// SDL is process-wide; several fronts in a row (tests) share one init.
int gSdlUsers = 0;

// SDL calls this on its audio thread, so the mixer has to outlive the open device. len counts
// bytes and a stereo float frame takes 8: 4096 bytes ask for 512 frames.
void sdlAudioCallback(void* user, Uint8* stream, int len) {
  auto* mixer = static_cast<Mixer*>(user);
  mixer->render(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}

// A link goes to the desktop's opener through SDL, which starts it as a
// program of its own with the link as its one argument: no shell ever reads
// the text. On Linux that program is xdg-open; whether some handler then
// takes the scheme is its business, and it says so itself.
bool openLinkWithDesktop(const std::string& url, std::string& problem) {
#if defined(__linux__)
  bool found = false;
  if (const char* path = std::getenv("PATH")) {
    std::string dirs = path;
    for (size_t at = 0; !found && at <= dirs.size();) {
      const size_t end = std::min(dirs.find(':', at), dirs.size());
      const std::filesystem::path dir = dirs.substr(at, end - at);
      std::error_code ec;
      found = !dir.empty() && std::filesystem::exists(dir / "xdg-open", ec);
      at = end + 1;
    }
  }
  if (!found) {
    problem = "this desktop has no xdg-open to hand it to";
    return false;
  }
#endif
  if (SDL_OpenURL(url.c_str()) != 0) {
    problem = SDL_GetError();
    return false;
  }
  return true;
}

}  // namespace

struct Front::Impl {
  Runtime& rt;
  FrontConfig cfg;
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  SDL_AudioDeviceID audioDevice = 0;
  bool audioOn = false;
  bool fullscreen = false;
  bool showFrameTime = false;
  bool screenshotRequested = false;

  std::unique_ptr<FontAtlas> font;
  std::unique_ptr<Renderer3D> renderer;
  std::unique_ptr<UiPainter> painter;
  std::unique_ptr<RenderTarget> sceneTarget = std::make_unique<RenderTarget>();
  std::unique_ptr<RenderTarget> finalTarget = std::make_unique<RenderTarget>();
  // With a presenter the frames take turns in two targets: one is read
  // back while the next is drawn.
  std::unique_ptr<RenderTarget> spareTarget = std::make_unique<RenderTarget>();
  // ... and so do the views drawn smaller, when the presenter puts them
  // under the interface (composed).
  std::unique_ptr<RenderTarget> spareScene = std::make_unique<RenderTarget>();
  bool composed = false;  // the last frame: finalTarget holds the interface alone, sceneTarget the view
  RowRuns uiRows;         // ... and the rows of finalTarget the interface drew into
  bool shadersBefore = false;  // the frame before the last made shaders
  std::unique_ptr<FramePresenter> presenter;
  std::optional<std::chrono::steady_clock::time_point> lastShown;  // the last queued frame handed over
  std::unique_ptr<Mixer> mixer;
  std::thread synth;  // makes the clips
  InputMapper inputMap;
  ParticleWorld particles;
  SoundSync sound;
  UiDrawer ui;
  ServiceScreens services;
  std::optional<CameraPose> cameraOverride;
  FrameStats stats;
  double lastFrameMs = 0;
  // The 3D view's scale, and which way it was last chosen (0 none yet, 1
  // the fixed renderScale, 2 Low's, 3 following the frame time).
  RenderScaleControl scale;
  int scaleMode = 0;
  std::optional<Program> upscale;  // made on the first scaled frame
  GLuint upscaleVao = 0;
  std::deque<double> frameHistory;
  int64_t updatedFrame = -1;
  bool drawn = false;
  bool drawnDirect = false;  // the last frame went straight into the window
  bool inRender = false;
  Pixels shot;               // the window's frame, read back before it was shown (F12)
  bool software = false;  // Mesa's llvmpipe and friends: every pixel costs

  Impl(Runtime& r, FrontConfig c) : rt(r), cfg(std::move(c)) {}
};

Front::Front(Runtime& rt, FrontConfig cfg) : impl_(std::make_unique<Impl>(rt, std::move(cfg))) {
  Impl& d = *impl_;
  const bool wantAudio = d.cfg.audio.value_or(!d.cfg.hidden);
  Uint32 flags = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
  if (!d.cfg.hidden) flags |= SDL_INIT_GAMECONTROLLER;
  if (gSdlUsers == 0) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The window surface (see FramePresenter) as the window system's own
    // image, not a texture drawn by another GL renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  if (SDL_InitSubSystem(flags) != 0) throw std::runtime_error(std::string("SDL could not start: ") + SDL_GetError());
  ++gSdlUsers;

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // A visible window is drawn into directly (one copy of the frame fewer);
  // a hidden one into our own target.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, d.cfg.hidden ? 0 : 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  Uint32 wflags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  wflags |= d.cfg.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE;
  if (d.cfg.fullscreen && !d.cfg.hidden) wflags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  d.window = SDL_CreateWindow(d.cfg.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(1, d.cfg.width),
                              std::max(1, d.cfg.height), wflags);
  if (!d.window) {
    const std::string err = SDL_GetError();
    SDL_QuitSubSystem(flags);
    --gSdlUsers;
    throw std::runtime_error("the window could not be opened: " + err);
  }
  d.fullscreen = d.cfg.fullscreen && !d.cfg.hidden;
  d.gl = SDL_GL_CreateContext(d.window);
  if (!d.gl) {
    const std::string err = SDL_GetError();
    SDL_DestroyWindow(d.window);
    SDL_QuitSubSystem(flags);
    --gSdlUsers;
    throw std::runtime_error("OpenGL 3.3 core is not available: " + err);
  }
  SDL_GL_MakeCurrent(d.window, d.gl);
  SDL_GL_SetSwapInterval(d.cfg.vsync && !d.cfg.hidden ? 1 : 0);
  const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  Log::info(std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " + renderer);
  d.software = renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos ||
               renderer.find("swrast") != std::string::npos;

  if (d.software && !d.cfg.hidden && d.cfg.queueFrames) {
    std::string why;
    d.presenter = FramePresenter::create(d.window, d.gl, why);
    if (d.presenter)
      Log::info("frames are shown one behind, while the next is drawn");
    else
      Log::info("frames are shown by swapping buffers: " + why);
  }

  try {
    d.font = std::make_unique<FontAtlas>();
    d.renderer = std::make_unique<Renderer3D>();
    d.renderer->shadowMapSize = d.cfg.shadowMapSize;
    d.painter = std::make_unique<UiPainter>(*d.font);
    d.painter->setFillInsides(d.cfg.uiFillInsides);
    d.painter->setCacheStill(d.cfg.uiCacheStill);
  } catch (...) {
    d.painter.reset();
    d.renderer.reset();
    d.presenter.reset();
    SDL_GL_DeleteContext(d.gl);
    SDL_DestroyWindow(d.window);
    SDL_QuitSubSystem(flags);
    --gSdlUsers;
    throw;
  }

  d.mixer = std::make_unique<Mixer>(kSampleRate);
  if (wantAudio) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      SDL_AudioSpec want{}, have{};
      want.freq = kSampleRate;
      want.format = AUDIO_F32SYS;
      want.channels = 2;
      want.samples = 512;
      want.callback = sdlAudioCallback;
      want.userdata = d.mixer.get();
      d.audioDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
      if (d.audioDevice) {
        // Made only when they can be heard, and beside the first frames
        // rather than before them (the music takes a moment); a sound asked
        // for before its clip is ready joins in late.
        Mixer* mixer = d.mixer.get();
        d.synth = std::thread([mixer] {
          for (const ClipInfo& c : clipCatalog()) mixer->addClip(c.name, synthesizeClip(c.name, c.length, kSampleRate));
          for (const FileClip& c : fileClips()) {
            WavData w;
            std::string why;
            if (!readWav(c.file, w, why)) continue;  // named when the folder was read
            mixer->addClip(c.name, resampleClip(w.samples, w.sampleRate, kSampleRate));
          }
        });
        d.audioOn = true;
        SDL_PauseAudioDevice(d.audioDevice, 0);
      } else {
        Log::info(std::string("no sound device (") + SDL_GetError() + "); playing silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
      }
    } else {
      Log::info(std::string("no sound (") + SDL_GetError() + "); playing silently");
    }
  }

  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(d.window, &dw, &dh);
  rt.setScreenSize(dw, dh);
  // Only a window a player sees opens links: screenshots and render tests
  // must not start programs on the desktop.
  if (!d.cfg.hidden) rt.setLinkOpener(openLinkWithDesktop);
}

Front::~Front() {
  Impl& d = *impl_;
  if (!d.cfg.hidden) d.rt.setLinkOpener({});
  if (d.synth.joinable()) d.synth.join();
  if (d.audioDevice) {
    SDL_CloseAudioDevice(d.audioDevice);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  d.inputMap.closeAll();
  SDL_GL_MakeCurrent(d.window, d.gl);
  d.presenter.reset();
  d.painter.reset();
  d.renderer.reset();
  d.upscale.reset();
  if (d.upscaleVao) glDeleteVertexArrays(1, &d.upscaleVao);
  d.sceneTarget.reset();
  d.spareScene.reset();
  d.finalTarget.reset();
  d.spareTarget.reset();
  SDL_GL_DeleteContext(d.gl);
  SDL_DestroyWindow(d.window);
  Uint32 flags = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
  if (!d.cfg.hidden) flags |= SDL_INIT_GAMECONTROLLER;
  SDL_QuitSubSystem(flags);
  if (--gSdlUsers == 0) SDL_Quit();
}

// Gathers the whole event queue into one InputEvents and pushes it at most once per call. Returns
// false when the window was closed or the game asked to quit; input collected before a close is
// still pushed.
bool Front::pumpEvents() {
  Impl& d = *impl_;
  InputEvents ev;
  int ww = 0, wh = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(d.window, &ww, &wh);
  SDL_GL_GetDrawableSize(d.window, &dw, &dh);
  // Window units and drawable pixels can differ on high-density displays, so both sizes are
  // refreshed before any event is translated.
  d.inputMap.setSizes({ww, wh}, {dw, dh});
  bool open = true;
  float wheel = 0;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        open = false;
        break;
      case SDL_WINDOWEVENT:
        if (d.cfg.hidden) break;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) d.rt.setPaused(true);
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) d.rt.setPaused(false);
        else if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
        break;
      case SDL_KEYDOWN:
        // A held key repeats; without this check F11 would flip fullscreen back and forth. Repeats
        // still go on to translate.
        if (!e.key.repeat) {
          if (e.key.keysym.sym == SDLK_F11) setFullscreen(!d.fullscreen);
          if (e.key.keysym.sym == SDLK_F3) d.showFrameTime = !d.showFrameTime;
          if (e.key.keysym.sym == SDLK_F12) d.screenshotRequested = true;
        }
        d.inputMap.translate(e, ev);
        break;
      case SDL_MOUSEWHEEL:
        wheel += e.wheel.preciseY;
        break;
      case SDL_CONTROLLERDEVICEADDED:
        d.inputMap.controllerAdded(e.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        d.inputMap.controllerRemoved(e.cdevice.which, ev);
        break;
      default:
        d.inputMap.translate(e, ev);
        break;
    }
  }
  // The services' own screens take the input while they are up; what lets
  // go still reaches the game, so that nothing stays held behind them.
  if (d.rt.hasScene() && d.services.handle(d.rt, ev, wheel)) {
    InputEvents released;
    for (const PointerEvent& p : ev.pointer)
      if (p.type == PointerEvent::Type::Up) released.pointer.push_back(p);
    released.keysUp = ev.keysUp;
    if (ev.stickTouch && !*ev.stickTouch) released.stickTouch = false;
    ev = released;
  }
  if (!ev.empty()) d.rt.input().push(ev);
  if (!open) {
    d.rt.quit();
    return false;
  }
  return !d.rt.quitRequested();
}

// Works once per clock frame however often it is called. drawFrame can therefore call it itself,
// and drawing the same frame twice moves neither particles nor sound.
void Front::update() {
  Impl& d = *impl_;
  const int64_t frame = d.rt.clock().frameCount();
  if (frame == d.updatedFrame) return;
  d.updatedFrame = frame;
  if (!d.rt.hasScene()) return;
  d.particles.step(d.rt);
  mixAudio();
}

void Front::mixAudio() {
  Impl& d = *impl_;
  if (!d.rt.hasScene()) return;
  // The camera override moves the listener too, so sound is heard from where the picture is taken.
  const CameraPose listener = d.cameraOverride.value_or(d.rt.media().pose());
  d.mixer->setMasterVolume(d.rt.media().globalVolume());
  d.sound.sync(d.rt, *d.mixer, listener);
}

void Front::render() { drawFrame(!impl_->cfg.hidden); }


void Front::drawFrame(bool toWindow) {
  Impl& d = *impl_;
  const auto t0 = std::chrono::steady_clock::now();
  update();
  SDL_GL_MakeCurrent(d.window, d.gl);
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(d.window, &w, &h);
  w = std::max(1, w);
  h = std::max(1, h);
  if (w != d.rt.screenWidth() || h != d.rt.screenHeight()) d.rt.setScreenSize(w, h);

  // The game's Low is quality level 4; everything else draws at High. A
  // software rasteriser pays for every sample of every pixel, so there High
  // is one bilinear shadow comparison. Low draws no shadow map at all.
  const bool high = d.rt.qualityLevel() != kQualityLow;
  int samples = d.cfg.msaaSamples > 1 && high && !d.software ? d.cfg.msaaSamples : 0;
  d.renderer->shadowTaps = high ? (d.software ? 1 : 4) : 0;
  // The 3D view may be drawn smaller and stretched to the window (see
  // renderScale); the interface is always drawn at the window's own pixels.
  const int mode = d.cfg.renderScale < 1 || !d.cfg.followFrameTime ? 1 : !high ? 2 : 3;
  if (mode != d.scaleMode) {
    d.scaleMode = mode;
    if (mode == 1) d.scale.setFixed(d.cfg.renderScale);
    else if (mode == 2) d.scale.setFixed(d.cfg.lowRenderScale > 0 ? d.cfg.lowRenderScale : d.software ? 0.5f : 0.75f);
    // Under vsync a frame on time takes the whole refresh: late is a
    // missed one, not a frame of 16.8 ms. A software rasteriser goes
    // straight to a half-size view, doubled (see RenderScaleControl).
    // It settles sooner there: the frames that make shaders are left out
    // (below), and a big window's first second at full size would be a
    // second of late frames.
    else if (d.software)
      d.scale.setFollow(d.cfg.frameBudgetMs * (d.cfg.vsync ? 1.2 : 1.0), 0.5f, 1, true, 8);
    else
      d.scale.setFollow(d.cfg.frameBudgetMs * (d.cfg.vsync ? 1.2 : 1.0), d.cfg.minRenderScale);
  }
  // Off screen (screenshots, tests) a fixed scale holds as in a window; one
  // that follows the frame time is full size there.
  const float scale = toWindow || !d.scale.following() ? d.scale.scale() : 1.0f;
  const int sw = std::max(1, static_cast<int>(std::lround(w * scale))), sh = std::max(1, static_cast<int>(std::lround(h * scale)));
  const bool scaled = sw != w || sh != h;
  // A multisampled view cannot be stretched in one step: a smaller view
  // goes without (it is smaller because the frames run late).
  if (scaled) samples = 0;
  const bool queued = toWindow && d.presenter;
  const bool direct = toWindow && samples == 0 && !queued;
  // A view of half the size is doubled, pixel for pixel: on a software
  // rasteriser filtering each of a big window's pixels costs about what
  // the smaller view saves. With frames queued the presenter doubles it as
  // it reads the frame back, under the interface, and the rasteriser never
  // shades the window's pixels for it.
  const bool nearest = std::abs(scale - 0.5f) < 1e-3f;
  const bool compose = queued && scaled && nearest;
  if (queued) std::swap(d.finalTarget, d.spareTarget);
  if (compose) std::swap(d.sceneTarget, d.spareScene);
  if (!direct) d.finalTarget->ensure(w, h, 0);
  if (samples || scaled) d.sceneTarget->ensure(sw, sh, samples);
  const GLuint finalFbo = direct ? 0 : d.finalTarget->fbo();
  const GLuint sceneFbo = samples || scaled ? d.sceneTarget->fbo() : finalFbo;

  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
  glViewport(0, 0, sw, sh);
  glDisable(GL_SCISSOR_TEST);

  const CameraPose pose = d.cameraOverride.value_or(d.rt.hasScene() ? d.rt.media().pose() : CameraPose{});
  const ViewSetup view = viewFromPose(pose, sw, sh);
  // A playing video (the intro) covers the whole screen with opaque
  // pictures: the 3D view under it would be drawn for nothing.
  const bool videoCovers = d.rt.hasScene() && d.rt.media().playingVideo() != nullptr;
  // So does the rewarded video's placeholder, over the interface as well.
  const bool adCovers = d.rt.hasScene() && d.services.covers(d.rt);
  if (d.rt.hasScene() && !videoCovers && !adCovers) {
    gatherScene(d.rt, *d.renderer, view);
    d.particles.collect(*d.renderer);
    // No flush between the view and the interface: on a threaded software
    // rasteriser one more batch of work in the frame made the frames of a
    // busy machine a tenth slower, and a quiet one's no faster.
    d.renderer->draw(sceneFbo);
  } else {
    glClearColor(0.1f, 0.09f, 0.12f, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  if (compose) {
    // Cleared below, once it is known where the interface draws.
  } else if (scaled) {
    glBindFramebuffer(GL_FRAMEBUFFER, finalFbo);
    glViewport(0, 0, w, h);
    if (!d.upscale) {
      d.upscale.emplace("upscale", shaders::kUpscaleVert, shaders::kUpscaleFrag);
      glGenVertexArrays(1, &d.upscaleVao);
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    d.upscale->use();
    d.upscale->set("uView", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, d.sceneTarget->colorTexture());
    const GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glBindVertexArray(d.upscaleVao);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
  } else if (samples) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.sceneTarget->fbo());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, finalFbo);
    glBlitFramebuffer(0, 0, sw, sh, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }

  glBindFramebuffer(GL_FRAMEBUFFER, finalFbo);
  glViewport(0, 0, w, h);
  d.painter->begin(w, h);
  if (d.rt.hasScene()) {
    if (!adCovers) {
      drawVideos(d.rt, *d.painter, *d.font);
      d.ui.draw(d.rt, *d.painter, *d.font);
    }
    d.services.draw(d.rt, *d.painter, *d.font);
  }
  drawSaveProblem(d.rt, *d.painter, *d.font);
  if (d.showFrameTime) {
    double sum = 0;
    for (double ms : d.frameHistory) sum += ms;
    const double avg = d.frameHistory.empty() ? 0 : sum / d.frameHistory.size();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f ms  %.0f fps", avg, avg > 0 ? 1000.0 / avg : 0.0);
    const float unit = std::min(w / 1080.0f, h / 1920.0f);
    TextStyle ts;
    ts.sizePx = std::max(12.0f, 34 * unit);
    ts.align = TextAlign::TopLeft;
    ts.wrap = false;
    const glm::vec2 box(420 * unit + 20, ts.sizePx * 1.5f);
    const glm::vec2 lo(8, h - 8 - box.y);
    RectStyle bg;
    bg.top = bg.bottom = Color(0, 0, 0, 0.55f);
    bg.radius = 8;
    d.painter->rect(Xform{}, lo, lo + box, bg);
    const TextBlock tb = layoutText(*d.font, {{buf, Color(0.75f, 1, 0.6f, 1)}}, ts, box - glm::vec2(16, 8));
    d.painter->text(Xform{}, tb, lo + glm::vec2(10, 4), ts.sizePx, true);
  }
  d.stats.uiVertices = d.painter->queuedVertices();
  d.uiRows.clear();
  bool uiThere = false;
  if (compose) {
    // The interface over nothing, premultiplied, so that what it leaves
    // uncovered is its alpha; and only in the rows it draws into, which
    // are all the presenter reads of it. A game's interface is a few bars
    // and buttons: most of a big window is the view alone.
    const uint64_t digest = d.painter->queuedDigest();
    // A still interface (the start screen, a panel waiting for a tap) is
    // already in this target from the last time it was drawn into: on a
    // software rasteriser its pictures are most of a big window's frame.
    uiThere = digest != 0 && d.finalTarget->contentTag == digest;
    if (!uiThere) {
      glClearColor(0, 0, 0, 0);
      glEnable(GL_SCISSOR_TEST);
      for (const glm::ivec2 r : d.painter->rowsCovered()) {
        glScissor(0, r.x, w, r.y - r.x);
        glClear(GL_COLOR_BUFFER_BIT);
      }
      glDisable(GL_SCISSOR_TEST);
    }
    for (const glm::ivec2 r : d.painter->rowsCovered()) d.uiRows.emplace_back(r.x, r.y);
    d.finalTarget->contentTag = digest;
  } else if (!direct) {
    d.finalTarget->contentTag = 0;
  }
  d.stats.interfaceKept = uiThere;
  if (uiThere) d.painter->discard();
  else d.painter->flush();

  const RenderStats& rs = d.renderer->stats();
  d.stats.meshInstances = rs.instances;
  d.stats.meshesCulled = rs.culled;
  d.stats.meshesHidden = rs.occluded;
  d.stats.shadowCasters = rs.shadowCasters;
  d.stats.particles = rs.particles;
  d.stats.triangles = rs.triangles;
  d.stats.newShaders = rs.newShaders;
  d.stats.opaqueShaded = rs.opaqueShaded;
  d.stats.renderScale = scale;
  d.stats.stillShadowsRedrawn = rs.staticShadowRedraws > 0;
  d.stats.stillShadowsMended = rs.staticShadowMends > 0;
  d.stats.drawCalls = rs.drawCalls + d.painter->drawCalls();

  d.drawn = true;
  d.drawnDirect = direct;
  d.composed = compose;
  if (queued) {
    if (d.screenshotRequested) d.shot = readPixels();
    if (compose)
      d.presenter->submit(d.finalTarget->colorTexture(), w, h, d.sceneTarget->colorTexture(), sw, sh, d.uiRows);
    else
      d.presenter->submit(d.finalTarget->colorTexture(), w, h);
  } else if (toWindow) {
    if (!direct) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, d.finalTarget->fbo());
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // After the swap the back buffer is undefined: keep the frame asked for.
    if (d.screenshotRequested) {
      d.inRender = true;
      d.shot = readPixels();
      d.inRender = false;
    }
    SDL_GL_SwapWindow(d.window);
  } else {
    glFlush();
  }
  const auto t1 = std::chrono::steady_clock::now();
  // A queued frame is drawn while the next is laid out: its time is the
  // time between two frames shown.
  d.lastFrameMs = std::chrono::duration<double, std::milli>(t1 - (queued && d.lastShown ? *d.lastShown : t0)).count();
  if (queued) d.lastShown = t1;
  d.frameHistory.push_back(d.lastFrameMs);
  // A frame that made shaders, or came after one (a queued frame's time is
  // mostly its predecessor's drawing), is slow once and says nothing of the
  // view's size.
  const bool madeShaders = d.stats.newShaders > 0 || d.shadersBefore;
  d.shadersBefore = d.stats.newShaders > 0;
  if (toWindow && !madeShaders) d.scale.frameShown(d.lastFrameMs);
  while (d.frameHistory.size() > 30) d.frameHistory.pop_front();
}

Pixels Front::readPixels() {
  Impl& d = *impl_;
  Pixels px;
  if (!d.drawn) return px;
  SDL_GL_MakeCurrent(d.window, d.gl);
  if (d.drawnDirect && !d.inRender) {
    // The window's buffers cannot be read back reliably once shown: draw
    // the same state again off screen.
    drawFrame(false);
  }
  if (d.drawnDirect) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(d.window, &w, &h);
    px.width = w;
    px.height = h;
  } else {
    px.width = d.finalTarget->width();
    px.height = d.finalTarget->height();
  }
  px.rgba.resize(static_cast<size_t>(px.width) * px.height * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, d.drawnDirect ? 0 : d.finalTarget->fbo());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, px.width, px.height, GL_RGBA, GL_UNSIGNED_BYTE, px.rgba.data());
  if (d.composed) {
    // The same frame as the window shows, put together the same way.
    const int vw = d.sceneTarget->width(), vh = d.sceneTarget->height();
    std::vector<uint8_t> view(static_cast<size_t>(vw) * vh * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.sceneTarget->fbo());
    glReadPixels(0, 0, vw, vh, GL_RGBA, GL_UNSIGNED_BYTE, view.data());
    std::vector<uint8_t> ui = std::move(px.rgba), rows(static_cast<size_t>(px.height), 0);
    for (const auto& [first, end] : d.uiRows)
      std::fill(rows.begin() + std::clamp(first, 0, px.height), rows.begin() + std::clamp(end, 0, px.height), 1);
    px.rgba.resize(ui.size());
    composeOverView(ui.data(), px.width, px.height, view.data(), vw, vh, px.rgba.data(), false, false, rows.data());
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // The frame is premultiplied over an opaque backdrop; a screenshot is opaque.
  for (size_t i = 3; i < px.rgba.size(); i += 4) px.rgba[i] = 255;
  return px;
}

bool Front::saveScreenshot(const std::string& file) {
  Impl& d = *impl_;
  // F12 in a window: the frame kept before it was shown.
  const Pixels px = d.shot.width ? std::move(d.shot) : readPixels();
  // A move empties rgba but leaves width as it was, so without this reset the next call would take
  // the leftover for a kept frame.
  d.shot = Pixels{};
  if (px.width == 0) {
    Log::error("screenshot " + file + ": nothing has been drawn yet");
    return false;
  }
  std::error_code ec;
  const std::filesystem::path p(file);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  std::string err;
  if (!writePng(file, px.width, px.height, px.rgba, true, err)) {
    Log::error("screenshot " + file + ": " + err);
    return false;
  }
  Log::info("screenshot written to " + file);
  return true;
}

bool Front::framesQueued() const { return impl_->presenter != nullptr; }

void Front::countShaded(bool on) { impl_->renderer->countShaded = on; }

void Front::showLatest() {
  if (impl_->presenter) impl_->presenter->showLatest();
}

// Empty without a presenter, as nothing else here keeps the shown frame.
Pixels Front::shownPixels() {
  Pixels px;
  if (impl_->presenter) impl_->presenter->readShown(px.width, px.height, px.rgba);
  return px;
}

double Front::lastFrameMs() const { return impl_->lastFrameMs; }

float Front::renderScale() const { return impl_->cfg.hidden && impl_->scale.following() ? 1.0f : impl_->scale.scale(); }

void Front::setLowRenderScale(float scale) {
  impl_->cfg.lowRenderScale = scale;
  if (impl_->scaleMode == 2) impl_->scaleMode = 0;  // taken up at the next frame
}

glm::ivec2 Front::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return {w, h};
}

bool Front::fullscreen() const { return impl_->fullscreen; }

// The flag changes only when SDL reports success, so fullscreen() keeps its old answer after a
// failure. Hidden fronts ignore the call.
void Front::setFullscreen(bool on) {
  Impl& d = *impl_;
  if (d.cfg.hidden || on == d.fullscreen) return;
  if (SDL_SetWindowFullscreen(d.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
    d.fullscreen = on;
  else
    Log::warning(std::string("fullscreen could not be switched: ") + SDL_GetError());
}

void Front::setShowFrameTime(bool on) { impl_->showFrameTime = on; }
bool Front::showFrameTime() const { return impl_->showFrameTime; }

// Reading the request clears it, so one press of F12 is reported once. While it stands, render
// keeps each windowed frame in shot; if it is taken before a render, saveScreenshot has to fall
// back on readPixels.
bool Front::takeScreenshotRequest() {
  const bool r = impl_->screenshotRequested;
  impl_->screenshotRequested = false;
  return r;
}

bool Front::audioAvailable() const { return impl_->audioOn; }

// A front configured as hidden reports true; only an ordinary window that is minimised or hidden
// gives false.
bool Front::windowShown() const {
  if (impl_->cfg.hidden) return true;
  return (SDL_GetWindowFlags(impl_->window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0;
}

void Front::setCameraOverride(std::optional<CameraPose> pose) { impl_->cameraOverride = pose; }

void Front::setServiceCatalog(std::vector<std::string> ids) { impl_->services.setCatalog(impl_->rt, ids); }

const FrameStats& Front::stats() const { return impl_->stats; }

int Front::controllers() const { return impl_->inputMap.controllers(); }

}  // namespace engine
