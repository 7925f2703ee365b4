/*
 * Hands GL frames to a second thread, which reads them back into memory, and copies them from
 * there to the window's surface. create() starts the thread and waits to hear whether its context
 * works; submit() then queues one frame and shows the one before. There is a single job slot, and
 * pending_, guarded by mutex_, says who owns it. While it is set, the reader alone uses raw_,
 * pixels_, pw_ and ph_; once it is clear, the calling thread may show them.
 */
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

}  // namespace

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
  // The job owns the fence made in submit(), and its life ends here.
  glDeleteSync(job.fence);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, job.tex, 0);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  const size_t row = static_cast<size_t>(job.w) * 4;
  raw_.resize(row * job.h);
  pixels_.resize(row * job.h);
  // In the texture's own order, a plain copy: the driver's reordering goes
  // pixel by pixel. Turned the window's way up (and its byte order) here.
  glReadPixels(0, 0, job.w, job.h, GL_RGBA, GL_UNSIGNED_BYTE, raw_.data());
  for (int y = 0; y < job.h; ++y) {
    // Row 0 of the window takes row h - 1 of the read-back.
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

void FramePresenter::submit(GLuint colorTex, int w, int h) {
  GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  // The flush sends the fence on its way; otherwise the reader could wait for a fence still queued
  // in this context.
  glFlush();
  std::unique_lock<std::mutex> lock(mutex_);
  cv_.wait(lock, [&] { return !pending_; });
  // Must come before pending_ is set, after which the reader overwrites pixels_.
  if (ready_) show();
  job_ = Job{colorTex, w, h, fence};
  pending_ = true;
  lock.unlock();
  cv_.notify_all();
}

void FramePresenter::showLatest() {
  std::unique_lock<std::mutex> lock(mutex_);
  cv_.wait(lock, [&] { return !pending_; });
  if (ready_) show();
}

// Called with mutex_ held and no job pending. The flag is cleared first, so a frame that finds no
// surface is dropped, not retried.
void FramePresenter::show() {
  ready_ = false;
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (!s || pw_ <= 0 || ph_ <= 0) return;
  if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
  // Only the overlap is copied: a smaller frame fills the top left, a larger one is cut.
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
