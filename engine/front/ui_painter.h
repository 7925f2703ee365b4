#pragma once
// 2D drawing over the 3D view in screen pixels (bottom-left origin): rounded
// rectangles with borders, soft edges and gradients; panels and buttons
// (shadow, border, bevel and gloss in one pass); icons from the picture
// atlas; text from the glyph atlas with an outline. Queued quads go out in
// the order they were queued, one draw call per run of the same kind (each
// kind has a shader of its own: a software rasteriser runs every branch).
// What a call queues that stays the same from frame to frame is drawn from
// a cache (see setCacheStill).
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>

#include "engine/front/font.h"
#include "engine/front/gl_util.h"
#include "engine/front/text_layout.h"
#include "engine/ui/ui.h"

namespace engine::front {

// Rotation and scale about a pivot, then an optional second scale about
// another point (a pressed button shrinks with everything on it).
struct Xform {
  glm::vec2 pivot{0};
  float rotation = 0;  // degrees, counter-clockwise
  glm::vec2 scale{1};
  glm::vec2 pressCenter{0};
  float pressScale = 1;
  glm::vec2 apply(glm::vec2 p) const;
};

struct RectStyle {
  Color top{1}, bottom{1};     // straight alpha; a vertical gradient
  float radius = 0;
  float softness = 0;          // blur of the edge, pixels
  float border = 0;            // pixels
  Color borderColor{0, 0, 0, 1};
  bool invert = false;         // fill outside the shape (vignettes)
};

class UiPainter {
 public:
  explicit UiPainter(FontAtlas& font);
  ~UiPainter();
  UiPainter(const UiPainter&) = delete;

  void begin(int width, int height);
  void rect(const Xform& x, glm::vec2 min, glm::vec2 max, const RectStyle& s);
  // An icon fitted (aspect kept) and centred in the rectangle; false if the
  // name is not an icon.
  bool icon(const Xform& x, glm::vec2 min, glm::vec2 max, std::string_view name, Color tint);
  // A panel style drawn to the rectangle (see pictures.h); false if unknown.
  // `unit` is the size of one reference pixel on screen.
  bool panel(const Xform& x, glm::vec2 min, glm::vec2 max, std::string_view name, Color tint, float unit, bool pressed = false);
  // A laid-out block whose origin is the rectangle's bottom-left `origin`.
  // `alpha` and `shade` fade and darken the whole block.
  void text(const Xform& x, const TextBlock& block, glm::vec2 origin, float sizePx, bool outline, float alpha = 1,
            float shade = 1);
  // What is queued from now on is drawn greyed out by this much (0..1): the
  // look of a control that cannot be used.
  void setGreyed(float amount) { greyed_ = amount; }
  // Draws what was queued and clears the queue.
  void flush();
  // A digest of what is queued and of every texture it reads, so that a
  // target still holding a queue drawn with the same digest need not be
  // drawn again; 0 when the queue must be drawn (work for the cache or the
  // font atlas is pending, or nothing is queued).
  uint64_t queuedDigest() const;
  // Clears the queue without drawing it (its picture is already there).
  void discard();
  size_t queuedVertices() const { return verts_.size(); }
  // The rows of the screen (from the bottom, with a pixel to spare each
  // side) that what is queued may draw into, as runs [first, end): the
  // rest of the screen stays as it was.
  std::vector<glm::ivec2> rowsCovered() const;
  // The insides of big panels and rectangles are drawn with a plain fill
  // (the same picture for a fraction of the work: a software rasteriser
  // pays for every instruction of every pixel). Off only to compare.
  void setFillInsides(bool on) { fillInsides_ = on; }
  // What one call queues (a text, a rectangle, a panel with all its parts)
  // that stays the same for a few frames in a row is drawn once into a
  // cache texture and then as one quad from it: a text's small glyph quads
  // or a panel's edges cost a software rasteriser several times their
  // pixels; one big quad costs little more than its pixels. Off only to
  // compare.
  void setCacheStill(bool on) { cacheStill_ = on; }
  int drawCalls() const { return drawCalls_; }

