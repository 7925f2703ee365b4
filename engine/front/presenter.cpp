#include "engine/front/presenter.h"

#include <algorithm>
#include <cstring>

namespace engine::front {
namespace {

// RGBA bytes to BGRA, eight pixels a step: as little-endian words 0xAABBGGRR
// become 0xAARRGGBB.
void swapRedBlue(const uint8_t* src, uint8_t* dst, size_t pixels) {
  using Words = uint32_t __attribute__((vector_size(32)));
  size_t i = 0;
  for (; i + 8 <= pixels; i += 8) {
    Words v;
    std::memcpy(&v, src + i * 4, sizeof v);
    // Per word, 0x44332211 becomes 0x44112233: alpha and green stay, red and blue change places.
    v = (v & 0xff00ff00u) | ((v >> 16) & 0xffu) | ((v & 0xffu) << 16);
    std::memcpy(dst + i * 4, &v, sizeof v);
  }
  // The last pixels % 8 go one by one: for a width of 1366, six.
  for (; i < pixels; ++i) {
    dst[i * 4] = src[i * 4 + 2];
    dst[i * 4 + 1] = src[i * 4 + 1];
    dst[i * 4 + 2] = src[i * 4];
    dst[i * 4 + 3] = src[i * 4 + 3];
  }
}

using Words = uint32_t __attribute__((vector_size(16)));
using Pair = uint32_t __attribute__((vector_size(8)));
using Bytes = uint8_t __attribute__((vector_size(16)));

// Four pixels of the interface (premultiplied) over four of the view: the
// interface's colour plus the view's through what the interface leaves
// uncovered, as GL's blending of the interface over the view would make
// it, rounded to the nearest level. Red and blue go side by side in the
// two halves of each word, so that every step is on all four at once; no
// product of a level and a share overflows its half.
inline Words over4(Words ui, Words view, bool bgr) {
  const Words k = 255 - (ui >> 24);
  Words rb = (view & 0x00ff00ffu) * k + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
  Words g = ((view >> 8) & 0xffu) * k + 0x80u;
  g = ((g + (g >> 8)) >> 8) & 0xffu;
  // Level by level, saturating: a glow's light adds to what is under it.
  const Bytes a = reinterpret_cast<Bytes>(ui);
  Bytes sum = a + reinterpret_cast<Bytes>(rb | (g << 8));
  sum |= reinterpret_cast<Bytes>(sum < a);
  Words out = reinterpret_cast<Words>(sum) | 0xff000000u;
  if (bgr) out = (out & 0xff00ff00u) | ((out >> 16) & 0xffu) | ((out & 0xffu) << 16);
  return out;
}

// The view's pixels alone, where the interface leaves them wholly uncovered.
inline Words opaque4(Words view, bool bgr) {
  Words out = view | 0xff000000u;
  if (bgr) out = (out & 0xff00ff00u) | ((out >> 16) & 0xffu) | ((out & 0xffu) << 16);
  return out;
}

// One row. Where the view is exactly half as wide its pixels are doubled
// with a shuffle, and most of a game frame's interface is transparent,
// where the blend has nothing to add; elsewhere each pixel is looked up.
void composeRow(const uint8_t* ui, const uint8_t* view, const int* cols, bool doubled, int w, uint8_t* out, bool bgr) {
  int x = 0;
  Words u, v;
  if (doubled) {
    for (; x + 4 <= w; x += 4) {
      std::memcpy(&u, ui + x * 4, sizeof u);
      Pair two;
      std::memcpy(&two, view + x * 2, sizeof two);
      v = __builtin_shufflevector(two, two, 0, 0, 1, 1);
      v = (u[0] | u[1] | u[2] | u[3]) == 0 ? opaque4(v, bgr) : over4(u, v, bgr);
      std::memcpy(out + x * 4, &v, sizeof v);
    }
  }
  for (; x < w; x += 4) {
    const int n = std::min(4, w - x);
    uint32_t lanes[4] = {};
    u = Words{};
    std::memcpy(&u, ui + x * 4, static_cast<size_t>(n) * 4);
    for (int i = 0; i < n; ++i) std::memcpy(lanes + i, view + static_cast<size_t>(cols[x + i]) * 4, 4);
    std::memcpy(&v, lanes, sizeof v);
    v = over4(u, v, bgr);
    std::memcpy(out + x * 4, &v, static_cast<size_t>(n) * 4);
  }
}

// A row with nothing of the interface in it.
void viewRow(const uint8_t* view, const int* cols, bool doubled, int w, uint8_t* out, bool bgr) {
  int x = 0;
  Words v;
  if (doubled) {
    for (; x + 4 <= w; x += 4) {
      Pair two;
      std::memcpy(&two, view + x * 2, sizeof two);
      v = opaque4(__builtin_shufflevector(two, two, 0, 0, 1, 1), bgr);
      std::memcpy(out + x * 4, &v, sizeof v);
    }
  }
  for (; x < w; ++x) {
    uint32_t p;
    std::memcpy(&p, view + static_cast<size_t>(cols[x]) * 4, 4);
    p |= 0xff000000u;
    if (bgr) p = (p & 0xff00ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
    std::memcpy(out + x * 4, &p, 4);
  }
}

}  // namespace

void composeOverView(const uint8_t* ui, int w, int h, const uint8_t* view, int vw, int vh, uint8_t* out, bool flip,
                     bool bgr, const uint8_t* uiRows) {
  if (w <= 0 || h <= 0 || vw <= 0 || vh <= 0) return;
  // Which view pixel each of the window's falls in: the one under its
  // centre, as GL's nearest filter takes it.
  std::vector<int> cols(static_cast<size_t>(w));
  for (int x = 0; x < w; ++x) cols[x] = static_cast<int>((2LL * x + 1) * vw / (2LL * w));
  const bool doubled = vw * 2 == w;
  const size_t row = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h; ++y) {
    const int vy = static_cast<int>((2LL * y + 1) * vh / (2LL * h));
    uint8_t* dst = out + static_cast<size_t>(flip ? h - 1 - y : y) * row;
    const uint8_t* src = view + static_cast<size_t>(vy) * vw * 4;
    if (uiRows && !uiRows[y])
      viewRow(src, cols.data(), doubled, w, dst, bgr);
    else
      composeRow(ui + static_cast<size_t>(y) * row, src, cols.data(), doubled, w, dst, bgr);
  }
}

std::unique_ptr<FramePresenter> FramePresenter::create(SDL_Window* window, SDL_GLContext gl, std::string& why) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface) {
    why = std::string("no window surface (") + SDL_GetError() + ")";
    return nullptr;
  }
  const SDL_PixelFormat& f = *surface->format;
  const bool bgr = f.Rmask == 0x00ff0000u && f.Gmask == 0x0000ff00u && f.Bmask == 0x000000ffu;
  const bool rgb = f.Rmask == 0x000000ffu && f.Gmask == 0x0000ff00u && f.Bmask == 0x00ff0000u;
  // show() copies raw 32-bit pixels and read() produces only these two byte orders, so a surface
  // of another kind is refused here.
  if (SDL_BYTEORDER != SDL_LIL_ENDIAN || f.BytesPerPixel != 4 || !(bgr || rgb)) {
    why = std::string("the window surface is ") + SDL_GetPixelFormatName(f.format);
    return nullptr;
  }
  SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
  SDL_GLContext reader = SDL_GL_CreateContext(window);
  SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
  // SDL makes a new context current, so gl is put back; the reader must also be released here
  // before its thread can take it.
  SDL_GL_MakeCurrent(window, gl);
  if (!reader) {
    why = std::string("no second GL context (") + SDL_GetError() + ")";
    return nullptr;
  }
  std::unique_ptr<FramePresenter> p(new FramePresenter(window, reader));
  p->bgr_ = bgr;
  p->thread_ = std::thread([q = p.get()] { q->run(); });
  std::unique_lock<std::mutex> lock(p->mutex_);
  p->cv_.wait(lock, [&] { return p->started_; });
  if (!p->startedOk_) {
    why = "the reading thread could not use its GL context";
    lock.unlock();
    return nullptr;
  }
  return p;
}

