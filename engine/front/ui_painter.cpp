#include "engine/front/ui_painter.h"

#include <algorithm>
#include <cmath>

#include "engine/data/log.h"
#include "engine/front/pictures.h"

namespace engine::front {
namespace {

constexpr int kIconAtlas = 2048;
constexpr int kIconCell = 256;
constexpr int kIconsPerRow = kIconAtlas / kIconCell;

const char* kUiVs = R"(#version 330 core
layout(location=0) in vec2 aPos;
layout(location=1) in vec2 aUv;
layout(location=2) in vec2 aLocal;
layout(location=3) in vec4 aColor;
layout(location=4) in vec4 aColor2;
layout(location=5) in vec4 aShape;
layout(location=6) in vec4 aExtra;
uniform vec2 uScreen;
out vec2 vUv;
out vec2 vLocal;
out vec4 vColor;
flat out vec4 vColor2;
flat out vec4 vShape;
flat out vec4 vExtra;
void main() {
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
  vUv = aUv;
  vLocal = aLocal;
  vColor = aColor;
  vColor2 = aColor2;
  vShape = aShape;
  vExtra = aExtra;
}
)";

const char* kUiFs = R"(#version 330 core
in vec2 vUv;
in vec2 vLocal;
in vec4 vColor;
flat in vec4 vColor2;
flat in vec4 vShape;
flat in vec4 vExtra;
uniform sampler2D uFont;
uniform sampler2D uIcons;
out vec4 fragColor;
vec4 premul(vec4 c) { return vec4(c.rgb * c.a, c.a); }
float sdRoundBox(vec2 p, vec2 b, float r) {
  vec2 q = abs(p) - b + r;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
void main() {
  int mode = int(vExtra.x + 0.5);
  vec4 c = premul(vColor);
  if (mode == 1) {
    fragColor = texture(uIcons, vUv) * c;
  } else if (mode == 2) {
    float dist = texture(uFont, vUv).r + vExtra.z;
    float w = max(fwidth(dist) * 0.7, 0.004);
    float fill = smoothstep(0.5 - w, 0.5 + w, dist);
    vec4 col = c * fill;
    if (vExtra.y > 0.0) {
      float o = smoothstep(0.5 - vExtra.y - w, 0.5 - vExtra.y + w, dist);
      col += premul(vColor2) * o * (1.0 - col.a);
    }
    fragColor = col;
  } else {
    float d = sdRoundBox(vLocal, vShape.xy, vShape.z);
    float aa = max(fwidth(d), 0.001);
    float w = max(aa, vShape.w);
    float cov = clamp(0.5 - d / w, 0.0, 1.0);
    if (vShape.w > aa) cov = smoothstep(0.0, 1.0, cov);
    if (mode == 3) cov = 1.0 - cov;
    vec4 col = c;
    if (vExtra.y > 0.0) {
      float inner = clamp(0.5 - (d + vExtra.y) / aa, 0.0, 1.0);
      col = mix(premul(vColor2), c, inner);
    }
    fragColor = col * cov;
  }
}
)";

Color mul(Color a, Color b) { return a * b; }
Color lighten(Color c, float t) { return Color(glm::mix(glm::vec3(c), glm::vec3(1), t), c.a); }
Color darken(Color c, float t) { return Color(glm::vec3(c) * (1 - t), c.a); }
Color hexc(uint32_t rgb, float a = 1) {
  return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}
const Color kInk = hexc(0x2b1d24);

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

UiPainter::UiPainter(FontAtlas& font) : font_(font), program_("ui", kUiVs, kUiFs) {
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glGenBuffers(1, &ibo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  const GLsizei stride = sizeof(Vertex);
  const int sizes[7] = {2, 2, 2, 4, 4, 4, 4};
  size_t off = 0;
  for (int a = 0; a < 7; ++a) {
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
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 5);  // keep cells apart in the small mips
}

UiPainter::~UiPainter() {
  glDeleteBuffers(1, &vbo_);
  glDeleteBuffers(1, &ibo_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteTextures(1, &fontTex_);
  glDeleteTextures(1, &iconTex_);
}

void UiPainter::begin(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  verts_.clear();
  drawCalls_ = 0;
}

void UiPainter::quad(const Xform& x, glm::vec2 min, glm::vec2 max, glm::vec4 uv, Color top, Color bottom, Color color2,
                     glm::vec4 shape, glm::vec4 extra, glm::vec2 localHalf) {
  const glm::vec2 corners[4] = {{min.x, min.y}, {max.x, min.y}, {max.x, max.y}, {min.x, max.y}};
  const glm::vec2 uvs[4] = {{uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y}, {uv.x, uv.y}};
  const glm::vec2 locals[4] = {{-localHalf.x, -localHalf.y}, {localHalf.x, -localHalf.y}, {localHalf.x, localHalf.y}, {-localHalf.x, localHalf.y}};
  for (int i = 0; i < 4; ++i)
    verts_.push_back({x.apply(corners[i]), uvs[i], locals[i], i < 2 ? bottom : top, color2, shape, extra});
}

void UiPainter::rect(const Xform& x, glm::vec2 min, glm::vec2 max, const RectStyle& s) {
  if (max.x - min.x <= 0 || max.y - min.y <= 0) return;
  const glm::vec2 half = (max - min) * 0.5f;
  const float radius = std::clamp(s.radius, 0.0f, std::min(half.x, half.y));
  // The quad reaches past the shape for the soft edge (or, inverted, not at all).
  const float pad = s.invert ? 0.0f : s.softness * 0.5f + 1.5f;
  quad(x, min - glm::vec2(pad), max + glm::vec2(pad), glm::vec4(0), s.top, s.bottom, s.borderColor,
       {half.x, half.y, radius, s.softness}, {s.invert ? 3.0f : 0.0f, s.border, 0, 0}, half + glm::vec2(pad));
}

int UiPainter::iconSlot(std::string_view name) {
  auto it = iconSlots_.find(std::string(name));
  if (it != iconSlots_.end()) return it->second;
  if (!isIcon(name)) return -1;
  const int slot = static_cast<int>(iconSlots_.size());
  if (slot >= kIconsPerRow * kIconsPerRow) return -1;
  const std::vector<uint8_t> px = drawIcon(name, kIconCell);
  glBindTexture(GL_TEXTURE_2D, iconTex_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Atlas rows run bottom-up in GL; the drawing's top row goes to the cell's top.
  std::vector<uint8_t> flipped(px.size());
  const size_t row = static_cast<size_t>(kIconCell) * 4;
  for (int y = 0; y < kIconCell; ++y)
    std::copy(px.begin() + y * row, px.begin() + (y + 1) * row, flipped.begin() + (kIconCell - 1 - y) * row);
  glTexSubImage2D(GL_TEXTURE_2D, 0, (slot % kIconsPerRow) * kIconCell, (slot / kIconsPerRow) * kIconCell, kIconCell, kIconCell,
                  GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  iconsDirty_ = true;
  iconSlots_.emplace(std::string(name), slot);
  return slot;
}

bool UiPainter::icon(const Xform& x, glm::vec2 min, glm::vec2 max, std::string_view name, Color tint) {
  const int slot = iconSlot(name);
  if (slot < 0) return false;
  const glm::vec2 size = max - min;
  const float side = std::min(size.x, size.y);
  const glm::vec2 c = (min + max) * 0.5f;
  const float inv = 1.0f / kIconAtlas;
  const float u0 = (slot % kIconsPerRow) * kIconCell * inv, v0 = (slot / kIconsPerRow) * kIconCell * inv;
  // uv: u0, v(top), u1, v(bottom); GL rows are bottom-up, so the top is the higher v.
  const glm::vec4 uv{u0, v0 + kIconCell * inv, u0 + kIconCell * inv, v0};
  quad(x, c - glm::vec2(side * 0.5f), c + glm::vec2(side * 0.5f), uv, tint, tint, Color(0), glm::vec4(0), {1, 0, 0, 0},
       glm::vec2(side * 0.5f));
  return true;
}

bool UiPainter::panel(const Xform& x, glm::vec2 min, glm::vec2 max, std::string_view name, Color tint, float unit, bool pressed) {
  const glm::vec2 size = max - min;
  const float half = 0.5f * std::min(size.x, size.y);
  const float u = unit;
  auto shadow = [&](float r, float soft, float dy, float alpha) {
    RectStyle s;
    s.top = s.bottom = Color(0, 0, 0, alpha * tint.a);
    s.radius = r;
    s.softness = soft;
    rect(x, min + glm::vec2(0, -dy), max + glm::vec2(0, -dy), s);
  };
  auto body = [&](glm::vec2 lo, glm::vec2 hi, Color top, Color bottom, float r, float border, Color borderColor) {
    RectStyle s;
    s.top = mul(top, tint);
    s.bottom = mul(bottom, tint);
    s.radius = r;
    s.border = border;
    s.borderColor = Color(glm::vec3(borderColor) * glm::vec3(tint), borderColor.a * tint.a);
    rect(x, lo, hi, s);
  };
  auto button = [&](Color c, float r) {
    const float lip = std::min(10 * u, size.y * 0.12f);
    shadow(r, 14 * u, 7 * u, 0.3f);
    // The dark lip is the button's depth; pressed, the face sinks onto it.
    body(min, max, darken(c, 0.38f), darken(c, 0.45f), r, 4 * u, Color(glm::vec3(kInk), 0.9f));
    const glm::vec2 lo = min + glm::vec2(4 * u, pressed ? 4 * u : lip + 4 * u), hi = max - glm::vec2(4 * u, pressed ? lip * 0.5f + 4 * u : 4 * u);
    body(lo, hi, lighten(c, 0.22f), c, std::max(0.0f, r - 4 * u), 0, Color(0));
    RectStyle gloss;
    gloss.top = Color(1, 1, 1, 0.32f * tint.a);
    gloss.bottom = Color(1, 1, 1, 0.08f * tint.a);
    gloss.radius = std::max(0.0f, r - 8 * u);
    const float gy = lo.y + (hi.y - lo.y) * 0.52f;
    rect(x, {lo.x + 6 * u, gy}, {hi.x - 6 * u, hi.y - 5 * u}, gloss);
  };
  const std::string n(name);
  if (n == "panel") {
    shadow(36 * u, 26 * u, 10 * u, 0.28f);
    body(min, max, hexc(0xfff9ee), hexc(0xf4e2c8), 36 * u, 7 * u, hexc(0x7a4b2e));
    body(min + glm::vec2(14 * u), max - glm::vec2(14 * u), Color(1, 1, 1, 0), Color(1, 1, 1, 0), 26 * u, 3 * u, hexc(0xe2c9a6, 0.9f));
  } else if (n == "panel_dark") {
    shadow(32 * u, 24 * u, 8 * u, 0.3f);
    body(min, max, hexc(0x2e2846, 0.9f), hexc(0x1d1a30, 0.92f), 32 * u, 4 * u, Color(1, 1, 1, 0.16f));
  } else if (n == "panel_light") {
    shadow(32 * u, 24 * u, 8 * u, 0.22f);
    body(min, max, hexc(0xffffff, 0.95f), hexc(0xeef1fa, 0.95f), 32 * u, 4 * u, hexc(0xc9cfe0));
  } else if (n == "panel_wood") {
    shadow(28 * u, 24 * u, 10 * u, 0.3f);
    body(min, max, hexc(0xcf9457), hexc(0xa5672f), 28 * u, 7 * u, hexc(0x5e361a));
    body(min + glm::vec2(16 * u), max - glm::vec2(16 * u), Color(1, 1, 1, 0), Color(1, 1, 1, 0), 18 * u, 3 * u, hexc(0xe8b57a, 0.7f));
  } else if (n.rfind("button", 0) == 0) {
    static const std::unordered_map<std::string, uint32_t> colors = {
        {"button", 0xf7f3ee},        {"button_round", 0xf7f3ee},  {"button_green", 0x5cc94a}, {"button_blue", 0x3f8cff},
        {"button_red", 0xee4b3f},    {"button_yellow", 0xffc23a}, {"button_orange", 0xff8f2e}, {"button_purple", 0x9c62e8},
        {"button_grey", 0x9aa3af}};
    auto it = colors.find(n);
    if (it == colors.end()) return false;
    button(hexc(it->second), n == "button_round" ? half : std::min(30 * u, half));
  } else if (n == "pill") {
    shadow(half, 10 * u, 5 * u, 0.25f);
    body(min, max, hexc(0xffffff), hexc(0xe9e4df), half, 4 * u, Color(glm::vec3(kInk), 0.85f));
  } else if (n == "bar_bg" || n == "slider_track") {
    body(min, max, Color(0, 0, 0, 0.45f), Color(0, 0, 0, 0.3f), half, 3 * u, Color(glm::vec3(kInk), 0.7f));
  } else if (n == "bar_fill" || n == "slider_fill") {
    body(min, max, hexc(0xffe07a), hexc(0xffaa1f), half, 0, Color(0));
    RectStyle gloss;
    gloss.top = gloss.bottom = Color(1, 1, 1, 0.35f * tint.a);
    gloss.radius = half * 0.5f;
    rect(x, {min.x + half * 0.6f, min.y + size.y * 0.55f}, {max.x - half * 0.6f, max.y - size.y * 0.18f}, gloss);
  } else if (n == "badge") {
    shadow(half, 8 * u, 3 * u, 0.3f);
    body(min, max, hexc(0xff6a5c), hexc(0xe03a30), half, 4 * u, hexc(0xffffff));
  } else if (n == "tab") {
    body(min, max, hexc(0xfff6e6), hexc(0xf0dcc0), std::min(24 * u, half), 5 * u, hexc(0x7a4b2e));
  } else if (n == "circle") {
    body(min, max, Color(1), Color(1), half, 0, Color(0));
  } else if (n == "ring") {
    body(min, max, Color(1, 1, 1, 0), Color(1, 1, 1, 0), half, std::max(2.0f, 8 * u), Color(1));
  } else if (n == "rounded") {
    body(min, max, Color(1), Color(1), std::min(24 * u, half), 0, Color(0));
  } else if (n == "white") {
    body(min, max, Color(1), Color(1), 0, 0, Color(0));
  } else if (n == "shadow") {
    RectStyle s;
    s.top = s.bottom = Color(0, 0, 0, 0.4f * tint.a);
    s.radius = half;
    s.softness = half * 0.8f;
    rect(x, min, max, s);
  } else if (n == "glow") {
    RectStyle s;
    s.top = s.bottom = mul(Color(1, 1, 1, 0.85f), tint);
    s.radius = half;
    s.softness = half;
    rect(x, min + glm::vec2(half * 0.25f), max - glm::vec2(half * 0.25f), s);
  } else if (n == "vignette") {
    RectStyle s;
    s.top = s.bottom = mul(Color(0, 0, 0, 0.6f), tint);
    s.radius = half * 0.6f;
    s.softness = half * 0.7f;
    s.invert = true;
    rect(x, min, max, s);
  } else if (n == "gradient") {
    RectStyle s;
    s.top = mul(Color(0, 0, 0, 0), tint);
    s.bottom = mul(Color(0, 0, 0, 0.65f), tint);
    rect(x, min, max, s);
  } else if (n == "dim") {
    body(min, max, Color(0, 0, 0, 0.6f), Color(0, 0, 0, 0.6f), 0, 0, Color(0));
  } else if (n == "joystick_base") {
    body(min, max, Color(1, 1, 1, 0.16f), Color(1, 1, 1, 0.26f), half, std::max(2.0f, 6 * u), Color(1, 1, 1, 0.55f));
    const glm::vec2 c = (min + max) * 0.5f;
    body(c - glm::vec2(half * 0.55f), c + glm::vec2(half * 0.55f), Color(1, 1, 1, 0), Color(1, 1, 1, 0), half * 0.55f,
         std::max(1.5f, 3 * u), Color(1, 1, 1, 0.3f));
  } else if (n == "joystick_handle") {
    shadow(half, 16 * u, 6 * u, 0.35f);
    body(min, max, hexc(0xffffff), hexc(0xd7dde6), half, std::max(2.0f, 4 * u), Color(glm::vec3(kInk), 0.75f));
    const glm::vec2 c = (min + max) * 0.5f;
    RectStyle gloss;
    gloss.top = gloss.bottom = Color(1, 1, 1, 0.6f * tint.a);
    gloss.radius = half * 0.3f;
    gloss.softness = half * 0.25f;
    rect(x, c + glm::vec2(-half * 0.45f, half * 0.1f), c + glm::vec2(half * 0.05f, half * 0.6f), gloss);
  } else if (n == "toggle_on" || n == "toggle_off") {
    const bool on = n == "toggle_on";
    const float h = size.y * 0.5f;
    shadow(h, 8 * u, 4 * u, 0.25f);
    body(min, max, on ? hexc(0x73d95f) : hexc(0xb8b2ba), on ? hexc(0x4fb43d) : hexc(0x99929c), h, 4 * u, Color(glm::vec3(kInk), 0.85f));
    const float r = h - 8 * u;
    const glm::vec2 c(on ? max.x - h : min.x + h, min.y + h);
    body(c - glm::vec2(r), c + glm::vec2(r), hexc(0xffffff), hexc(0xe4e4e4), r, 3 * u, Color(glm::vec3(kInk), 0.5f));
  } else if (n == "slider_handle") {
    shadow(half, 10 * u, 4 * u, 0.3f);
    body(min, max, hexc(0xffffff), hexc(0xdfe3ea), half, 4 * u, Color(glm::vec3(kInk), 0.85f));
  } else if (n == "checkbox") {
    shadow(16 * u, 8 * u, 4 * u, 0.25f);
    body(min, max, hexc(0xffffff), hexc(0xebe7e2), std::min(16 * u, half), 5 * u, Color(glm::vec3(kInk), 0.85f));
  } else {
    return false;
  }
  return true;
}

void UiPainter::text(const Xform& x, const TextBlock& block, glm::vec2 origin, float sizePx, bool outline, float alpha) {
  // Outline and weight in field units: the field changes by fieldPerPixel
  // per pixel at the base size.
  const float outlineEm = 0.11f;
  const float outlineField = std::min(0.42f, outlineEm * FontAtlas::kBaseEm * FontAtlas::fieldPerPixel());
  const Color rim(glm::vec3(kInk), 0.9f * alpha);
  for (const PlacedGlyph& g : block.glyphs) {
    Color c = g.color;
    c.a *= alpha;
    const float weight = g.fakeBold ? 0.07f : 0.0f;
    quad(x, origin + g.min, origin + g.max, g.uv, c, c, Color(rim.r, rim.g, rim.b, rim.a * g.color.a),
         glm::vec4(0), {2, outline ? outlineField : 0.0f, weight, 0}, (g.max - g.min) * 0.5f);
  }
  (void)sizePx;
}

void UiPainter::uploadAtlases() {
  int y0, y1;
  if (font_.takeDirtyRows(y0, y1)) {
    glBindTexture(GL_TEXTURE_2D, fontTex_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, FontAtlas::kAtlasSize, y1 - y0 + 1, GL_RED, GL_UNSIGNED_BYTE,
                    font_.pixels() + static_cast<size_t>(y0) * FontAtlas::kAtlasSize);
  }
  if (iconsDirty_) {
    glBindTexture(GL_TEXTURE_2D, iconTex_);
    glGenerateMipmap(GL_TEXTURE_2D);
    iconsDirty_ = false;
  }
}

void UiPainter::flush() {
  if (verts_.empty()) return;
  uploadAtlases();
  const size_t quads = verts_.size() / 4;
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const size_t bytes = verts_.size() * sizeof(Vertex);
  if (bytes > vboCapacity_) vboCapacity_ = std::max(bytes, vboCapacity_ * 2);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), verts_.data());
  if (quads > iboQuads_) {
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
  program_.use();
  program_.set("uScreen", glm::vec2(width_, height_));
  program_.set("uFont", 1);
  program_.set("uIcons", 2);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, fontTex_);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, iconTex_);
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
  ++drawCalls_;
  glBindVertexArray(0);
  verts_.clear();
}

}  // namespace engine::front