 private:
  enum Mode { kRect, kIcon, kText, kPanel, kFill, kFlat, kCached, kModes };
  struct Vertex {
    glm::vec2 pos;
    glm::vec2 uv;
    glm::vec2 local;
    glm::vec4 color;
    glm::vec4 color2;
    glm::vec4 color3;
    glm::vec4 shape;   // rect: half size, radius, softness; panel: half size, radius, border
    glm::vec4 extra;   // rect: border, inverted; text: outline, weight; panel: shadow blur, drop, lip, gloss
  };
  struct PanelStyle {
    Color top{1}, bottom{1}, border{0, 0, 0, 1}, shadow{0, 0, 0, 0.3f};
    float radius = 0, borderWidth = 0, shadowBlur = 0, shadowDrop = 0, lip = 0, gloss = 0;
  };
  void quad(Mode mode, const Xform& x, glm::vec2 min, glm::vec2 max, glm::vec4 uv, Color top, Color bottom, Color color2,
            Color color3, glm::vec4 shape, glm::vec4 extra, glm::vec2 localHalf);
  void panelQuad(const Xform& x, glm::vec2 min, glm::vec2 max, const PanelStyle& s);
  void push(Mode mode, const Xform& x, glm::vec2 min, glm::vec2 max, glm::vec4 uv, Color bottom, Color top, Color color2,
            Color color3, glm::vec4 shape, glm::vec4 extra, glm::vec2 localMin, glm::vec2 localMax);
  // A quad's corners and what its vertices carry (colours already greyed).
  struct Piece {
    glm::vec2 min, max;
    Color bottom, top, color2, color3;
    glm::vec4 shape, extra;
    glm::vec2 localMin, localMax;
    glm::vec2 localAt(glm::vec2 p) const;  // both run linearly over the quad
    Color colorAt(float y) const;
  };
  // The part [a, b] of a piece, its corners' values taken from the piece.
  void pushPart(Mode mode, const Xform& x, const Piece& piece, glm::vec2 a, glm::vec2 b);
  // `whole` drawn as the frame around [innerMin, innerMax] with its own
  // shader, and the inside (when given) with the plain fill.
  void splitQuad(Mode mode, const Xform& x, const Piece& whole, glm::vec2 innerMin, glm::vec2 innerMax, const Piece* inside);
  // Whether an inside of these half extents is big enough to be worth its
  // own quad; `margin` is how far from the edge it must keep.
  bool insideWorthSplitting(const Xform& x, glm::vec2 innerHalf, float& margin) const;
  int iconSlot(std::string_view name);
  void uploadAtlases();
  struct IconBaker;
  // Quad indices for at least `quads` quads in the index buffer.
  void ensureIndices(size_t quads);
  // The queued quads (uploaded, from the first) in runs of one mode.
  void drawRuns(size_t quads, const std::vector<Mode>& modes, glm::vec2 screen);

  // The cache: a texture of groups of quads drawn as they would be on screen
  // (premultiplied, over nothing), packed in shelves; started over when full.
  // A group is what one outermost call queues (see Group).
  struct CachedGroup {
    glm::ivec2 at{0}, size{0};  // in the cache texture
    bool drawn = false;         // there yet (else waiting in cacheVerts_)
  };
  struct SeenGroup {
    int frames = 0;  // frames in a row it was queued the same
    int64_t last = 0;
  };
  class Group {
   public:
    explicit Group(UiPainter& p) : p_(p), first_(p.modes_.size()) { ++p_.groupDepth_; }
    ~Group() {
      if (--p_.groupDepth_ == 0) p_.cacheGroup(first_);
    }
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;

   private:
    UiPainter& p_;
    size_t first_;
  };
  // The quads from `firstQuad` on, from the cache where they stayed the same.
  void cacheGroup(size_t firstQuad);
  // Draws the groups waiting for the cache into it.
  void fillCache();
  static constexpr int kCacheSize = 2048;
  static constexpr int kFramesBeforeCaching = 3;
  bool cacheStill_ = true;
  int groupDepth_ = 0;
  int64_t frame_ = 0;
  GLuint cacheTex_ = 0;
  GLuint cacheFbo_ = 0;
  bool cacheFull_ = false;  // started over at the next frame
  std::unordered_map<uint64_t, CachedGroup> cached_;
  std::unordered_map<uint64_t, SeenGroup> seen_;
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
  // Quads waiting to be drawn into the cache (in its pixels), before the
  // frame's own quads.
  std::vector<Vertex> cacheVerts_;
  std::vector<Mode> cacheModes_;

  FontAtlas& font_;
  Program programs_[kModes];
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0, fontTex_ = 0, iconTex_ = 0;
  size_t vboCapacity_ = 0, iboQuads_ = 0;
  std::vector<Vertex> verts_;
  std::vector<Mode> modes_;  // per quad
  int width_ = 1, height_ = 1;
  std::unordered_map<std::string, int> iconSlots_;
  std::unique_ptr<IconBaker> baker_;
  float greyed_ = 0;
  int drawCalls_ = 0;
  // Every write into a texture the quads read (the font and icon atlases,
  // the cache): a queue's digest holds it, so a same queue over changed
  // textures never passes for the picture already drawn.
  uint64_t textureWrites_ = 0;
  bool fillInsides_ = true;
};

}  // namespace engine::front
