#include "engine/front/ui_painter.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>

#ifdef __linux__
#include <sys/resource.h>
#endif

#include "engine/data/log.h"
#include "engine/front/pictures.h"

namespace engine::front {
namespace {

constexpr int kIconAtlas = 2048;
constexpr int kIconCell = 256;
constexpr int kIconsPerRow = kIconAtlas / kIconCell;
constexpr int kIconMips = 5;  // the smallest still keeps a cell 8 pixels wide, apart from the next

// An icon's cell as the atlas holds it: rows bottom-up, then each mip level
// (every one half the size of the one before).
std::vector<std::vector<uint8_t>> bakeIcon(std::string_view name) {
  const std::vector<uint8_t> px = drawIcon(name, kIconCell);
  std::vector<std::vector<uint8_t>> levels(kIconMips + 1);
  std::vector<uint8_t>& top = levels[0];
  top.resize(px.size());
  const size_t row = static_cast<size_t>(kIconCell) * 4;
  // GL rows run bottom-up; the drawing's top row goes to the cell's top.
  for (int y = 0; y < kIconCell; ++y)
    std::copy(px.begin() + y * row, px.begin() + (y + 1) * row, top.begin() + (kIconCell - 1 - y) * row);
  // A cell's mips are its own 2 x 2 averages: no cell bleeds into another,
  // so one new cell needs no new mips of the whole atlas.
  for (int l = 1; l <= kIconMips; ++l) {
    const int n = kIconCell >> l;
    const std::vector<uint8_t>& up = levels[l - 1];
    std::vector<uint8_t>& out = levels[l];
    out.resize(static_cast<size_t>(n) * n * 4);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x)
        for (int k = 0; k < 4; ++k) {
          auto at = [&](int xx, int yy) { return up[(static_cast<size_t>(yy) * n * 2 + xx) * 4 + k]; };
          const int sum = at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1);
          out[(static_cast<size_t>(y) * n + x) * 4 + k] = static_cast<uint8_t>((sum + 2) / 4);
        }
  }
  return levels;
}

const char* kUiVs = R"(#version 330 core
layout(location=0) in vec2 aPos;
layout(location=1) in vec2 aUv;
layout(location=2) in vec2 aLocal;
layout(location=3) in vec4 aColor;
layout(location=4) in vec4 aColor2;
layout(location=5) in vec4 aColor3;
layout(location=6) in vec4 aShape;
layout(location=7) in vec4 aExtra;
uniform vec2 uScreen;
out vec2 vUv;
out vec2 vLocal;
out vec4 vColor;
flat out vec4 vColor2;
flat out vec4 vColor3;
flat out vec4 vShape;
flat out vec4 vExtra;
void main() {
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
  vUv = aUv;
  vLocal = aLocal;
  vColor = vec4(aColor.rgb * aColor.a, aColor.a);
  vColor2 = vec4(aColor2.rgb * aColor2.a, aColor2.a);
  vColor3 = vec4(aColor3.rgb * aColor3.a, aColor3.a);
  vShape = aShape;
  vExtra = aExtra;
}
)";

// Every fragment shader starts with these (colours arrive premultiplied).
const char* kUiFsHead = R"(#version 330 core
in vec2 vUv;
in vec2 vLocal;
in vec4 vColor;
flat in vec4 vColor2;
flat in vec4 vColor3;
flat in vec4 vShape;
flat in vec4 vExtra;
uniform sampler2D uFont;
uniform sampler2D uIcons;
out vec4 fragColor;
float sdRoundBox(vec2 p, vec2 b, float r) {
  vec2 q = abs(p) - b + r;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
)";

const char* kRectFs = R"(
void main() {
  float d = sdRoundBox(vLocal, vShape.xy, vShape.z);
  float aa = max(fwidth(d), 0.001);
  float w = max(aa, vShape.w);
  float cov = clamp(0.5 - d / w, 0.0, 1.0);
  if (vShape.w > aa) cov = smoothstep(0.0, 1.0, cov);
  cov = mix(cov, 1.0 - cov, vExtra.y);
  vec4 col = vColor;
  if (vExtra.x > 0.0) col = mix(vColor2, vColor, clamp(0.5 - (d + vExtra.x) / aa, 0.0, 1.0));
  fragColor = col * cov;
}
)";

const char* kIconFs = R"(
void main() {
  vec4 c = texture(uIcons, vUv) * vColor;
  c.rgb = mix(c.rgb, vec3(dot(c.rgb, vec3(0.3, 0.59, 0.11))), vExtra.x);
  fragColor = c;
}
)";

const char* kTextFs = R"(
void main() {
  float dist = texture(uFont, vUv).r + vExtra.y;
  float w = max(fwidth(dist) * 0.7, 0.004);
  float fill = smoothstep(0.5 - w, 0.5 + w, dist);
  float rim = smoothstep(0.5 - vExtra.x - w, 0.5 - vExtra.x + w, dist);
  vec4 col = vColor * fill;
  fragColor = col + vColor2 * rim * (1.0 - col.a);
}
)";

// The inside of a panel or rectangle, where every edge, border and shadow
// term of the full shaders is settled: the colour (vertical gradient), the
// gloss over the face (vLocal.y is the height on the face) and the drop
// shadow behind a translucent body.
const char* kFillFs = R"(
void main() {
  vec4 col = vColor;
  float shine = smoothstep(-0.1, 0.35, vLocal.y) * smoothstep(1.0, 0.5, vLocal.y);
  col.rgb += vec3(vExtra.w * col.a) * shine;
  fragColor = col + vColor3 * (1.0 - col.a);
}
)";

