#pragma once
// Lays out rich-text runs in a rectangle: word wrap (and wrap between any two
// Japanese characters), explicit line breaks, the nine alignments, and
// overflow past the bottom as the UI model expects (text is never cut).
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/front/font.h"
#include "engine/ui/ui.h"

namespace engine::front {

struct PlacedGlyph {
  glm::vec2 min, max;  // pixels from the rectangle's bottom-left
  glm::vec4 uv;        // u0, v0 (top), u1, v1 (bottom)
  Color color;
  bool fakeBold = false;
};

struct TextBlock {
  std::vector<PlacedGlyph> glyphs;
  glm::vec2 extent{0};  // width of the widest line, height of all lines
  int lines = 0;
};

struct TextStyle {
  float sizePx = 24;           // em size in screen pixels
  TextAlign align = TextAlign::Center;
  bool bold = false;
  bool wrap = true;
};

TextBlock layoutText(FontAtlas& font, const std::vector<TextRun>& runs, const TextStyle& style, glm::vec2 rectSize);

// UTF-8 to code points; malformed bytes become U+FFFD.
std::vector<uint32_t> decodeUtf8(const std::string& s);

}  // namespace engine::front