FramePresenter::FramePresenter(SDL_Window* window, SDL_GLContext reader)
    : window_(window), reader_(reader) {}

FramePresenter::~FramePresenter() {
  {
    // Set under the lock, so that the reader cannot miss it between its check and its wait.
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  cv_.notify_all();
  if (thread_.joinable()) thread_.join();
  SDL_GL_DeleteContext(reader_);
}

void FramePresenter::run() {
  // Made current while the game's thread waits in create(): the window
  // system is touched here only now and when the thread ends.
  const bool ok = SDL_GL_MakeCurrent(window_, reader_) == 0;
  if (ok) {
    glGenFramebuffers(1, &fbo_);
    // Both bindings ours, so that nothing here looks at the window's own
    // buffers (which would ask the window system).
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    started_ = true;
    startedOk_ = ok;
  }
  cv_.notify_all();
  if (!ok) return;
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      cv_.wait(lock, [&] { return stop_ || pending_; });
      // A stop lets a pending job finish first, so that its fence is still deleted in read().
      if (!pending_) break;
      job = job_;
    }
    // Runs without the lock; pending_ stays set and keeps the other thread off the pixels.
    read(job);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      pending_ = false;
      ready_ = true;
    }
    cv_.notify_all();
  }
  glDeleteFramebuffers(1, &fbo_);
  SDL_GL_MakeCurrent(window_, nullptr);
}