const char* kFlatFs = R"(
void main() {
  fragColor = vColor + vColor3 * (1.0 - vColor.a);
}
)";

// A cached group, pixel for pixel: the quad's corners sit on pixel corners
// and its cache coordinates run with the screen's. Sampled nearest: a
// software rasteriser's plain texture path is quicker than a texel fetch.
const char* kCachedFs = R"(
uniform sampler2D uCache;
uniform float uCacheScale;
void main() {
  fragColor = texture(uCache, vUv * uCacheScale);
}
)";

// A panel or button in one pass: a soft drop shadow, the body with its
// border, the darker lip below the face (the button's depth) and a gloss on
// the upper half of the face.
const char* kPanelFs = R"(
void main() {
  vec2 p = vLocal;
  vec2 hb = vShape.xy;
  float r = vShape.z, bw = vShape.w;
  float blur = vExtra.x, drop = vExtra.y, lip = vExtra.z, gloss = vExtra.w;
  float dBody = sdRoundBox(p, hb, r);
  float aa = max(fwidth(dBody), 0.001);
  float body = clamp(0.5 - dBody / aa, 0.0, 1.0);
  float dShadow = sdRoundBox(p + vec2(0.0, drop), hb, r);
  float shadow = 1.0 - smoothstep(-blur * 0.5, blur * 0.5 + aa, dShadow);
  // The face sits above the lip, inside the border.
  vec2 fc = vec2(0.0, lip * 0.5);
  vec2 fh = max(hb - vec2(bw, bw + lip * 0.5), vec2(0.0));
  float dFace = sdRoundBox(p - fc, fh, max(r - bw, 0.0));
  float face = clamp(0.5 - dFace / aa, 0.0, 1.0);
  float inner = clamp(0.5 - (dBody + bw) / aa, 0.0, 1.0);
  vec4 lipColor = vec4(vColor.rgb * 0.62, vColor.a);
  vec4 col = mix(vColor2, mix(lipColor, vColor, face), inner);
  // The gloss fades in over the middle of the face and out towards its top.
  float rise = (p.y - fc.y) / max(fh.y, 1.0);
  float shine = face * smoothstep(-0.1, 0.35, rise) * smoothstep(1.0, 0.5, rise);
  col.rgb += vec3(gloss * col.a) * shine;
  col *= body;
  fragColor = col + vColor3 * shadow * (1.0 - col.a);
}
)";

Color mul(Color a, Color b) { return a * b; }
Color lighten(Color c, float t) { return Color(glm::mix(glm::vec3(c), glm::vec3(1), t), c.a); }
Color hexc(uint32_t rgb, float a = 1) {
  return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}
const Color kInk = hexc(0x2b1d24);

Color grey(Color c, float amount) {
  if (amount <= 0) return c;
  const float g = glm::dot(glm::vec3(c), glm::vec3(0.3f, 0.59f, 0.11f));
  return Color(glm::mix(glm::vec3(c), glm::vec3(g), amount), c.a);
}

}  // namespace

glm::vec2 Xform::apply(glm::vec2 p) const {
  glm::vec2 q = (p - pivot) * scale;
  if (rotation != 0) {
    const float a = glm::radians(rotation), c = std::cos(a), s = std::sin(a);
    q = {c * q.x - s * q.y, s * q.x + c * q.y};
  }
  q += pivot;
  if (pressScale != 1) q = pressCenter + (q - pressCenter) * pressScale;
  return q;
}

// Every icon is drawn ahead on a thread of its own, quietly, from the start:
// one drawn when it first shows would hold up that frame (the web took a
// tenth of a second). The frame that wants one not drawn yet draws it
// itself, or waits for the one being drawn.
struct UiPainter::IconBaker {
  IconBaker() : once(iconNames().size()), cells(iconNames().size()) {
    worker = std::thread([this] {
#ifdef __linux__
      // Below the game's threads (Linux sets a nice value per thread).
      setpriority(PRIO_PROCESS, 0, 10);
#endif
      for (size_t i = 0; i < cells.size() && !stop; ++i) bake(i);
    });
  }
  ~IconBaker() {
    stop = true;
    worker.join();
  }
  void bake(size_t i) {
    std::call_once(once[i], [&] { cells[i] = bakeIcon(iconNames()[i]); });
  }
  std::vector<std::once_flag> once;
  std::vector<std::vector<std::vector<uint8_t>>> cells;
  std::atomic<bool> stop{false};
  std::thread worker;
};

