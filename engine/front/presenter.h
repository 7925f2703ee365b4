#pragma once
// Shows frames drawn by a threaded software rasteriser (Mesa's llvmpipe)
// without waiting for them.
//
// A buffer swap waits until the rasteriser has drawn everything queued, so
// the game would lay out its next frame only after this one is drawn, and
// on a small machine half its cores would sit idle in each half of the
// frame. Instead each frame is drawn into a texture of its own, and a
// second GL context, sharing the textures, waits for it on a thread of its
// own and reads it back, while the game lays out and queues the next frame.
// The window then shows it through SDL's window surface. A frame is shown
// one frame late.
//
// Only the reading thread uses its GL context, and it makes no window
// system calls after it starts; every X call stays on the game's thread.
#include <SDL.h>
#include <epoxy/gl.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine::front {

class FramePresenter {
 public:
  // Needs `gl` current on this thread (and leaves it so). Returns nullptr,
  // with the reason in `why`, where a shared context or the window's
  // surface cannot be had.
  static std::unique_ptr<FramePresenter> create(SDL_Window* window, SDL_GLContext gl, std::string& why);
  ~FramePresenter();
  FramePresenter(const FramePresenter&) = delete;
  FramePresenter& operator=(const FramePresenter&) = delete;

  // The frame in `colorTex` (w x h, RGBA8), as queued so far on this
  // thread's context: shows the frame submitted before it (waiting for its
  // read-back, which is done by then unless the rasteriser is behind), then
  // hands this one over. The texture must not be drawn into again until the
  // next submit has returned.
  void submit(GLuint colorTex, int w, int h);
  // Shows the frame submitted last, waiting for the rasteriser to draw it.
  void showLatest();
  // What the window's surface holds: RGBA rows from the bottom.
  void readShown(int& w, int& h, std::vector<uint8_t>& rgba);

 private:
  FramePresenter(SDL_Window* window, SDL_GLContext reader);
  struct Job {
    GLuint tex = 0;
    int w = 0, h = 0;
    GLsync fence = nullptr;
  };
  void run();
  void read(const Job& job);
  void show();

  SDL_Window* window_;
  SDL_GLContext reader_;  // the reading thread's
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable cv_;
  Job job_;
  bool pending_ = false;  // a job waits for the reader or is being read
  bool ready_ = false;    // pixels_ hold a frame not yet shown
  bool stop_ = false;
  bool started_ = false, startedOk_ = false;
  bool bgr_ = true;       // the window surface's byte order: B, G, R, x
  std::vector<uint8_t> raw_;     // as read back: RGBA rows from the bottom
  std::vector<uint8_t> pixels_;  // as the window takes them: rows from the top
  int pw_ = 0, ph_ = 0;
  GLuint fbo_ = 0;        // the reader's own: framebuffers are not shared
};

}  // namespace engine::front
