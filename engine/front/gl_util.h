#pragma once
// Small OpenGL helpers for the renderer: shader programs that report their
// compile errors by name, and owning handles. Everything here needs a
// current GL 3.3 core context.
#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include <glm/glm.hpp>

namespace engine::front {

class Program {
 public:
  Program() = default;
  // Throws std::runtime_error naming the program and the compiler's message.
  Program(const std::string& name, const char* vertex, const char* fragment);
  ~Program();
  Program(Program&& o) noexcept;
  Program& operator=(Program&& o) noexcept;
  Program(const Program&) = delete;

  void use() const { glUseProgram(id_); }
  GLuint id() const { return id_; }
  GLint loc(const char* name);
  void set(const char* name, int v) { glUniform1i(loc(name), v); }
  void set(const char* name, float v) { glUniform1f(loc(name), v); }
  void set(const char* name, const glm::vec2& v) { glUniform2f(loc(name), v.x, v.y); }
  void set(const char* name, const glm::vec3& v) { glUniform3f(loc(name), v.x, v.y, v.z); }
  void set(const char* name, const glm::vec4& v) { glUniform4f(loc(name), v.x, v.y, v.z, v.w); }
  void set(const char* name, const glm::mat4& m) { glUniformMatrix4fv(loc(name), 1, GL_FALSE, &m[0][0]); }

 private:
  GLuint id_ = 0;
  std::unordered_map<std::string, GLint> locs_;
};

// Data that changes every frame into an array buffer, orphaning its last
// storage (a driver need not wait for the frames still reading it). The
// storage grows to `bytes` (at least `minBytes`), doubling.
void streamToBuffer(GLuint buffer, size_t& capacity, const void* data, size_t bytes, size_t minBytes = 0);

// A running hash of raw bytes (words at a time), to tell whether what is to
// be drawn is the same as before.
uint64_t hashBytes(uint64_t h, const void* data, size_t bytes);
inline constexpr uint64_t kHashSeed = 1469598103934665603ull;

// A render target: colour texture (or multisampled renderbuffer) and depth.
class RenderTarget {
 public:
  RenderTarget() = default;
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  // Recreates the buffers only when the size or sample count changed.
  void ensure(int w, int h, int samples);
  GLuint fbo() const { return fbo_; }
  GLuint colorTexture() const { return color_; }
  int width() const { return w_; }
  int height() const { return h_; }
  int samples() const { return samples_; }
  // What the owner last drew into the colour buffer, as a digest of its
  // own making; 0 (nothing known) whenever the buffers are made anew.
  uint64_t contentTag = 0;

 private:
  void release();
  GLuint fbo_ = 0, color_ = 0, colorRb_ = 0, depth_ = 0;
  int w_ = 0, h_ = 0, samples_ = -1;
};

}  // namespace engine::front