UiPainter::UiPainter(FontAtlas& font) : font_(font), baker_(std::make_unique<IconBaker>()) {
  programs_[kRect] = Program("ui rect", kUiVs, (std::string(kUiFsHead) + kRectFs).c_str());
  programs_[kIcon] = Program("ui icon", kUiVs, (std::string(kUiFsHead) + kIconFs).c_str());
  programs_[kText] = Program("ui text", kUiVs, (std::string(kUiFsHead) + kTextFs).c_str());
  programs_[kPanel] = Program("ui panel", kUiVs, (std::string(kUiFsHead) + kPanelFs).c_str());
  programs_[kFill] = Program("ui fill", kUiVs, (std::string(kUiFsHead) + kFillFs).c_str());
  programs_[kFlat] = Program("ui flat", kUiVs, (std::string(kUiFsHead) + kFlatFs).c_str());
  programs_[kCached] = Program("ui cached", kUiVs, (std::string(kUiFsHead) + kCachedFs).c_str());
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glGenBuffers(1, &ibo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  const GLsizei stride = sizeof(Vertex);
  const int sizes[8] = {2, 2, 2, 4, 4, 4, 4, 4};
  size_t off = 0;
  for (int a = 0; a < 8; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(off));
    off += sizes[a] * sizeof(float);
  }
  glBindVertexArray(0);

  glGenTextures(1, &fontTex_);
  glBindTexture(GL_TEXTURE_2D, fontTex_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FontAtlas::kAtlasSize, FontAtlas::kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, font_.pixels());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  int y0, y1;
  font_.takeDirtyRows(y0, y1);

  glGenTextures(1, &cacheTex_);
  glBindTexture(GL_TEXTURE_2D, cacheTex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kCacheSize, kCacheSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  GLint drawFbo = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFbo);
  glGenFramebuffers(1, &cacheFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, cacheFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, cacheTex_, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(drawFbo));

  glGenTextures(1, &iconTex_);
  glBindTexture(GL_TEXTURE_2D, iconTex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kIconAtlas, kIconAtlas, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // Clear to transparent: drivers need not zero new storage.
  std::vector<uint8_t> zero(static_cast<size_t>(kIconAtlas) * 4 * 64, 0);
  for (int y = 0; y < kIconAtlas; y += 64)
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, kIconAtlas, 64, GL_RGBA, GL_UNSIGNED_BYTE, zero.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, kIconMips);
}

