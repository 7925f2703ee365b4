/*
 * Builds and owns OpenGL objects. A Program goes through compile for each of its two sources, is
 * linked, and then answers uniform lookups from a cache that moves along with the program name.
 * RenderTarget keeps a framebuffer with its colour and depth storage, which ensure must create
 * before the first use and rebuilds on a change. Both free their GL names on destruction, so the
 * context has to outlive them. streamToBuffer and hashBytes stand apart and keep no state: the
 * caller holds the capacity and the running hash.
 */
#include "engine/front/gl_util.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace engine::front {
namespace {

// The caller owns the returned shader. On failure it is deleted before the throw, and one spare
// zero byte keeps the log a valid string even when the driver reports a length of 0.
GLuint compile(const std::string& name, GLenum type, const char* src) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(static_cast<size_t>(len) + 1, 0);
    glGetShaderInfoLog(s, len, nullptr, log.data());
    glDeleteShader(s);
    throw std::runtime_error("shader \"" + name + "\" (" + (type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                             ") does not compile: " + log.data());
  }
  return s;
}

}  // namespace

Program::Program(const std::string& name, const char* vertex, const char* fragment) {
  const GLuint vs = compile(name, GL_VERTEX_SHADER, vertex);
  const GLuint fs = compile(name, GL_FRAGMENT_SHADER, fragment);
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // An attached shader is only marked for deletion, so GL keeps both until the program itself
  // goes.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(static_cast<size_t>(len) + 1, 0);
    glGetProgramInfoLog(id_, len, nullptr, log.data());
    // A constructor that throws gets no destructor call, so the program has to be freed here.
    glDeleteProgram(id_);
    id_ = 0;
    throw std::runtime_error("shader \"" + name + "\" does not link: " + log.data());
  }
}

Program::~Program() {
  if (id_) glDeleteProgram(id_);
}

// The source is left with name 0, which its destructor skips; otherwise both objects would delete
// the same program.
Program::Program(Program&& o) noexcept : id_(o.id_), locs_(std::move(o.locs_)) { o.id_ = 0; }

Program& Program::operator=(Program&& o) noexcept {
  if (this != &o) {
    if (id_) glDeleteProgram(id_);
    id_ = o.id_;
    locs_ = std::move(o.locs_);
    o.id_ = 0;
  }
  return *this;
}

void streamToBuffer(GLuint buffer, size_t& capacity, const void* data, size_t bytes, size_t minBytes) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  // With a capacity of 1000, 1200 bytes grow it to 2000 and 3000 bytes to 3000. The capacity
  // belongs to one buffer and must be passed back unchanged on the next call.
  if (bytes > capacity || capacity == 0) capacity = std::max({bytes, capacity * 2, minBytes});
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

uint64_t hashBytes(uint64_t h, const void* data, size_t bytes) {
  const auto* p = static_cast<const unsigned char*>(data);
  size_t i = 0;
  // Twelve bytes are taken as one word and four single bytes. Splitting the same data over several
  // calls can therefore give another hash, so compare only hashes fed in the same pieces. The
  // memcpy allows data at any alignment.
  for (; i + 8 <= bytes; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    h = (h ^ w) * 0x100000001b3ull;
    // Multiplying carries changes only towards the high bits; the shift brings them back down.
    h ^= h >> 29;
  }
  for (; i < bytes; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
  return h;
}

// A name the program doesn't use gives -1, which is cached too, and GL silently ignores a uniform
// set at -1. The set overloads act on the program in use, so use() must come first.
GLint Program::loc(const char* name) {
  auto it = locs_.find(name);
  if (it != locs_.end()) return it->second;
  const GLint l = glGetUniformLocation(id_, name);
  locs_.emplace(name, l);
  return l;
}

RenderTarget::~RenderTarget() { release(); }

void RenderTarget::release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (color_) glDeleteTextures(1, &color_);
  if (colorRb_) glDeleteRenderbuffers(1, &colorRb_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  fbo_ = color_ = colorRb_ = depth_ = 0;
}

// A rebuild leaves the new framebuffer bound, while the early return binds nothing, so callers
// must bind for themselves.
void RenderTarget::ensure(int w, int h, int samples) {
  if (w == w_ && h == h_ && samples == samples_ && fbo_) return;
  release();
  contentTag = 0;
  w_ = w;
  h_ = h;
  samples_ = samples;
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  // The multisampled branch leaves color_ at 0: there is no texture to sample, and the pixels must
  // be resolved into another target first.
  if (samples > 1) {
    glGenRenderbuffers(1, &colorRb_);
    glBindRenderbuffer(GL_RENDERBUFFER, colorRb_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb_);
  } else {
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The texture has a single level, and GL's default minifying filter expects mipmaps, without
    // which it could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  }
  // Depth only, as floats: nothing draws with a stencil, and a software
  // rasteriser tests float depths without converting them (3 % of the game
  // scene's frame against 24-bit depth with stencil).
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  // Depth needs the same sample count as the colour buffer, or the framebuffer is incomplete.
  if (samples > 1)
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT32F, w, h);
  else
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT32F, w, h);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    throw std::runtime_error("render target " + std::to_string(w) + "x" + std::to_string(h) + " is incomplete");
}

}  // namespace engine::front
