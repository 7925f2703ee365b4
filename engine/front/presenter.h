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
//
// A frame may come in two pictures: the interface over a transparent
// backdrop, and the 3D view drawn smaller. The reading thread then puts the
// view, its pixels repeated, under the interface as it turns the frame the
// window's way up: it touches every pixel there anyway, where stretching
// the view in GL would have the rasteriser shade each of them once more.
#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace engine::front {

// The interface `ui` (w x h, premultiplied RGBA over a transparent
// backdrop) over the 3D view `view` (vw x vh, RGBA, opaque) stretched to
// w x h by the nearest pixel, as GL's nearest filter samples it: into `out`
// (w x h, opaque), rows in the inputs' order or, with `flip`, turned over,
// and with `bgr` in the byte order B, G, R, x. Inputs have rows from the
// bottom, packed. With `uiRows` (h flags), the rows flagged 0 are taken as
// transparent, whatever `ui` holds there.
void composeOverView(const uint8_t* ui, int w, int h, const uint8_t* view, int vw, int vh, uint8_t* out, bool flip,
                     bool bgr, const uint8_t* uiRows = nullptr);

// Runs of rows [first, end), from the bottom.
using RowRuns = std::vector<std::pair<int, int>>;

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
  //
  // With `viewTex` (vw x vh, RGBA8), `colorTex` holds only the interface,
  // premultiplied over a transparent backdrop, and the shown frame is it
  // over the view stretched by the nearest pixel (composeOverView), where
  // only the rows in `uiRows` hold any of the interface. The view's texture
  // is held as long as the frame's.
  void submit(GLuint colorTex, int w, int h, GLuint viewTex = 0, int vw = 0, int vh = 0, RowRuns uiRows = {});
  // Shows the frame submitted last, waiting for the rasteriser to draw it.
  void showLatest();
  // What the window's surface holds: RGBA rows from the bottom.
  void readShown(int& w, int& h, std::vector<uint8_t>& rgba);

 private:
  FramePresenter(SDL_Window* window, SDL_GLContext reader);
  struct Job {
    GLuint tex = 0;
    int w = 0, h = 0;
    GLuint view = 0;  // 0: tex is the whole frame
    int vw = 0, vh = 0;
    RowRuns uiRows;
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
  std::vector<uint8_t> rawView_;  // the 3D view, when it came apart
  std::vector<uint8_t> rowFlags_;  // ... and the rows of the interface that were read
  std::vector<uint8_t> pixels_;  // as the window takes them: rows from the top
  int pw_ = 0, ph_ = 0;
  GLuint fbo_ = 0;        // the reader's own: framebuffers are not shared
  // Frames shown evenly: a frame read back early waits for its turn, up to
  // most of the recent frames' mean interval. Two frames in the queue share
  // two cores, so one that comes early makes the next one late, and the
  // window would show them short, long, short, long.
  std::chrono::steady_clock::time_point lastShow_{};
  double meanInterval_ = 0;  // ms, a moving mean of the intervals between frames shown
};

}  // namespace engine::front