UiPainter::~UiPainter() {
  glDeleteBuffers(1, &vbo_);
  glDeleteBuffers(1, &ibo_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteTextures(1, &fontTex_);
  glDeleteTextures(1, &iconTex_);
  glDeleteTextures(1, &cacheTex_);
  glDeleteFramebuffers(1, &cacheFbo_);
}

void UiPainter::begin(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  verts_.clear();
  modes_.clear();
  if (!cacheVerts_.empty()) {
    // Queued for the cache but never flushed: not there after all.
    for (auto it = cached_.begin(); it != cached_.end();) it = it->second.drawn ? std::next(it) : cached_.erase(it);
    cacheVerts_.clear();
    cacheModes_.clear();
  }
  drawCalls_ = 0;
  ++frame_;
  if (cacheFull_) {
    ++textureWrites_;
    cached_.clear();
    shelfX_ = shelfY_ = shelfH_ = 0;
    cacheFull_ = false;
  }
  if (frame_ % 120 == 0) {
    for (auto it = seen_.begin(); it != seen_.end();) it = it->second.last < frame_ - 2 ? seen_.erase(it) : std::next(it);
  }
}

void UiPainter::quad(Mode mode, const Xform& x, glm::vec2 min, glm::vec2 max, glm::vec4 uv, Color top, Color bottom,
                     Color color2, Color color3, glm::vec4 shape, glm::vec4 extra, glm::vec2 localHalf) {
  if (greyed_ > 0) {
    top = grey(top, greyed_);
    bottom = grey(bottom, greyed_);
    color2 = grey(color2, greyed_);
    if (mode == kIcon) extra.x = greyed_;
  }
  push(mode, x, min, max, uv, bottom, top, color2, color3, shape, extra, -localHalf, localHalf);
}

void UiPainter::push(Mode mode, const Xform& x, glm::vec2 min, glm::vec2 max, glm::vec4 uv, Color bottom, Color top,
                     Color color2, Color color3, glm::vec4 shape, glm::vec4 extra, glm::vec2 localMin, glm::vec2 localMax) {
  modes_.push_back(mode);
  const glm::vec2 corners[4] = {{min.x, min.y}, {max.x, min.y}, {max.x, max.y}, {min.x, max.y}};
  const glm::vec2 uvs[4] = {{uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y}, {uv.x, uv.y}};
  const glm::vec2 locals[4] = {localMin, {localMax.x, localMin.y}, localMax, {localMin.x, localMax.y}};
  for (int i = 0; i < 4; ++i)
    verts_.push_back({x.apply(corners[i]), uvs[i], locals[i], i < 2 ? bottom : top, color2, color3, shape, extra});
}

namespace {

// Half the side of the largest axis-aligned box inside a rounded box
// (half extents `half`, corner radius `radius`) shrunk by `inset`.
glm::vec2 insideHalf(glm::vec2 half, float radius, float inset) {
  const float r = std::max(radius - inset, 0.0f);
  return half - glm::vec2(inset + r * (1 - 0.70710678f));
}

}  // namespace

glm::vec2 UiPainter::Piece::localAt(glm::vec2 p) const {
  return localMin + (p - min) / glm::max(max - min, glm::vec2(1e-6f)) * (localMax - localMin);
}

Color UiPainter::Piece::colorAt(float y) const { return glm::mix(bottom, top, (y - min.y) / std::max(max.y - min.y, 1e-6f)); }

void UiPainter::pushPart(Mode mode, const Xform& x, const Piece& piece, glm::vec2 a, glm::vec2 b) {
  if (b.x - a.x <= 0 || b.y - a.y <= 0) return;
  push(mode, x, a, b, glm::vec4(0), piece.colorAt(a.y), piece.colorAt(b.y), piece.color2, piece.color3, piece.shape, piece.extra,
       piece.localAt(a), piece.localAt(b));
}

void UiPainter::splitQuad(Mode mode, const Xform& x, const Piece& whole, glm::vec2 innerMin, glm::vec2 innerMax,
                          const Piece* inside) {
  // The frame around the inside, with the full shader: the eight other
  // cells of a 3 x 3 grid, so that every corner is shared whole (no vertex
  // in the middle of another piece's edge to leave a crack when turned).
  const float xs[4] = {whole.min.x, innerMin.x, innerMax.x, whole.max.x};
  const float ys[4] = {whole.min.y, innerMin.y, innerMax.y, whole.max.y};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      if (row != 1 || col != 1) pushPart(mode, x, whole, {xs[col], ys[row]}, {xs[col + 1], ys[row + 1]});
  if (inside) pushPart(inside->extra.w > 0 ? kFill : kFlat, x, *inside, innerMin, innerMax);
}

bool UiPainter::insideWorthSplitting(const Xform& x, glm::vec2 innerHalf, float& margin) const {
  if (!fillInsides_) return false;
  // An edge's soft band is about one screen pixel wide in layout pixels:
  // more of them when the element is drawn shrunk.
  const float s = std::min(std::abs(x.scale.x), std::abs(x.scale.y)) * std::abs(x.pressScale);
  if (s < 0.25f) return false;
  margin = 3.0f / s;
  return innerHalf.x - margin > 6 && innerHalf.y - margin > 6;
}

void UiPainter::rect(const Xform& x, glm::vec2 min, glm::vec2 max, const RectStyle& s) {
  if (max.x - min.x <= 0 || max.y - min.y <= 0) return;
  Group group(*this);
  if (s.top.a <= 0 && s.bottom.a <= 0 && (s.border <= 0 || s.borderColor.a <= 0)) return;
  const glm::vec2 half = (max - min) * 0.5f;
  const float radius = std::clamp(s.radius, 0.0f, std::min(half.x, half.y));
  // The quad reaches past the shape for the soft edge (or, inverted, not at all).
  const float pad = s.invert ? 0.0f : s.softness * 0.5f + 1.5f;
  const glm::vec4 shape{half.x, half.y, radius, s.softness}, extra{s.border, s.invert ? 1.0f : 0.0f, 0, 0};
  const Color top = grey(s.top, greyed_), bottom = grey(s.bottom, greyed_);
  const Piece whole{min - glm::vec2(pad), max + glm::vec2(pad), bottom, top, grey(s.borderColor, greyed_), Color(0), shape, extra,
                    -half - glm::vec2(pad), half + glm::vec2(pad)};
  // Well inside the edge, its soft band and its border, the shape is its
  // plain colour (or, inverted, nothing): a cheap fill there.
  const float edge = std::max(s.softness * 0.5f, s.border);
  float margin = 0;
  if (insideWorthSplitting(x, insideHalf(half, radius, edge), margin)) {
    const glm::vec2 c = (min + max) * 0.5f, in = insideHalf(half, radius, edge + margin);
    const bool clear = s.invert || (top.a <= 0 && bottom.a <= 0);
    splitQuad(kRect, x, whole, c - in, c + in, clear ? nullptr : &whole);
    return;
  }
  pushPart(kRect, x, whole, whole.min, whole.max);
}

void UiPainter::panelQuad(const Xform& x, glm::vec2 min, glm::vec2 max, const PanelStyle& s) {
  if (max.x - min.x <= 0 || max.y - min.y <= 0) return;
  const glm::vec2 half = (max - min) * 0.5f;
  const float radius = std::clamp(s.radius, 0.0f, std::min(half.x, half.y));
  // Room below and around for the shadow.
  const float pad = s.shadowBlur * 0.5f + 1.5f;
  const glm::vec2 lo = min - glm::vec2(pad, pad + s.shadowDrop), hi = max + glm::vec2(pad);
  const glm::vec2 c = (min + max) * 0.5f;
  // The gradient runs over the body only: extend it to the padded quad.
  const float span = max.y - min.y;
  auto colorAt = [&](float y) {
    return grey(glm::mix(s.bottom, s.top, std::clamp((y - min.y) / std::max(span, 1e-3f), -1.0f, 2.0f)), greyed_);
  };
  const glm::vec4 shape{half.x, half.y, radius, s.borderWidth}, extra{s.shadowBlur, s.shadowDrop, s.lip, s.gloss};
  const Piece whole{lo, hi, colorAt(lo.y), colorAt(hi.y), grey(s.border, greyed_), s.shadow, shape, extra, lo - c, hi - c};
  // Inside the face, clear of its rounded corners (and, where the body
  // lets the shadow through, inside the shadow's solid part), every term
  // is settled: the gradient, the gloss and the shadow behind.
  const glm::vec2 fc = c + glm::vec2(0, s.lip * 0.5f);
  const glm::vec2 fh = glm::max(half - glm::vec2(s.borderWidth, s.borderWidth + s.lip * 0.5f), glm::vec2(0));
  const float fr = std::max(radius - s.borderWidth, 0.0f);
  float margin = 0;
  if (insideWorthSplitting(x, insideHalf(fh, fr, 0), margin)) {
    const glm::vec2 in = insideHalf(fh, fr, margin);
    glm::vec2 inMin = fc - in, inMax = fc + in;
    if ((s.top.a < 1 || s.bottom.a < 1) && s.shadow.a > 0) {
      const glm::vec2 sc = c - glm::vec2(0, s.shadowDrop), sh = insideHalf(half, radius, s.shadowBlur * 0.5f + margin);
      inMin = glm::max(inMin, sc - sh);
      inMax = glm::min(inMax, sc + sh);
    }
    if (inMax.x - inMin.x > 8 && inMax.y - inMin.y > 8) {
      // The inside's local y is the height on the face (0 at its middle, 1 at its top).
      const float rise = 1.0f / std::max(fh.y, 1.0f);
      // Colours as the whole quad interpolates them.
      const Piece inside{inMin, inMax, whole.colorAt(inMin.y), whole.colorAt(inMax.y), Color(0), s.shadow, glm::vec4(0),
                         glm::vec4(0, 0, 0, s.gloss), {0, (inMin.y - fc.y) * rise}, {0, (inMax.y - fc.y) * rise}};
      splitQuad(kPanel, x, whole, inMin, inMax, &inside);
      return;
    }
  }
  pushPart(kPanel, x, whole, lo, hi);
}

int UiPainter::iconSlot(std::string_view name) {
  auto it = iconSlots_.find(std::string(name));
  if (it != iconSlots_.end()) return it->second;
  const auto& names = iconNames();
  const size_t index = static_cast<size_t>(std::find(names.begin(), names.end(), name) - names.begin());
  if (index == names.size()) return -1;
  const int slot = static_cast<int>(iconSlots_.size());
  if (slot >= kIconsPerRow * kIconsPerRow) return -1;
  baker_->bake(index);
  std::vector<std::vector<uint8_t>>& levels = baker_->cells[index];
  glBindTexture(GL_TEXTURE_2D, iconTex_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (int l = 0; l <= kIconMips; ++l) {
    const int n = kIconCell >> l;
    ++textureWrites_;
    glTexSubImage2D(GL_TEXTURE_2D, l, (slot % kIconsPerRow) * n, (slot / kIconsPerRow) * n, n, n, GL_RGBA, GL_UNSIGNED_BYTE,
                    levels[static_cast<size_t>(l)].data());
  }
  std::vector<std::vector<uint8_t>>().swap(levels);  // in the atlas now
  iconSlots_.emplace(std::string(name), slot);
  return slot;
}

bool UiPainter::icon(const Xform& x, glm::vec2 min, glm::vec2 max, std::string_view name, Color tint) {
  const int slot = iconSlot(name);
  if (slot < 0) return false;
  // Colours blend premultiplied: a clear one adds nothing, and a software
  // rasteriser would still pay for every pixel of it.
  if (tint.a <= 0) return true;
  const glm::vec2 size = max - min;
  const float side = std::min(size.x, size.y);
  const glm::vec2 c = (min + max) * 0.5f;
  const float inv = 1.0f / kIconAtlas;
  const float u0 = (slot % kIconsPerRow) * kIconCell * inv, v0 = (slot / kIconsPerRow) * kIconCell * inv;
  // uv: u0, v(top), u1, v(bottom); GL rows are bottom-up, so the top is the higher v.
  const glm::vec4 uv{u0, v0 + kIconCell * inv, u0 + kIconCell * inv, v0};
  quad(kIcon, x, c - glm::vec2(side * 0.5f), c + glm::vec2(side * 0.5f), uv, tint, tint, Color(0), Color(0), glm::vec4(0),
       glm::vec4(0), glm::vec2(side * 0.5f));
  return true;
}

bool UiPainter::panel(const Xform& x, glm::vec2 min, glm::vec2 max, std::string_view name, Color tint, float unit, bool pressed) {
  Group group(*this);
  const glm::vec2 size = max - min;
  const float half = 0.5f * std::min(size.x, size.y);
  const float u = unit;
  const Color ink(glm::vec3(kInk), 0.9f);
  // A one-pass panel, tinted: the element's colour multiplies every part.
  auto styled = [&](glm::vec2 lo, glm::vec2 hi, Color top, Color bottom, Color border, float borderWidth, float radius,
                    float shadowAlpha, float blur, float drop, float lip = 0, float gloss = 0) {
    PanelStyle ps;
    ps.top = mul(top, tint);
    ps.bottom = mul(bottom, tint);
    ps.border = Color(glm::vec3(border) * glm::vec3(tint), border.a * tint.a);
    ps.shadow = Color(0, 0, 0, shadowAlpha * tint.a);
    ps.borderWidth = borderWidth;
    ps.radius = radius;
    ps.shadowBlur = blur;
    ps.shadowDrop = drop;
    ps.lip = lip;
    ps.gloss = gloss;
    panelQuad(x, lo, hi, ps);
  };
  auto plain = [&](glm::vec2 lo, glm::vec2 hi, Color c, float radius, float softness = 0, bool invert = false, float border = 0,
                   Color borderColor = Color(0)) {
    RectStyle rs;
    rs.top = rs.bottom = mul(c, tint);
    rs.radius = radius;
    rs.softness = softness;
    rs.invert = invert;
    rs.border = border;
    rs.borderColor = mul(borderColor, tint);
    rect(x, lo, hi, rs);
  };
  auto button = [&](Color c, float r) {
    const float lip = pressed ? 0.0f : std::min(10 * u, size.y * 0.12f);
    styled(min, max, lighten(c, 0.22f), c, ink, 4 * u, r, 0.3f, 14 * u, pressed ? 3 * u : 7 * u, lip, 0.28f);
  };
  const std::string n(name);
  if (n == "panel") {
    styled(min, max, hexc(0xfff9ee), hexc(0xf4e2c8), hexc(0x7a4b2e), 7 * u, 36 * u, 0.28f, 26 * u, 10 * u);
  } else if (n == "panel_dark") {
    styled(min, max, hexc(0x2e2846, 0.9f), hexc(0x1d1a30, 0.92f), Color(1, 1, 1, 0.16f), 4 * u, 32 * u, 0.3f, 24 * u, 8 * u);
  } else if (n == "panel_light") {
    styled(min, max, hexc(0xffffff, 0.95f), hexc(0xeef1fa, 0.95f), hexc(0xc9cfe0), 4 * u, 32 * u, 0.22f, 24 * u, 8 * u);
  } else if (n == "panel_wood") {
    styled(min, max, hexc(0xcf9457), hexc(0xa5672f), hexc(0x5e361a), 7 * u, 28 * u, 0.3f, 24 * u, 10 * u, 0, 0.12f);
  } else if (n.rfind("button", 0) == 0) {
    static const std::unordered_map<std::string, uint32_t> colors = {
        {"button", 0xf7f3ee},        {"button_round", 0xf7f3ee},  {"button_green", 0x5cc94a}, {"button_blue", 0x3f8cff},
        {"button_red", 0xee4b3f},    {"button_yellow", 0xffc23a}, {"button_orange", 0xff8f2e}, {"button_purple", 0x9c62e8},
        {"button_grey", 0x9aa3af}};
    auto it = colors.find(n);
    if (it == colors.end()) return false;
    button(hexc(it->second), n == "button_round" ? half : std::min(30 * u, half));
  } else if (n == "pill") {
    styled(min, max, hexc(0xffffff), hexc(0xe9e4df), Color(glm::vec3(kInk), 0.85f), 4 * u, half, 0.25f, 10 * u, 5 * u, 0, 0.22f);
  } else if (n == "bar_bg" || n == "slider_track") {
    styled(min, max, Color(0, 0, 0, 0.45f), Color(0, 0, 0, 0.3f), Color(glm::vec3(kInk), 0.7f), 3 * u, half, 0, 0, 0);
  } else if (n == "bar_fill" || n == "slider_fill") {
    styled(min, max, hexc(0xffe07a), hexc(0xffaa1f), Color(0), 0, half, 0, 0, 0, 0, 0.35f);
  } else if (n == "badge") {
    styled(min, max, hexc(0xff6a5c), hexc(0xe03a30), hexc(0xffffff), 4 * u, half, 0.3f, 8 * u, 3 * u, 0, 0.25f);
  } else if (n == "tab") {
    styled(min, max, hexc(0xfff6e6), hexc(0xf0dcc0), hexc(0x7a4b2e), 5 * u, std::min(24 * u, half), 0.2f, 12 * u, 4 * u);
  } else if (n == "circle") {
    plain(min, max, Color(1), half);
  } else if (n == "ring") {
    plain(min, max, Color(1, 1, 1, 0), half, 0, false, std::max(2.0f, 8 * u), Color(1));
  } else if (n == "rounded") {
    plain(min, max, Color(1), std::min(24 * u, half));
  } else if (n == "white") {
    plain(min, max, Color(1), 0);
  } else if (n == "shadow") {
    plain(min, max, Color(0, 0, 0, 0.4f), half, half * 0.8f);
  } else if (n == "glow") {
    plain(min + glm::vec2(half * 0.25f), max - glm::vec2(half * 0.25f), Color(1, 1, 1, 0.85f), half, half);
  } else if (n == "vignette") {
    plain(min, max, Color(0, 0, 0, 0.6f), half * 0.6f, half * 0.7f, true);
  } else if (n == "gradient") {
    RectStyle rs;
    rs.top = mul(Color(0, 0, 0, 0), tint);
    rs.bottom = mul(Color(0, 0, 0, 0.65f), tint);
    rect(x, min, max, rs);
  } else if (n == "dim") {
    plain(min, max, Color(0, 0, 0, 0.6f), 0);
  } else if (n == "joystick_base") {
    plain(min, max, Color(1, 1, 1, 0.2f), half, 0, false, std::max(2.0f, 6 * u), Color(1, 1, 1, 0.55f));
  } else if (n == "joystick_handle") {
    styled(min, max, hexc(0xffffff), hexc(0xd7dde6), Color(glm::vec3(kInk), 0.75f), std::max(2.0f, 4 * u), half, 0.35f, 16 * u,
           6 * u, 0, 0.45f);
  } else if (n == "toggle_on" || n == "toggle_off") {
    const bool on = n == "toggle_on";
    const float h = size.y * 0.5f;
    styled(min, max, on ? hexc(0x73d95f) : hexc(0xb8b2ba), on ? hexc(0x4fb43d) : hexc(0x99929c), Color(glm::vec3(kInk), 0.85f),
           4 * u, h, 0.25f, 8 * u, 4 * u);
    const float r = h - 8 * u;
    const glm::vec2 c(on ? max.x - h : min.x + h, min.y + h);
    styled(c - glm::vec2(r), c + glm::vec2(r), hexc(0xffffff), hexc(0xe4e4e4), Color(glm::vec3(kInk), 0.5f), 3 * u, r, 0, 0, 0, 0,
           0.3f);
  } else if (n == "slider_handle") {
    styled(min, max, hexc(0xffffff), hexc(0xdfe3ea), Color(glm::vec3(kInk), 0.85f), 4 * u, half, 0.3f, 10 * u, 4 * u, 0, 0.35f);
  } else if (n == "checkbox") {
    styled(min, max, hexc(0xffffff), hexc(0xebe7e2), Color(glm::vec3(kInk), 0.85f), 5 * u, std::min(16 * u, half), 0.25f, 8 * u,
           4 * u);
  } else {
    return false;
  }
  return true;
}

void UiPainter::cacheGroup(size_t firstQuad) {
  const size_t quads = modes_.size();
  if (!cacheStill_ || quads <= firstQuad) return;
  // Plain fills cost about what a cached copy would.
  bool worth = false;
  for (size_t q = firstQuad; q < quads; ++q) worth = worth || (modes_[q] != kFlat && modes_[q] != kFill);
  if (!worth) return;
  const size_t v0 = firstQuad * 4, v1 = quads * 4;
  glm::vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (size_t v = v0; v < v1; ++v) {
    lo = glm::min(lo, verts_[v].pos);
    hi = glm::max(hi, verts_[v].pos);
  }
  const glm::ivec2 p0(glm::floor(lo)), p1(glm::ceil(hi)), size = p1 - p0;
  if (size.x <= 0 || size.y <= 0 || size.x + 2 > kCacheSize || size.y + 2 > kCacheSize) return;
  // The same group is the same quads, every value alike, at the same place
  // within a pixel and on the same side of the rasteriser's 2 x 2 pixel
  // blocks (edges are smoothed by the change across a block).
  uint64_t key = kHashSeed;
  const glm::vec2 shift(p0);
  for (size_t v = v0; v < v1; ++v) {
    Vertex rel = verts_[v];
    rel.pos -= shift;
    key = hashBytes(key, &rel, sizeof rel);
  }
  const uint64_t parity = static_cast<uint64_t>((p0.x & 1) | (p0.y & 1) << 1);
  key = hashBytes(key, &parity, sizeof parity);
  for (size_t q = firstQuad; q < quads; ++q) {
    const uint64_t m = static_cast<uint64_t>(modes_[q]);
    key = hashBytes(key, &m, sizeof m);
  }

  SeenGroup& seen = seen_[key];
  if (seen.last != frame_) seen.frames = seen.last == frame_ - 1 ? seen.frames + 1 : 1;
  seen.last = frame_;
  auto it = cached_.find(key);
  if (it == cached_.end()) {
    if (seen.frames < kFramesBeforeCaching || cacheFull_) return;
    // A place on the shelves, a pixel apart, on the same side of the 2 x 2
    // blocks as on screen.
    if (shelfX_ + size.x + 2 > kCacheSize) {
      shelfY_ += shelfH_ + 1;
      shelfX_ = 0;
      shelfH_ = 0;
    }
    const glm::ivec2 at(shelfX_ + ((shelfX_ ^ p0.x) & 1), shelfY_ + ((shelfY_ ^ p0.y) & 1));
    if (at.y + size.y > kCacheSize) {
      cacheFull_ = true;
      return;
    }
    shelfX_ = at.x + size.x + 1;
    shelfH_ = std::max(shelfH_, at.y + size.y - shelfY_);
    it = cached_.emplace(key, CachedGroup{at, size, false}).first;
    // Its quads, moved by whole pixels to their place in the cache.
    const glm::vec2 move = glm::vec2(at) - shift;
    for (size_t v = v0; v < v1; ++v) {
      cacheVerts_.push_back(verts_[v]);
      cacheVerts_.back().pos += move;
    }
    cacheModes_.insert(cacheModes_.end(), modes_.begin() + static_cast<ptrdiff_t>(firstQuad), modes_.end());
  }
  const CachedGroup& c = it->second;
  verts_.resize(v0);
  modes_.resize(firstQuad);
  push(kCached, Xform{}, glm::vec2(p0), glm::vec2(p1), glm::vec4(c.at.x, c.at.y + c.size.y, c.at.x + c.size.x, c.at.y), Color(1),
       Color(1), Color(0), Color(0), glm::vec4(0), glm::vec4(0), glm::vec2(0), glm::vec2(0));
}

void UiPainter::text(const Xform& x, const TextBlock& block, glm::vec2 origin, float sizePx, bool outline, float alpha,
                     float shade) {
  (void)sizePx;
  Group group(*this);
  // Outline and weight in field units: the field changes by fieldPerPixel
  // per pixel at the base size.
  const float outlineEm = 0.11f;
  const float outlineField = std::min(0.42f, outlineEm * FontAtlas::kBaseEm * FontAtlas::fieldPerPixel());
  const Color darkRim(glm::vec3(kInk), 0.9f * alpha), lightRim(1, 1, 1, 0.55f * alpha);
  for (const PlacedGlyph& g : block.glyphs) {
    // Light letters get a dark rim; dark letters (on light panels) a faint light one.
    const bool dark = glm::dot(glm::vec3(g.color), glm::vec3(0.3f, 0.59f, 0.11f)) < 0.35f;
    const Color rim = dark ? lightRim : darkRim;
    Color c(glm::vec3(g.color) * shade, g.color.a * alpha);
    const float weight = g.fakeBold ? 0.07f : 0.0f;
    quad(kText, x, origin + g.min, origin + g.max, g.uv, c, c, Color(rim.r, rim.g, rim.b, rim.a * g.color.a), Color(0),
         glm::vec4(0), {outline ? (dark ? outlineField * 0.6f : outlineField) : 0.0f, weight, 0, 0}, (g.max - g.min) * 0.5f);
  }
}

void UiPainter::uploadAtlases() {
  int y0, y1;
  if (font_.takeDirtyRows(y0, y1)) {
    ++textureWrites_;
    glBindTexture(GL_TEXTURE_2D, fontTex_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, FontAtlas::kAtlasSize, y1 - y0 + 1, GL_RED, GL_UNSIGNED_BYTE,
                    font_.pixels() + static_cast<size_t>(y0) * FontAtlas::kAtlasSize);
  }
}

void UiPainter::ensureIndices(size_t quads) {
  if (quads <= iboQuads_) return;
  iboQuads_ = std::max(quads, iboQuads_ * 2);
  iboQuads_ = std::max<size_t>(iboQuads_, 1024);
  std::vector<uint32_t> idx(iboQuads_ * 6);
  for (size_t q = 0; q < iboQuads_; ++q) {
    const uint32_t b = static_cast<uint32_t>(q * 4);
    const uint32_t v[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
    std::copy(v, v + 6, idx.begin() + q * 6);
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
}

void UiPainter::drawRuns(size_t quads, const std::vector<Mode>& modes, glm::vec2 screen) {
  for (size_t q = 0; q < quads;) {
    size_t end = q + 1;
    while (end < quads && modes[end] == modes[q]) ++end;
    Program& prog = programs_[modes[q]];
    prog.use();
    prog.set("uScreen", screen);
    prog.set("uFont", 1);
    prog.set("uIcons", 2);
    if (modes[q] == kCached) {
      prog.set("uCache", 3);
      prog.set("uCacheScale", 1.0f / kCacheSize);
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((end - q) * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(q * 6 * sizeof(uint32_t)));
    ++drawCalls_;
    q = end;
  }
}

void UiPainter::fillCache() {
  ++textureWrites_;
  GLint drawFbo = 0, viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFbo);
  glGetIntegerv(GL_VIEWPORT, viewport);
  glBindFramebuffer(GL_FRAMEBUFFER, cacheFbo_);
  glViewport(0, 0, kCacheSize, kCacheSize);
  // The new places start clear: the groups are drawn over nothing.
  glEnable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 0);
  for (auto& [key, c] : cached_) {
    if (c.drawn) continue;
    glScissor(c.at.x, c.at.y, c.size.x, c.size.y);
    glClear(GL_COLOR_BUFFER_BIT);
    c.drawn = true;
  }
  glDisable(GL_SCISSOR_TEST);
  streamToBuffer(vbo_, vboCapacity_, cacheVerts_.data(), cacheVerts_.size() * sizeof(Vertex));
  const size_t quads = cacheVerts_.size() / 4;
  ensureIndices(quads);
  drawRuns(quads, cacheModes_, glm::vec2(kCacheSize, kCacheSize));
  cacheVerts_.clear();
  cacheModes_.clear();
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(drawFbo));
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

std::vector<glm::ivec2> UiPainter::rowsCovered() const {
  std::vector<glm::ivec2> spans;
  spans.reserve(verts_.size() / 4);
  for (size_t q = 0; q + 4 <= verts_.size(); q += 4) {
    float lo = verts_[q].pos.y, hi = lo;
    for (size_t k = 1; k < 4; ++k) {
      lo = std::min(lo, verts_[q + k].pos.y);
      hi = std::max(hi, verts_[q + k].pos.y);
    }
    if (!(hi >= 0 && lo <= static_cast<float>(height_))) continue;  // off screen, or not a number
    spans.push_back({std::max(0, static_cast<int>(std::floor(lo)) - 1), std::min(height_, static_cast<int>(std::ceil(hi)) + 1)});
  }
  std::sort(spans.begin(), spans.end(), [](glm::ivec2 a, glm::ivec2 b) { return a.x < b.x; });
  std::vector<glm::ivec2> runs;
  for (const glm::ivec2 s : spans) {
    if (!runs.empty() && s.x <= runs.back().y)
      runs.back().y = std::max(runs.back().y, s.y);
    else
      runs.push_back(s);
  }
  return runs;
}

uint64_t UiPainter::queuedDigest() const {
  if (verts_.empty() || !cacheVerts_.empty() || font_.hasDirtyRows()) return 0;
  // FNV-1a: a few thousand bytes a frame, and a collision would only show a
  // stale interface until the next change.
  uint64_t h = 1469598103934665603ULL;
  auto mix = [&h](const void* data, size_t n) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ULL;
  };
  mix(verts_.data(), verts_.size() * sizeof(Vertex));
  mix(modes_.data(), modes_.size() * sizeof(Mode));
  mix(&width_, sizeof width_);
  mix(&height_, sizeof height_);
  mix(&textureWrites_, sizeof textureWrites_);
  return h == 0 ? 1 : h;
}

void UiPainter::discard() {
  verts_.clear();
  modes_.clear();
}

void UiPainter::flush() {
  if (verts_.empty()) return;
  uploadAtlases();
  glBindVertexArray(vao_);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, fontTex_);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, iconTex_);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Before the cache is bound to be read: it is drawn into here.
  if (!cacheVerts_.empty()) fillCache();
  glActiveTexture(GL_TEXTURE3);
  glBindTexture(GL_TEXTURE_2D, cacheTex_);
  glActiveTexture(GL_TEXTURE0);
  const size_t quads = verts_.size() / 4;
  streamToBuffer(vbo_, vboCapacity_, verts_.data(), verts_.size() * sizeof(Vertex));
  ensureIndices(quads);
  drawRuns(quads, modes_, glm::vec2(width_, height_));
  glBindVertexArray(0);
  verts_.clear();
  modes_.clear();
}

}  // namespace engine::front