void FramePresenter::read(const Job& job) {
  // The fence stands after the whole frame: once it is signalled the
  // texture holds it, and this context has nothing of its own queued that
  // a read-back would wait for.
  GLenum r = GL_TIMEOUT_EXPIRED;
  while (r == GL_TIMEOUT_EXPIRED) r = glClientWaitSync(job.fence, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
  glDeleteSync(job.fence);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, job.tex, 0);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  const size_t row = static_cast<size_t>(job.w) * 4;
  raw_.resize(row * job.h);
  pixels_.resize(row * job.h);
  if (job.view) {
    // Only the rows the interface drew into.
    rowFlags_.assign(static_cast<size_t>(job.h), 0);
    for (const auto& [first, end] : job.uiRows) {
      const int y0 = std::clamp(first, 0, job.h), y1 = std::clamp(end, y0, job.h);
      if (y1 == y0) continue;
      glReadPixels(0, y0, job.w, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE, raw_.data() + static_cast<size_t>(y0) * row);
      std::fill(rowFlags_.begin() + y0, rowFlags_.begin() + y1, 1);
    }
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, job.view, 0);
    rawView_.resize(static_cast<size_t>(job.vw) * job.vh * 4);
    glReadPixels(0, 0, job.vw, job.vh, GL_RGBA, GL_UNSIGNED_BYTE, rawView_.data());
    composeOverView(raw_.data(), job.w, job.h, rawView_.data(), job.vw, job.vh, pixels_.data(), true, bgr_,
                    rowFlags_.data());
    pw_ = job.w;
    ph_ = job.h;
    return;
  }
  // In the texture's own order, a plain copy: the driver's reordering goes
  // pixel by pixel. Turned the window's way up (and its byte order) here.
  glReadPixels(0, 0, job.w, job.h, GL_RGBA, GL_UNSIGNED_BYTE, raw_.data());
  for (int y = 0; y < job.h; ++y) {
    const uint8_t* src = raw_.data() + static_cast<size_t>(job.h - 1 - y) * row;
    uint8_t* dst = pixels_.data() + static_cast<size_t>(y) * row;
    if (bgr_)
      swapRedBlue(src, dst, static_cast<size_t>(job.w));
    else
      std::memcpy(dst, src, row);
  }
  pw_ = job.w;
  ph_ = job.h;
}

void FramePresenter::submit(GLuint colorTex, int w, int h, GLuint viewTex, int vw, int vh, RowRuns uiRows) {
  GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  glFlush();
  std::unique_lock<std::mutex> lock(mutex_);
  cv_.wait(lock, [&] { return !pending_; });
  if (ready_) show();
  job_ = Job{colorTex, w, h, viewTex, vw, vh, std::move(uiRows), fence};
  pending_ = true;
  lock.unlock();
  cv_.notify_all();
}

void FramePresenter::showLatest() {
  std::unique_lock<std::mutex> lock(mutex_);
  cv_.wait(lock, [&] { return !pending_; });
  if (ready_) show();
}

void FramePresenter::show() {
  ready_ = false;
  using Clock = std::chrono::steady_clock;
  auto now = Clock::now();
  if (meanInterval_ > 0) {
    // Never past a 60 Hz refresh's worth: pacing is to even the frames
    // out, not to slow them down.
    const double pace = std::min(meanInterval_ * 0.85, 1000.0 / 60 * 0.9);
    const auto due = lastShow_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(pace));
    if (now < due) {
      std::this_thread::sleep_until(due);
      now = Clock::now();
    }
  }
  if (lastShow_ != Clock::time_point{}) {
    const double ms = std::chrono::duration<double, std::milli>(now - lastShow_).count();
    // A long pause (the game held, a scene loading) says nothing of the
    // frames' pace.
    if (ms < 250) meanInterval_ = meanInterval_ > 0 ? meanInterval_ * 0.8 + ms * 0.2 : ms;
  }
  lastShow_ = now;
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (!s || pw_ <= 0 || ph_ <= 0) return;
  if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
  const int rows = std::min(ph_, s->h);
  const size_t bytes = static_cast<size_t>(std::min(pw_, s->w)) * 4;
  auto* dst = static_cast<uint8_t*>(s->pixels);
  for (int y = 0; y < rows; ++y)
    std::memcpy(dst + static_cast<size_t>(y) * s->pitch, pixels_.data() + static_cast<size_t>(y) * pw_ * 4, bytes);
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  SDL_UpdateWindowSurface(window_);
}

void FramePresenter::readShown(int& w, int& h, std::vector<uint8_t>& rgba) {
  std::lock_guard<std::mutex> lock(mutex_);
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  w = s ? s->w : 0;
  h = s ? s->h : 0;
  // Alpha starts at 255 and stays so, since the loop below writes only the three colours.
  rgba.assign(static_cast<size_t>(w) * h * 4, 255);
  if (!s) return;
  if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
  const auto* src = static_cast<const uint8_t*>(s->pixels);
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = src + static_cast<size_t>(h - 1 - y) * s->pitch;
    uint8_t* out = rgba.data() + static_cast<size_t>(y) * w * 4;
    for (int x = 0; x < w; ++x) {
      out[x * 4 + 0] = row[x * 4 + (bgr_ ? 2 : 0)];
      out[x * 4 + 1] = row[x * 4 + 1];
      out[x * 4 + 2] = row[x * 4 + (bgr_ ? 0 : 2)];
    }
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
}

}  // namespace engine::front
