/*
 * Turns glyphs into signed distance fields on first request and packs them into one square atlas
 * of bytes. A cache miss picks a face, rasterizes, finds a place on a shelf and copies the rows
 * in, widening the dirty range that takeDirtyRows later hands over. When the atlas is full
 * everything is dropped and packing starts again under a new generation, so earlier texture
 * coordinates no longer hold.
 */
#include "engine/front/font.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include "engine/data/log.h"

namespace engine::front {

struct FontAtlas::Face {
  // The font info points into these bytes, so they must stay unchanged as long as it is used.
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  float scale = 0;  // font units to base pixels (em = kBaseEm)
  bool ok = false;
};

namespace {

// An unreadable file gives an empty vector, which the constructor treats as a failed face.
std::vector<unsigned char> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool isCjk(uint32_t cp) {
  return (cp >= 0x3000 && cp <= 0x9fff) || (cp >= 0xff00 && cp <= 0xffef) || (cp >= 0xf900 && cp <= 0xfaff);
}

}  // namespace

FontAtlas::FontAtlas()
    : FontAtlas("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf") {}

FontAtlas::FontAtlas(const std::string& regular, const std::string& bold, const std::string& japanese)
    : pixels_(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0) {
  for (const std::string& path : {regular, bold, japanese}) {
    auto f = std::make_unique<Face>();
    f->data = readFile(path);
    if (!f->data.empty() && stbtt_InitFont(&f->info, f->data.data(), stbtt_GetFontOffsetForIndex(f->data.data(), 0))) {
      f->ok = true;
      f->scale = stbtt_ScaleForMappingEmToPixels(&f->info, kBaseEm);
    } else {
      Log::warning("font " + path + " could not be read; its glyphs fall back to another face");
    }
    // A failed face is stored too, so that 0, 1 and 2 remain regular, bold and Japanese.
    faces_.push_back(std::move(f));
  }
  if (faces_[0]->ok) {
    int asc, desc, gap;
    stbtt_GetFontVMetrics(&faces_[0]->info, &asc, &desc, &gap);
    // Descent is normally negative, so subtracting it adds to the line height: with 2048 units per
    // em, 1536, -512 and no gap give 0.75, -0.25 and 1.
    const float em = faces_[0]->scale / kBaseEm;  // font units to em
    ascent_ = asc * em;
    descent_ = desc * em;
    lineHeight_ = (asc - desc + gap) * em;
  }
  reset();
}

FontAtlas::~FontAtlas() = default;

bool FontAtlas::ok() const { return faces_[0]->ok || faces_[2]->ok; }

void FontAtlas::reset() {
  std::fill(pixels_.begin(), pixels_.end(), 0);
  glyphs_.clear();
  shelfX_ = shelfY_ = shelfH_ = 0;
  // All rows become dirty, since the cleared pixels must replace what was handed over before.
  dirtyY0_ = 0;
  dirtyY1_ = kAtlasSize - 1;
  ++generation_;
}

bool FontAtlas::takeDirtyRows(int& y0, int& y1) {
  if (dirtyY1_ < dirtyY0_) return false;
  y0 = dirtyY0_;
  y1 = dirtyY1_;
  // An empty range is stored as a huge start and an end of -1, so the next glyph's min and max set
  // both ends exactly. The rows are inclusive and are reported once.
  dirtyY0_ = 1 << 30;
  dirtyY1_ = -1;
  return true;
}

int FontAtlas::pickFace(uint32_t cp, bool bold, int& glyphIndex) const {
  // Japanese text reads best in one face throughout, punctuation included.
  const int order[3] = {bold ? 1 : 0, isCjk(cp) ? 2 : 0, 2};
  for (int f : order) {
    if (!faces_[f]->ok) continue;
    const int g = stbtt_FindGlyphIndex(&faces_[f]->info, static_cast<int>(cp));
    // Index 0 means the face lacks the character; a space is accepted anyway because it needs no
    // picture.
    if (g != 0 || cp == ' ') {
      glyphIndex = g;
      return f;
    }
  }
  // No candidate has the character, so the first loaded face supplies its question mark.
  for (int f = 0; f < 3; ++f)
    if (faces_[f]->ok) {
      glyphIndex = stbtt_FindGlyphIndex(&faces_[f]->info, '?');
      return f;
    }
  glyphIndex = 0;
  return -1;
}

int FontAtlas::faceFor(uint32_t cp, bool bold) const {
  int index = 0;
  const int f = pickFace(cp, bold, index);
  if (f < 0) return -1;
  // The lookup is repeated because pickFace may have returned a face only for its question mark.
  return cp == ' ' || stbtt_FindGlyphIndex(&faces_[f]->info, static_cast<int>(cp)) != 0 ? f : -1;
}

// Fills shelves from left to right, each as tall as its tallest glyph, with one pixel between
// neighbours. After heights 20 and 26 on the shelf at row 0, the next one starts at row 27.
bool FontAtlas::place(int w, int h, int& x, int& y) {
  if (shelfX_ + w > kAtlasSize) {
    shelfY_ += shelfH_ + 1;
    shelfX_ = 0;
    shelfH_ = 0;
  }
  if (shelfY_ + h > kAtlasSize) return false;
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w + 1;
  shelfH_ = std::max(shelfH_, h);
  return true;
}

Glyph FontAtlas::rasterize(uint32_t cp, bool bold) {
  Glyph g;
  int index = 0;
  const int f = pickFace(cp, bold, index);
  if (f < 0) return g;
  Face& face = *faces_[f];
  g.face = f;
  g.index = index;
  // Bold was asked for but another face supplied the glyph.
  g.fakeBold = bold && f != 1;
  int adv, lsb;
  stbtt_GetGlyphHMetrics(&face.info, index, &adv, &lsb);
  g.advance = adv * face.scale / kBaseEm;
  int w = 0, h = 0, xoff = 0, yoff = 0;
  // The outline sits at 128 and values fall to 0 at kPadding pixels outside it, where the bitmap's
  // margin ends.
  unsigned char* sdf = stbtt_GetGlyphSDF(&face.info, face.scale, index, kPadding, 128, 128.0f / kPadding, &w, &h, &xoff, &yoff);
  // Blank glyphs such as the space have no bitmap but keep the advance set above.
  if (!sdf || w <= 0 || h <= 0) {
    if (sdf) stbtt_FreeSDF(sdf, nullptr);
    return g;
  }
  int x = 0, y = 0;
  // The retry relies on any single glyph fitting an empty atlas.
  if (!place(w, h, x, y)) {
    stbtt_FreeSDF(sdf, nullptr);
    Log::warning("glyph atlas full; starting it over");
    reset();
    return rasterize(cp, bold);
  }
  for (int r = 0; r < h; ++r)
    std::copy(sdf + r * w, sdf + (r + 1) * w, pixels_.begin() + static_cast<ptrdiff_t>(y + r) * kAtlasSize + x);
  stbtt_FreeSDF(sdf, nullptr);
  dirtyY0_ = std::min(dirtyY0_, y);
  dirtyY1_ = std::max(dirtyY1_, y + h - 1);
  g.visible = true;
  // stb_truetype measures y downwards from the baseline; the sign is turned so that up is
  // positive.
  g.offset = {xoff / kBaseEm, -yoff / kBaseEm};
  g.size = {w / kBaseEm, h / kBaseEm};
  const float inv = 1.0f / kAtlasSize;
  g.uv = {x * inv, y * inv, (x + w) * inv, (y + h) * inv};
  return g;
}

const Glyph& FontAtlas::glyph(uint32_t codepoint, bool bold) {
  // The low bit holds the weight: 'A' (65) has key 130 regular and 131 bold.
  const uint64_t key = (static_cast<uint64_t>(codepoint) << 1) | (bold ? 1 : 0);
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;
  Glyph g = rasterize(codepoint, bold);
  // Stored only after rasterizing, which may clear the map through a reset. That also ends the
  // life of references returned earlier.
  return glyphs_[key] = g;
}

float FontAtlas::kerning(const Glyph& a, const Glyph& b) const {
  // Glyph indices mean something only within their own face, so pairs from different faces get no
  // kerning.
  if (a.face < 0 || a.face != b.face) return 0;
  const Face& face = *faces_[a.face];
  return stbtt_GetGlyphKernAdvance(&face.info, a.index, b.index) * face.scale / kBaseEm;
}

}  // namespace engine::front
