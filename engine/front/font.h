#pragma once
// Glyphs as signed-distance fields in one atlas, rasterised on first use with
// stb_truetype: DejaVu Sans (regular and bold) for Latin text and IPA Gothic
// for what DejaVu lacks (Japanese). A distance field scales to any size and
// gives outlines for free; the renderer only uploads the rows that changed.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

namespace engine::front {

struct Glyph {
  bool visible = false;     // false for spaces and empty glyphs
  float advance = 0;        // em units (1 = the font size)
  glm::vec2 offset{0};      // top-left of the field box from the pen, em units, y up
  glm::vec2 size{0};        // field box size, em units
  glm::vec4 uv{0};          // u0, v0 (top), u1, v1 (bottom) in the atlas
  bool fakeBold = false;    // bold asked for a face without a bold cut
  int face = -1;
  int index = 0;            // glyph index in its face
};

class FontAtlas {
 public:
  static constexpr int kAtlasSize = 2048;
  static constexpr int kPadding = 8;        // field reach in pixels at the base size
  static constexpr float kBaseEm = 44.0f;   // em size the fields are made at

  // Reads the fonts from the standard Debian locations (or the given files).
  FontAtlas();
  FontAtlas(const std::string& regular, const std::string& bold, const std::string& japanese);
  ~FontAtlas();

  bool ok() const;                  // at least the regular face was read
  const Glyph& glyph(uint32_t codepoint, bool bold);
  // The face that draws a code point (0 regular, 1 bold, 2 Japanese), or -1
  // when no face has it and glyph() would draw the stand-in '?'.
  int faceFor(uint32_t codepoint, bool bold) const;
  // Extra advance between two glyphs of the same face, em units.
  float kerning(const Glyph& a, const Glyph& b) const;
  float ascent() const { return ascent_; }    // em units
  float descent() const { return descent_; }  // em units, negative
  float lineHeight() const { return lineHeight_; }
  // The field value change per pixel at the base size, in 0..1 units.
  static constexpr float fieldPerPixel() { return 0.5f / kPadding; }

  // The R8 atlas and the rows changed since the last call to takeDirtyRows.
  const uint8_t* pixels() const { return pixels_.data(); }
  bool takeDirtyRows(int& y0, int& y1);
  bool hasDirtyRows() const { return dirtyY1_ >= dirtyY0_; }
  // Bumped when the atlas ran full and was started over (cached layouts are stale).
  uint64_t generation() const { return generation_; }
  size_t glyphCount() const { return glyphs_.size(); }

 private:
  struct Face;
  int pickFace(uint32_t cp, bool bold, int& glyphIndex) const;
  Glyph rasterize(uint32_t cp, bool bold);
  bool place(int w, int h, int& x, int& y);
  void reset();

  std::vector<std::unique_ptr<Face>> faces_;  // 0 regular, 1 bold, 2 japanese
  std::unordered_map<uint64_t, Glyph> glyphs_;
  std::vector<uint8_t> pixels_;
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
  int dirtyY0_ = 1 << 30, dirtyY1_ = -1;
  uint64_t generation_ = 0;
  float ascent_ = 0.93f, descent_ = -0.24f, lineHeight_ = 1.17f;
};

}  // namespace engine::front
