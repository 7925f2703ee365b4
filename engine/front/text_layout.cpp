/*
 * Styled text runs become positioned glyph boxes within a rectangle. layoutText decodes the runs
 * into one flat list of code points with colour and glyph, splits that list greedily into lines,
 * then places the lines from the top down. Font metrics are multiplied by the pixel size, and y
 * grows upwards from the rectangle's bottom edge.
 */
#include "engine/front/text_layout.h"

#include <algorithm>

namespace engine::front {
namespace {

// A line may break before these characters without a space. Hangul syllables lie outside the
// ranges and so break at spaces.
bool isCjk(uint32_t cp) {
  return (cp >= 0x3000 && cp <= 0x9fff) || (cp >= 0xff00 && cp <= 0xffef) || (cp >= 0xf900 && cp <= 0xfaff);
}

struct Item {
  uint32_t cp;
  Color color;
  Glyph g;
};

struct Line {
  size_t begin, end;  // end excludes trailing spaces
  float width;
};

}  // namespace

std::vector<uint32_t> decodeUtf8(const std::string& s) {
  std::vector<uint32_t> out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start one.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
      out.push_back(0xfffd);
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload bits. For C3 A9 it leaves 3, and (3 << 6) | 0x29
    // gives 0xE9.
    uint32_t cp = len == 1 ? c : c & (0x7f >> len);
    bool bad = false;
    for (int k = 1; k < len; ++k) {
      const unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 2) bad = true;
      cp = (cp << 6) | (cc & 0x3f);
    }
    if (bad) {
      out.push_back(0xfffd);
      // Only one byte is skipped, so valid characters after a broken lead survive: E2 41 42 gives
      // U+FFFD, A, B.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

TextBlock layoutText(FontAtlas& font, const std::vector<TextRun>& runs, const TextStyle& style, glm::vec2 rectSize) {
  const uint64_t generation = font.generation();
  const float size = style.sizePx;
  std::vector<Item> items;
  for (const TextRun& run : runs)
    for (uint32_t cp : decodeUtf8(run.text)) {
      if (cp == '\r') continue;
      if (cp == '\t') cp = ' ';
      items.push_back({cp, run.color, cp == '\n' ? Glyph{} : font.glyph(cp, style.bold)});
    }
  // The atlas started over while we fetched glyphs: fetch them again once.
  if (font.generation() != generation)
    for (Item& it : items)
      if (it.cp != '\n') it.g = font.glyph(it.cp, style.bold);

  auto advanceOf = [&](size_t i, size_t lineBegin) {
    float a = items[i].g.advance * size;
    // Kerning needs a left neighbour on the same line, so a line's first glyph gets none.
    // Placement below follows the same rule, which keeps measured and drawn widths equal.
    if (i > lineBegin) a += font.kerning(items[i - 1].g, items[i].g) * size;
    return a;
  };
  auto measure = [&](size_t b, size_t e) {
    float w = 0;
    for (size_t i = b; i < e; ++i) w += advanceOf(i, b);
    return w;
  };

  std::vector<Line> lines;
  const float maxW = rectSize.x + 0.5f;  // a hair of slack so an exact fit stays on one line
  auto emit = [&](size_t b, size_t e) {
    while (e > b && items[e - 1].cp == ' ') --e;
    lines.push_back({b, e, measure(b, e)});
  };
  const size_t n = items.size();
  size_t begin = 0;
  while (true) {
    float width = 0;
    // breakEnd is where the line would end and breakNext where the next would begin; both equal to
    // begin means no break was found.
    size_t breakEnd = begin, breakNext = begin;
    size_t j = begin;
    bool wrapped = false;
    for (; j < n && items[j].cp != '\n'; ++j) {
      const uint32_t cp = items[j].cp;
      if (isCjk(cp) && j > begin) {
        breakEnd = j;
        breakNext = j;
      }
      const float a = advanceOf(j, begin);
      // Requiring j > begin puts at least one character on each wrapped line, so the loop advances
      // even in a very narrow rectangle. Spaces do not cause a wrap.
      if (style.wrap && j > begin && cp != ' ' && width + a > maxW) {
        // Without an earlier break the word itself is split. If the d of "ab cd" overflows, the
        // line is "ab" and the next starts at c.
        const bool useBreak = breakEnd > begin;
        emit(begin, useBreak ? breakEnd : j);
        begin = useBreak ? breakNext : j;
        while (begin < n && items[begin].cp == ' ') ++begin;
        wrapped = true;
        break;
      }
      if (cp == ' ') {
        breakEnd = j;
        breakNext = j + 1;
      }
      width += a;
    }
    if (wrapped) continue;
    // Also runs for empty text and after a final line break, so each gives an empty line that
    // counts towards the height.
    emit(begin, j);
    if (j >= n) break;
    begin = j + 1;  // past the line break
  }

  TextBlock out;
  out.lines = static_cast<int>(lines.size());
  const float lineH = font.lineHeight() * size;
  const float total = lineH * lines.size();
  const float glyphH = (font.ascent() - font.descent()) * size;
  // Relies on the alignment values running row by row: 5 is right in the middle row.
  const int col = static_cast<int>(style.align) % 3;  // 0 left, 1 centre, 2 right
  const int row = static_cast<int>(style.align) / 3;  // 0 top, 1 middle, 2 bottom
  // For a height of 100 and 40 of text, the middle row starts at 70 and ends at 30.
  float top = row == 0 ? rectSize.y : row == 1 ? 0.5f * (rectSize.y + total) : total;
  for (const Line& ln : lines) {
    out.extent.x = std::max(out.extent.x, ln.width);
    // The spare line height is split evenly above and below the glyphs, then the ascent leads down
    // to the baseline.
    const float baseline = top - 0.5f * (lineH - glyphH) - font.ascent() * size;
    float x = col == 0 ? 0 : col == 1 ? 0.5f * (rectSize.x - ln.width) : rectSize.x - ln.width;
    for (size_t i = ln.begin; i < ln.end; ++i) {
      if (i > ln.begin) x += font.kerning(items[i - 1].g, items[i].g) * size;
      const Glyph& g = items[i].g;
      if (g.visible) {
        PlacedGlyph pg;
        pg.min = {x + g.offset.x * size, baseline + (g.offset.y - g.size.y) * size};
        pg.max = {x + (g.offset.x + g.size.x) * size, baseline + g.offset.y * size};
        pg.uv = g.uv;
        pg.color = items[i].color;
        pg.fakeBold = g.fakeBold;
        out.glyphs.push_back(pg);
      }
      // Invisible glyphs such as spaces add no box but still move the pen.
      x += g.advance * size;
    }
    top -= lineH;
  }
  out.extent.y = total;
  return out;
}

}  // namespace engine::front
