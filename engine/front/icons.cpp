// The icon drawings: shapes described by signed distance, filled with
// antialiasing in the toy style of the game (dark ink rim, a gradient body,
// a gloss on the upper half and a soft shadow below).
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include <glm/glm.hpp>

#include "engine/front/pictures.h"

namespace engine::front {
namespace {

using V = glm::vec2;
using C = glm::vec4;
constexpr float kPi = 3.14159265f;

// Takes 0xRRGGBB, so 0xffc23a becomes about (1, 0.76, 0.23). Alpha is straight here; Raster::fill
// multiplies it in.
C hex(uint32_t rgb, float a = 1) {
  return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}
const C kInk = hex(0x2b1d24);
const C kWhite = hex(0xffffff);
const C kGold = hex(0xffc23a);
const C kRed = hex(0xee4b3f);
const C kBlue = hex(0x3f8cff);
const C kGreen = hex(0x5cc94a);
const C kGrey = hex(0xa8b0bd);
const C kOrange = hex(0xff8f2e);
const C kPurple = hex(0x9c62e8);

// Moves each channel towards white by the share t and keeps alpha: with t = 0.28, 0.5 becomes
// 0.64. Its counterpart below scales towards black in the same way.
C lighten(C c, float t) { return C(glm::mix(glm::vec3(c), glm::vec3(1), t), c.a); }
C darken(C c, float t) { return C(glm::vec3(c) * (1 - t), c.a); }

// A rectangle in icon units, where the whole picture spans 0 to 1 and y runs downwards, so lo is
// the top left corner.
struct Box {
  V lo{0}, hi{1};
  Box grow(float r) const { return {lo - V(r), hi + V(r)}; }
  Box unite(const Box& o) const { return {glm::min(lo, o.lo), glm::max(hi, o.hi)}; }
  float h() const { return hi.y - lo.y; }
};

// A signed distance function with its bounds: negative inside, 0 on the outline, positive outside,
// in icon units. The operators below build new shapes whose functions capture their operands by
// value, so temporaries can be combined freely. A wrong box cuts the drawing off, because
// Raster::fill looks only at pixels near it.
struct Shape {
  // A shape made directly is its own paint frame; the operators and transforms below pass a
  // separate one on.
  Shape(Box box, std::function<float(V)> dist, bool isTight = true) : Shape(box, std::move(dist), isTight, box) {}
  Shape(Box box, std::function<float(V)> dist, bool isTight, Box paintFrame)
      : bb(box), d(std::move(dist)), tight(isTight), frame(paintFrame) {}
  float operator()(V p) const { return d(p); }

  Box bb;  // holds the shape
  std::function<float(V)> d;
  // Outside its box, its distance is at least the box's (so a union may
  // skip it there). Not so for the ellipse, whose distance is short along
  // its long axis, nor for the bands, which run past their box.
  bool tight;
  // What a gradient or a gloss spans. A turned shape keeps the wider frame
  // it was drawn with, which its box no longer is.
  Box frame;
};

// How far p lies outside the box, 0 inside.
float outside(const Box& b, V p) { return glm::length(glm::max(glm::max(b.lo - p, p - b.hi), V(0))); }

// Set while an icon is drawn the plain way, every part at every pixel.
thread_local bool tPlain = false;

Shape circle(V c, float r) { return {{c - V(r), c + V(r)}, [=](V p) { return glm::length(p - c) - r; }}; }
// Measures in a space where the ellipse is a unit circle, then scales by the shorter radius. With
// radii 0.15 and 0.36, a point 0.1 beyond the long tip gets (0.46 / 0.36 - 1) * 0.15, about 0.04,
// which is less than its distance to the box. Hence it is not tight.
Shape ellipse(V c, V r) {
  return {{c - r, c + r}, [=](V p) { return (glm::length((p - c) / r) - 1) * std::min(r.x, r.y); }, false};
}
Shape rbox(V c, V half, float rad) {
  // The corner radius cannot exceed the shorter half side. At that limit the ends become half
  // circles, which is how the tanks and pills are made.
  rad = std::min(rad, std::min(half.x, half.y));
  return {{c - half, c + half}, [=](V p) {
            // q is measured from an inner box that is smaller by the radius. The first term below
            // counts outside that box, the second inside it, so only one of them is non-zero at a
            // time.
            const V q = glm::abs(p - c) - half + V(rad);
            return glm::length(glm::max(q, V(0))) + std::min(std::max(q.x, q.y), 0.0f) - rad;
          }};
}
// A thick line with round ends, r being half its width. The ends must differ, as the squared
// length is a divisor.
Shape seg(V a, V b, float r) {
  return {{glm::min(a, b) - V(r), glm::max(a, b) + V(r)}, [=](V p) {
            const V pa = p - a, ba = b - a;
            // The nearest point on the line as a share of its length, held to 0..1 so that beyond
            // an end the distance is to that end.
            const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
            return glm::length(pa - ba * h) - r;
          }};
}
// A closed polygon in either winding; the last point joins the first. It needs at least one point,
// and neighbouring points must differ, because each edge's squared length is a divisor.
Shape poly(std::vector<V> v) {
  Box bb{v[0], v[0]};
  for (V p : v) bb = bb.unite({p, p});
  return {bb, [v = std::move(v)](V p) {
            // Distances stay squared through the loop, so one root at the end is enough. The sign
            // starts as outside and flips at every edge crossed by a horizontal ray from p.
            float d = glm::dot(p - v[0], p - v[0]), s = 1;
            for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
              const V e = v[j] - v[i], w = p - v[i];
              const V b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
              d = std::min(d, glm::dot(b, b));
              // The height test includes an edge's smaller y and excludes its larger one. A ray
              // through a shared corner therefore counts it consistently, and horizontal edges
              // never flip the sign.
              const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
              if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
            }
            return s * std::sqrt(d);
          }};
}
// Puts 2n points round c, alternating the outer and inner radius, with the first pointing up. For
// n = 5 they lie 36 degrees apart. The turn is in radians, unlike that of rotate().
Shape star(V c, float ro, float ri, int n, float rot = 0) {
  std::vector<V> pts;
  for (int i = 0; i < 2 * n; ++i) {
    const float a = rot - kPi / 2 + kPi * i / n;
    const float r = i % 2 ? ri : ro;
    pts.push_back(c + V(std::cos(a), std::sin(a)) * r);
  }
  return poly(pts);
}
// The nearer part first: a part whose box is no nearer than that distance
// cannot be nearer itself, and a web of many strands is mostly far away.
Shape operator|(const Shape& a, const Shape& b) {
  return {a.bb.unite(b.bb),
          [a, b](V p) {
            // first is the part whose box is nearer, so o, the larger of the two box distances,
            // belongs to second.
            const float oa = outside(a.bb, p), ob = outside(b.bb, p);
            const Shape& first = ob < oa ? b : a;
            const Shape& second = ob < oa ? a : b;
            const float d = first(p), o = std::max(oa, ob);
            // If first is 0.05 away and the box of second is 0.2 away, second is at least 0.2 and
            // cannot win. This relies on second being tight; for an ellipse or a band the function
            // is always asked. Plain drawing turns the shortcut off so that the two results can be
            // compared.
            if (second.tight && o > 0 && o >= d && !tPlain) return d;
            return std::min(d, second(p));
          },
          a.tight && b.tight, a.frame.unite(b.frame)};
}
// The union of many parts as a balanced tree, so that whole branches drop
// out together.
Shape unite(const std::vector<Shape>& parts, size_t from = 0, size_t to = SIZE_MAX) {
  // The default end is clamped to the list's size. The list must hold at least one part, because
  // only a range of exactly one ends the recursion. The web's 73 strands split into 36 and 37, and
  // so on, about seven levels deep.
  to = std::min(to, parts.size());
  if (to - from == 1) return parts[from];
  const size_t mid = from + (to - from) / 2;
  return unite(parts, from, mid) | unite(parts, mid, to);
}
Shape operator-(const Shape& a, const Shape& b) {
  // A point is in the result when it is inside a and outside b. Cutting never enlarges a, so its
  // box, its tightness and its paint frame still hold.
  return {a.bb, [a, b](V p) { return std::max(a(p), -b(p)); }, a.tight, a.frame};
}
Shape operator&(const Shape& a, const Shape& b) {
  // The result keeps the box, tightness and frame of a, so the order matters: put the bounded
  // shape first and a band or half plane second. A gradient then also spans the uncut shape.
  return {a.bb, [a, b](V p) { return std::max(a(p), b(p)); }, a.tight, a.frame};
}
// Subtracting r moves the outline outwards by r. Box and frame grow with it, so a tight shape
// stays tight.
Shape inflate(const Shape& s, float r) { return {s.bb.grow(r), [s, r](V p) { return s(p) - r; }, s.tight, s.frame.grow(r)}; }
// Grows a shape by r, which rounds its corners.
Shape rounded(const Shape& s, float r) { return inflate(s, r); }
// Positive angles turn clockwise on screen, since y runs down: 90 degrees takes the right-pointing
// arrow to the one pointing down.
Shape rotate(const Shape& s, V c, float deg) {
  const float a = deg * kPi / 180, ca = std::cos(a), sa = std::sin(a);
  const V half = (s.frame.hi - s.frame.lo) * 0.5f, mid = (s.frame.hi + s.frame.lo) * 0.5f;
  // The radius about c that holds the frame at any angle. The rocket's body has half sides 0.15
  // and 0.36, so half a diagonal of 0.39, and its middle is 0.04 from c: 0.43 in all, giving a
  // frame from 0.07 to 0.93.
  const float rr = glm::length(half) + glm::length(mid - c);
  // The box around the turned corners holds the turned shape.
  Box bb{V(1e9f), V(-1e9f)};
  // The box starts inside out, so the first corner replaces both of its limits.
  for (V k : {s.bb.lo, s.bb.hi, V(s.bb.lo.x, s.bb.hi.y), V(s.bb.hi.x, s.bb.lo.y)}) {
    const V q = k - c, t = c + V(ca * q.x - sa * q.y, sa * q.x + ca * q.y);
    bb = bb.unite({t, t});
  }
  return {bb,
          [=](V p) {
            // The sample point is turned back the other way and looked up in the unturned shape.
            const V q = p - c;
            return s(c + V(ca * q.x + sa * q.y, -sa * q.x + ca * q.y));
          },
          s.tight, {c - V(rr), c + V(rr)}};
}
Shape translate(const Shape& s, V d) {
  return {{s.bb.lo + d, s.bb.hi + d}, [s, d](V p) { return s(p - d); }, s.tight, {s.frame.lo + d, s.frame.hi + d}};
}
// A horizontal band y0..y1 (for stripes, caps and clips).
Shape band(float y0, float y1) { return {{V(0, y0), V(1, y1)}, [=](V p) { return std::max(y0 - p.y, p.y - y1); }, false}; }
// Everything lower on the screen than y, and the next one everything higher. Both are half planes
// without a real box, so they serve as the second operand of & to cut a bounded shape.
Shape below(float y) { return {{V(0, y), V(1, 1)}, [=](V p) { return y - p.y; }, false}; }
Shape above(float y) { return {{V(0, 0), V(1, y)}, [=](V p) { return p.y - y; }, false}; }
Shape ring(V c, float r, float w) {
  return {{c - V(r + w), c + V(r + w)}, [=](V p) { return std::abs(glm::length(p - c) - r) - w; }};
}
// The part of a shape within an angular sector about c (degrees, y down, 0 = +x).
Shape sector(const Shape& s, V c, float fromDeg, float toDeg) {
  // The angle is first brought into the 360 degrees that start at fromDeg. For the sector -40 to
  // 250, straight up is -90, which becomes 270 and so lies 20 degrees past the end. toDeg must not
  // be less than fromDeg.
  return {s.bb, [=](V p) {
            const V q = p - c;
            const float len = glm::length(q);
            float a = std::atan2(q.y, q.x) * 180 / kPi;
            while (a < fromDeg) a += 360;
            while (a >= fromDeg + 360) a -= 360;
            float dsec;
            if (a <= toDeg) {
              // Inside the sector this is the arc length to the nearer side, negated.
              dsec = -std::min(a - fromDeg, toDeg - a) * kPi / 180 * len;
            } else {
              // Outside, it is the perpendicular distance to the nearer side. From 90 degrees on,
              // the nearest point is the centre itself, so the sine is held at 1 and the distance
              // is len.
              const float diff = std::min(a - toDeg, fromDeg + 360 - a);
              dsec = len * std::sin(std::min(diff, 90.0f) * kPi / 180);
            }
            return std::max(s(p), dsec);
          },
          s.tight, s.frame};
}
// The iq heart, tip at the bottom.
Shape heartShape(V c, float size) {
  return {{c - V(0.62f * size, 0.62f * size), c + V(0.62f * size, 0.52f * size)}, [=](V p) {
            // Moves the tip to the origin, turns y upwards and scales the heart to unit size. For
            // size 0.72 about y = 0.5 the tip sits at 0.86. Mirroring x afterwards means only the
            // right half has to be solved.
            V q((p.x - c.x) / size, (c.y + 0.5f * size - p.y) / size);
            q.x = std::abs(q.x);
            auto dot2 = [](V v) { return glm::dot(v, v); };
            float d;
            // Above this diagonal the round lobe is nearest. Below it, the nearer of the notch at
            // (0, 1) and the straight side along x = y counts, and points to the right of that
            // side are outside.
            if (q.y + q.x > 1.0f)
              d = std::sqrt(dot2(q - V(0.25f, 0.75f))) - std::sqrt(2.0f) / 4;
            else
              d = std::sqrt(std::min(dot2(q - V(0, 1)), dot2(q - 0.5f * std::max(q.x + q.y, 0.0f)))) *
                  (q.x - q.y > 0 ? 1.0f : -1.0f);
            // Back to icon units, so that rims and antialiasing have the same width at any heart
            // size.
            return d * size;
          }};
}

// A square canvas on which each fill is laid over what is already there, so parts are drawn from
// back to front. Pixels hold colour already multiplied by alpha, starting fully transparent, with
// the top row first.
class Raster {
 public:
  // exact: a distance at every pixel, which skipping blocks must match.
  Raster(int n, bool exact) : n_(n), exact_(exact), px_(static_cast<size_t>(n) * n, C(0)) {}

  template <class Paint>
  void fill(const Shape& s, Paint paint, float soft = 0) {
    // The width of the ramp from full to no cover, centred on the outline: one pixel, plus soft
    // for blurred edges. At 64 pixels a sharp edge takes 1/64. The box grows by twice that so the
    // outer half of the ramp is not cut off.
    const float aa = 1.0f / n_ + soft;
    const Box bb = s.bb.grow(aa * 2);
    // Inclusive pixel ranges clamped to the canvas. A shape wholly off it leaves an empty range,
    // and the loops do nothing.
    const int x0 = std::max(0, static_cast<int>(bb.lo.x * n_)), x1 = std::min(n_ - 1, static_cast<int>(bb.hi.x * n_) + 1);
    const int y0 = std::max(0, static_cast<int>(bb.lo.y * n_)), y1 = std::min(n_ - 1, static_cast<int>(bb.hi.y * n_) + 1);
    // A distance changes no faster than the point moves, twice that at most
    // (the sector's), so one value at a block's centre tells whether the
    // whole block is out of the shape or wholly covered. Only the blocks on
    // an edge need a distance per pixel: an icon is drawn the first time it
    // shows, and a large one took the frame a tenth of a second.
    constexpr int kBlock = 8;
    constexpr float kSteepest = 2.0f;
    for (int by = y0; by <= y1; by += kBlock)
      for (int bx = x0; bx <= x1; bx += kBlock) {
        const int ex = std::min(bx + kBlock - 1, x1), ey = std::min(by + kBlock - 1, y1);
        float reach = 0, centre = 0;
        if (!exact_) {
          // Pixel centres lie at x + 0.5, so the middle of pixels 0 to 7 is (0 + 7 + 1) / 2 = 4.
          centre = s(V((bx + ex + 1) * 0.5f / n_, (by + ey + 1) * 0.5f / n_));
          // The most the distance can differ between the centre and the block's corner pixels. A
          // full block has a diagonal of about 9.9 pixels, so reach is 9.9 / n; a sharp shape's
          // block is skipped once its centre is some 10.4 pixels outside. A shape whose distance
          // changes faster than kSteepest would lose pixels here.
          reach = kSteepest * 0.5f * glm::length(V(ex - bx, ey - by)) / n_;
          if (centre - reach >= 0.5f * aa) continue;
        }
        // Full cover saves only the distance: the paint is still asked at every pixel because a
        // gradient varies across the block.
        const bool covered = !exact_ && centre + reach <= -0.5f * aa;
        for (int y = by; y <= ey; ++y)
          for (int x = bx; x <= ex; ++x) {
            const V p((x + 0.5f) / n_, (y + 0.5f) / n_);
            // On the outline the distance is 0 and cover is one half. It reaches 1 half a ramp
            // inside and 0 half a ramp outside.
            const float cov = covered ? 1.0f : std::clamp(0.5f - s(p) / aa, 0.0f, 1.0f);
            if (cov <= 0) continue;
            const C c = paint(p);
            const float a = c.a * cov;
            C& dst = px_[static_cast<size_t>(y) * n_ + x];
            // Source over destination with multiplied colours. A 0.3 gloss at half cover has a =
            // 0.15, and over an opaque pixel alpha stays 0.15 + 0.85 = 1.
            dst = C(glm::vec3(c) * a, a) + dst * (1 - a);
          }
      }
  }
  void fill(const Shape& s, C c, float soft = 0) {
    fill(s, [c](V) { return c; }, soft);
  }

  // RGBA with alpha still multiplied into the colour, so whoever blends it must not multiply
  // again. Clamping catches rounding overshoot before the conversion to a byte.
  std::vector<uint8_t> bytes() const {
    std::vector<uint8_t> out(px_.size() * 4);
    for (size_t i = 0; i < px_.size(); ++i)
      for (int k = 0; k < 4; ++k)
        out[i * 4 + k] = static_cast<uint8_t>(std::lround(std::clamp(px_[i][k], 0.0f, 1.0f) * 255));
    return out;
  }

 private:
  int n_;
  bool exact_;
  std::vector<C> px_;
};

// The game's look for a solid part: shadow, ink rim, gradient body, gloss.
void toy(Raster& r, const Shape& s, C color, float ink = 0.028f, bool shadow = true, bool gloss = true) {
  // The layers go from back to front. The shadow is the rimmed outline moved down and blurred, and
  // the rim is the same outline in ink, of which the body then leaves only the outer margin
  // showing.
  if (shadow) r.fill(translate(inflate(s, ink), V(0, 0.03f)), C(0, 0, 0, 0.22f), 0.025f);
  r.fill(inflate(s, ink), kInk);
  // The frame rather than the box sets the gradient, so a turned part keeps the wider span. The
  // minimum height avoids dividing by zero.
  const float top = s.frame.lo.y, h = std::max(0.01f, s.frame.h());
  r.fill(s, [&](V p) {
    const float t = std::clamp((p.y - top) / h, 0.0f, 1.0f);
    return glm::mix(lighten(color, 0.28f), darken(color, 0.14f), t);
  });
  if (gloss) {
    // The gloss ends 45 % down the frame and stays 0.035 inside the outline. For a circle from y =
    // 0.08 to 0.88 it stops at 0.44. Strips narrower than about 0.07 hardly show it.
    const float cut = top + h * 0.45f;
    r.fill(Shape{s.bb, [s, cut](V p) { return std::max(s(p) + 0.035f, p.y - cut); }, s.tight, s.frame}, C(1, 1, 1, 0.3f), 0.01f);
  }
}
// A flat part inside another (no rim, no shadow).
void flat(Raster& r, const Shape& s, C c) { r.fill(s, c); }

void flame(Raster& r, V c, float scale) {
  // c is the middle of the round part and the flame hangs below it. Callers draw it before the
  // body so that its top disappears behind the nozzle.
  const Shape outer = ellipse(c + V(0, 0.05f) * scale, V(0.075f, 0.11f) * scale) | circle(c, 0.07f * scale);
  // The yellow turns fully orange 0.105 * scale below c, where 0.7 of the gradient's 0.15 has been
  // covered.
  r.fill(outer, [&](V p) { return glm::mix(hex(0xffe45c), hex(0xff6a1f), std::clamp((p.y - c.y) / (0.15f * scale) + 0.3f, 0.0f, 1.0f)); }, 0.01f);
  r.fill(ellipse(c + V(0, 0.02f) * scale, V(0.035f, 0.06f) * scale), hex(0xfff7c8), 0.008f);
}

void drawCoin(Raster& r, V c, float rad) {
  toy(r, circle(c, rad), kGold);
  r.fill(ring(c, rad * 0.74f, rad * 0.045f), C(darken(kGold, 0.25f).r, darken(kGold, 0.25f).g, darken(kGold, 0.25f).b, 0.8f));
  // The darker star sits 0.008 lower and shows as an edge under the light one drawn next. That
  // offset and the ink rim do not shrink with rad, so small coins look bolder.
  flat(r, translate(star(c, rad * 0.42f, rad * 0.19f, 5), V(0, 0.008f)), darken(kGold, 0.3f));
  flat(r, star(c, rad * 0.42f, rad * 0.19f, 5), lighten(kGold, 0.35f));
}

void drawStar(Raster& r, V c, float ro, C col, float rot = 0) {
  // Rounding grows the star by 0.012, so its points reach slightly past ro. rot is in radians, as
  // in star().
  toy(r, rounded(star(c, ro, ro * 0.48f, 5, rot), 0.012f), col);
}

void speaker(Raster& r) {
  // Stays in the left part, up to about x = 0.54, leaving the right for the sound waves or the
  // cross.
  toy(r, rounded(poly({{0.18f, 0.38f}, {0.32f, 0.38f}, {0.52f, 0.2f}, {0.52f, 0.8f}, {0.32f, 0.62f}, {0.18f, 0.62f}}), 0.02f), kWhite);
}

using Draw = std::function<void(Raster&)>;

// The table of icons, built on the first call and kept. The names are views of string literals, so
// they stay valid for the whole run. Within each entry the calls run from back to front, so
// reordering them changes what covers what.
const std::vector<std::pair<std::string_view, Draw>>& icons() {
  static const std::vector<std::pair<std::string_view, Draw>> list = {
      {"coin", [](Raster& r) { drawCoin(r, {0.5f, 0.48f}, 0.4f); }},
      {"coins",
       [](Raster& r) {
         // Stacks from the bottom up, at y = 0.8, 0.7, 0.6 and 0.5. Only the lowest coin casts a
         // shadow, or each would darken the one beneath it.
         for (int k = 0; k < 4; ++k) {
           const float y = 0.8f - 0.1f * k;
           toy(r, rbox({0.66f, y}, {0.22f, 0.07f}, 0.07f), kGold, 0.024f, k == 0, false);
         }
         drawCoin(r, {0.36f, 0.56f}, 0.28f);
       }},
      {"jetpack",
       [](Raster& r) {
         flame(r, {0.34f, 0.86f}, 1.0f);
         flame(r, {0.66f, 0.86f}, 1.0f);
         for (float x : {0.34f, 0.66f}) toy(r, poly({{x - 0.07f, 0.72f}, {x + 0.07f, 0.72f}, {x + 0.1f, 0.82f}, {x - 0.1f, 0.82f}}), kGrey);
         toy(r, rbox({0.5f, 0.46f}, {0.1f, 0.2f}, 0.04f), hex(0x5a6170));
         for (float x : {0.34f, 0.66f}) {
           toy(r, rbox({x, 0.46f}, {0.13f, 0.3f}, 0.13f), kRed);
           // The stripe is cut with the tank's own shape, so it cannot stick out over the sides.
           // Change the two tank boxes together.
           flat(r, rbox({x, 0.5f}, {0.13f, 0.025f}, 0.0f) & rbox({x, 0.46f}, {0.13f, 0.3f}, 0.13f), C(1, 1, 1, 0.85f));
         }
       }},
      {"rocket",
       [](Raster& r) {
         const V c{0.5f, 0.5f};
         const float a = 45;
         // The rocket is designed upright and each part turned by 45 degrees about c. The flame
         // has no turned version, so it is placed directly where the tail ends up, at the lower
         // left.
         flame(r, glm::vec2(0.5f, 0.5f) + V(-0.26f, 0.26f), 1.25f);
         toy(r, rotate(poly({{0.36f, 0.58f}, {0.22f, 0.8f}, {0.4f, 0.74f}}), c, a), kRed);
         toy(r, rotate(poly({{0.64f, 0.58f}, {0.78f, 0.8f}, {0.6f, 0.74f}}), c, a), kRed);
         const Shape body = rotate(ellipse({0.5f, 0.46f}, {0.15f, 0.36f}), c, a);
         toy(r, body, hex(0xf4f1ee));
         // The cutting line is turned by the same angle as the body, which keeps the nose cap
         // square to the rocket's axis.
         flat(r, body & rotate(above(0.26f), c, a), kRed);
         toy(r, rotate(circle({0.5f, 0.42f}, 0.07f), c, a), hex(0x63c7ff), 0.022f, false);
       }},
      {"heart", [](Raster& r) { toy(r, heartShape({0.5f, 0.5f}, 0.72f), kRed); }},
      {"heart_empty", [](Raster& r) { toy(r, heartShape({0.5f, 0.5f}, 0.72f), hex(0x8f858c), 0.028f, true, false); }},
      {"web",
       [](Raster& r) {
         const V c{0.5f, 0.5f};
         std::vector<Shape> strands{circle(c, 0.02f)};
         const int spokes = 8;
         std::vector<V> dir;
         for (int k = 0; k < spokes; ++k) {
           // Half a step of offset, 22.5 degrees, so that no spoke is exactly level or upright.
           const float a = kPi * 2 * k / spokes + kPi / 8;
           dir.push_back(V(std::cos(a), std::sin(a)));
           strands.push_back(seg(c, c + dir.back() * 0.45f, 0.011f));
         }
         for (float rr : {0.13f, 0.24f, 0.35f, 0.44f})
           for (int k = 0; k < spokes; ++k) {
             const V a = c + dir[k] * rr, b = c + dir[(k + 1) % spokes] * rr;
             // Pulls the middle of each thread in to 86 % of the straight chord's, so it sags
             // towards the centre. At rr = 0.24 the chord's middle is 0.222 from c and the
             // thread's 0.191.
             const V mid = c + (dir[k] + dir[(k + 1) % spokes]) * 0.5f * rr * 0.86f;
             strands.push_back(seg(a, mid, 0.009f));
             strands.push_back(seg(mid, b, 0.009f));
           }
         // The strands become one shape before the rim is drawn; drawn one by one, each rim would
         // cross the strands under it.
         toy(r, unite(strands), hex(0xf2f6ff), 0.018f, true, false);
       }},
      {"star", [](Raster& r) { drawStar(r, {0.5f, 0.54f}, 0.46f, kGold); }},
      {"star_empty", [](Raster& r) { drawStar(r, {0.5f, 0.54f}, 0.46f, hex(0x8f858c)); }},
      {"stars",
       [](Raster& r) {
         // The side stars lean outwards by 0.25 radians, about 14 degrees, and come first so the
         // big one overlaps them.
         drawStar(r, {0.19f, 0.62f}, 0.2f, kGold, -0.25f);
         drawStar(r, {0.81f, 0.62f}, 0.2f, kGold, 0.25f);
         drawStar(r, {0.5f, 0.45f}, 0.3f, kGold);
       }},
      {"mine",
       [](Raster& r) {
         const V c{0.5f, 0.54f};
         // One horn at the top turned in steps of 45 degrees. Each runs from 0.25 to 0.41 from c,
         // so the body of radius 0.3, drawn next, hides the inner ends.
         for (int k = 0; k < 8; ++k) toy(r, rotate(rbox(c + V(0, -0.33f), {0.045f, 0.08f}, 0.03f), c, 45.0f * k), kGrey, 0.022f, false, false);
         toy(r, circle(c, 0.3f), hex(0x454b5a));
         toy(r, circle({0.5f, 0.33f}, 0.06f), hex(0xff4a3d), 0.02f, false);
         // A wide soft edge makes this a glow around the light rather than a disc.
         r.fill(circle({0.5f, 0.33f}, 0.11f), C(1, 0.3f, 0.2f, 0.35f), 0.06f);
       }},
      {"basket",
       [](Raster& r) {
         const Shape body = rounded(poly({{0.16f, 0.44f}, {0.84f, 0.44f}, {0.74f, 0.88f}, {0.26f, 0.88f}}), 0.02f);
         // With y down, 180 to 360 degrees is the upper half. The handle goes first so that the
         // basket's brim covers its ends.
         toy(r, sector(ring({0.5f, 0.46f}, 0.28f, 0.03f), {0.5f, 0.46f}, 180, 360), hex(0x9a5f2c), 0.022f, false, false);
         toy(r, body, hex(0xd39552));
         for (float y : {0.58f, 0.7f, 0.8f}) flat(r, body & band(y - 0.012f, y + 0.012f), C(0.45f, 0.25f, 0.1f, 0.55f));
         // Each slat leans a quarter of the way towards the middle, following the tapering sides:
         // from x = 0.32 at the top to 0.365 at the bottom.
         for (float x : {0.32f, 0.44f, 0.56f, 0.68f}) flat(r, body & seg({x, 0.46f}, {x + (0.5f - x) * 0.25f, 0.9f}, 0.01f), C(0.45f, 0.25f, 0.1f, 0.4f));
         toy(r, rbox({0.5f, 0.44f}, {0.38f, 0.05f}, 0.05f), hex(0xa86a33), 0.024f, false);
       }},
      {"break",
       [](Raster& r) {
         r.fill(star({0.5f, 0.5f}, 0.5f, 0.34f, 11), C(1, 0.9f, 0.45f, 0.85f), 0.01f);
         const Shape crack = poly({{0.47f, 0.2f}, {0.56f, 0.38f}, {0.46f, 0.52f}, {0.58f, 0.66f}, {0.5f, 0.86f}, {0.44f, 0.86f},
                                   {0.51f, 0.67f}, {0.4f, 0.52f}, {0.5f, 0.38f}, {0.41f, 0.2f}});
         // Because the crack is cut out of the shape, toy() draws the ink rim along its edges too.
         const Shape crate = rbox({0.5f, 0.54f}, {0.28f, 0.3f}, 0.04f) - crack;
         toy(r, crate, hex(0xd59a58));
         for (float y : {0.42f, 0.66f}) flat(r, crate & band(y - 0.01f, y + 0.01f), C(0.4f, 0.22f, 0.08f, 0.6f));
         toy(r, rotate(poly({{0.74f, 0.16f}, {0.86f, 0.1f}, {0.82f, 0.24f}}), {0.8f, 0.17f}, 20), hex(0xd59a58), 0.02f, false, false);
         toy(r, rotate(poly({{0.16f, 0.14f}, {0.26f, 0.18f}, {0.18f, 0.26f}}), {0.2f, 0.2f}, -15), hex(0xd59a58), 0.02f, false, false);
       }},
      {"lock",
       [](Raster& r) {
         // The ring is cut at 0.47 to leave an arch. The lock's body starts at 0.41 and covers the
         // cut ends.
         toy(r, ring({0.5f, 0.4f}, 0.17f, 0.05f) & above(0.47f), kGrey, 0.025f, false);
         toy(r, rbox({0.5f, 0.63f}, {0.28f, 0.22f}, 0.07f), kGold);
         flat(r, circle({0.5f, 0.59f}, 0.05f) | rbox({0.5f, 0.67f}, {0.022f, 0.07f}, 0.02f), kInk);
       }},
      {"check", [](Raster& r) { toy(r, seg({0.22f, 0.52f}, {0.42f, 0.72f}, 0.075f) | seg({0.42f, 0.72f}, {0.8f, 0.28f}, 0.075f), kGreen); }},
      {"cross", [](Raster& r) { toy(r, seg({0.26f, 0.26f}, {0.74f, 0.74f}, 0.075f) | seg({0.74f, 0.26f}, {0.26f, 0.74f}, 0.075f), kRed); }},
      {"close",
       [](Raster& r) {
         toy(r, circle({0.5f, 0.5f}, 0.4f), kRed);
         flat(r, seg({0.36f, 0.36f}, {0.64f, 0.64f}, 0.055f) | seg({0.64f, 0.36f}, {0.36f, 0.64f}, 0.055f), kWhite);
       }},
      {"gear",
       [](Raster& r) {
         const V c{0.5f, 0.5f};
         std::vector<Shape> parts{circle(c, 0.3f)};
         for (int k = 0; k < 8; ++k) parts.push_back(rotate(rbox(c + V(0, -0.36f), {0.075f, 0.09f}, 0.03f), c, 45.0f * k));
         // Disc and teeth are joined before the hole is cut, so they share one rim and the hole
         // goes through everything.
         toy(r, unite(parts) - circle(c, 0.11f), hex(0x9fb0c4));
       }},
      {"play", [](Raster& r) { toy(r, rounded(poly({{0.36f, 0.26f}, {0.36f, 0.74f}, {0.76f, 0.5f}}), 0.05f), kWhite); }},
      {"pause", [](Raster& r) { toy(r, rbox({0.36f, 0.5f}, {0.085f, 0.27f}, 0.04f) | rbox({0.64f, 0.5f}, {0.085f, 0.27f}, 0.04f), kWhite); }},
      {"home",
       [](Raster& r) {
         const Shape house = rounded(poly({{0.12f, 0.5f}, {0.5f, 0.14f}, {0.88f, 0.5f}}), 0.02f) | rbox({0.5f, 0.66f}, {0.27f, 0.21f}, 0.04f) |
                             rbox({0.72f, 0.26f}, {0.05f, 0.1f}, 0.01f);
         // The doorway reaches down to 0.89, past the wall's lower edge at 0.87, so it is open at
         // the bottom.
         toy(r, house - rbox({0.5f, 0.76f}, {0.075f, 0.13f}, 0.04f), kWhite);
       }},
      {"restart",
       [](Raster& r) {
         const V c{0.5f, 0.53f};
         // The arc leaves a gap of 70 degrees at the upper right, where the arrowhead sits. Both
         // are one shape and so share a rim.
         toy(r, sector(ring(c, 0.27f, 0.065f), c, -40, 250) | rounded(poly({{0.64f, 0.08f}, {0.88f, 0.3f}, {0.58f, 0.38f}}), 0.015f), kWhite);
       }},
      {"arrow_right", [](Raster& r) { toy(r, rbox({0.36f, 0.5f}, {0.2f, 0.11f}, 0.05f) | rounded(poly({{0.5f, 0.18f}, {0.84f, 0.5f}, {0.5f, 0.82f}}), 0.03f), kWhite); }},
      {"arrow_left", [](Raster& r) { toy(r, rotate(rbox({0.36f, 0.5f}, {0.2f, 0.11f}, 0.05f) | rounded(poly({{0.5f, 0.18f}, {0.84f, 0.5f}, {0.5f, 0.82f}}), 0.03f), {0.5f, 0.5f}, 180), kWhite); }},
      {"arrow_up", [](Raster& r) { toy(r, rotate(rbox({0.36f, 0.5f}, {0.2f, 0.11f}, 0.05f) | rounded(poly({{0.5f, 0.18f}, {0.84f, 0.5f}, {0.5f, 0.82f}}), 0.03f), {0.5f, 0.5f}, -90), kWhite); }},
      {"arrow_down", [](Raster& r) { toy(r, rotate(rbox({0.36f, 0.5f}, {0.2f, 0.11f}, 0.05f) | rounded(poly({{0.5f, 0.18f}, {0.84f, 0.5f}, {0.5f, 0.82f}}), 0.03f), {0.5f, 0.5f}, 90), kWhite); }},
      {"trophy",
       [](Raster& r) {
         toy(r, ring({0.24f, 0.34f}, 0.1f, 0.03f) | ring({0.76f, 0.34f}, 0.1f, 0.03f), kGold, 0.022f, false, false);
         toy(r, rbox({0.5f, 0.86f}, {0.22f, 0.06f}, 0.03f) | rbox({0.5f, 0.7f}, {0.06f, 0.12f}, 0.02f), darken(kGold, 0.1f));
         // The upper cut trims the circle, whose top is at 0.12, down to a flat brim at 0.14.
         toy(r, (rbox({0.5f, 0.3f}, {0.24f, 0.14f}, 0.02f) | circle({0.5f, 0.36f}, 0.24f)) & above(0.62f) & below(0.14f), kGold);
         flat(r, star({0.5f, 0.38f}, 0.1f, 0.045f, 5), lighten(kGold, 0.45f));
       }},
      {"cart",
       [](Raster& r) {
         toy(r, seg({0.08f, 0.22f}, {0.22f, 0.26f}, 0.03f) | seg({0.22f, 0.26f}, {0.3f, 0.66f}, 0.03f) | seg({0.3f, 0.66f}, {0.78f, 0.66f}, 0.03f), kGrey, 0.022f, false, false);
         toy(r, rounded(poly({{0.22f, 0.3f}, {0.88f, 0.3f}, {0.78f, 0.58f}, {0.3f, 0.58f}}), 0.02f), kBlue);
         toy(r, circle({0.36f, 0.8f}, 0.07f) | circle({0.72f, 0.8f}, 0.07f), hex(0x454b5a));
       }},
      {"gift",
       [](Raster& r) {
         toy(r, ellipse({0.38f, 0.22f}, {0.12f, 0.08f}) | ellipse({0.62f, 0.22f}, {0.12f, 0.08f}), kGold, 0.024f, false, false);
         toy(r, rbox({0.5f, 0.64f}, {0.3f, 0.25f}, 0.03f), kRed);
         toy(r, rbox({0.5f, 0.36f}, {0.36f, 0.08f}, 0.03f), lighten(kRed, 0.1f), 0.024f, false);
         // The ribbon is longer than the gift and is cut to box and lid together, so both shapes
         // must match the ones drawn above.
         flat(r, rbox({0.5f, 0.62f}, {0.06f, 0.35f}, 0.0f) & (rbox({0.5f, 0.64f}, {0.3f, 0.25f}, 0.03f) | rbox({0.5f, 0.36f}, {0.36f, 0.08f}, 0.03f)), kGold);
       }},
      {"video",
       [](Raster& r) {
         toy(r, rbox({0.5f, 0.5f}, {0.4f, 0.3f}, 0.08f), kPurple);
         flat(r, rbox({0.5f, 0.5f}, {0.32f, 0.22f}, 0.05f), hex(0x35234f));
         toy(r, rounded(poly({{0.42f, 0.38f}, {0.42f, 0.62f}, {0.62f, 0.5f}}), 0.02f), kWhite, 0.02f, false);
       }},
      {"sound_on",
       [](Raster& r) {
         speaker(r);
         // Two arcs about one centre, each 50 degrees to either side of straight right.
         toy(r, sector(ring({0.52f, 0.5f}, 0.16f, 0.035f), {0.52f, 0.5f}, -50, 50) | sector(ring({0.52f, 0.5f}, 0.29f, 0.035f), {0.52f, 0.5f}, -50, 50), kWhite, 0.022f, false, false);
       }},
      {"sound_off",
       [](Raster& r) {
         speaker(r);
         toy(r, seg({0.62f, 0.38f}, {0.84f, 0.62f}, 0.045f) | seg({0.84f, 0.38f}, {0.62f, 0.62f}, 0.045f), kRed, 0.022f, false, false);
       }},
      {"music",
       [](Raster& r) {
         toy(r, ellipse({0.32f, 0.74f}, {0.12f, 0.09f}) | ellipse({0.7f, 0.66f}, {0.12f, 0.09f}) | rbox({0.42f, 0.46f}, {0.025f, 0.28f}, 0.01f) |
                    rbox({0.8f, 0.38f}, {0.025f, 0.28f}, 0.01f) | poly({{0.395f, 0.16f}, {0.825f, 0.08f}, {0.825f, 0.2f}, {0.395f, 0.28f}}),
             kWhite);
       }},
      {"hand",
       [](Raster& r) {
         // Fingers, palm and thumb are one union, so no ink lines run between them.
         const Shape hand = rbox({0.42f, 0.34f}, {0.075f, 0.24f}, 0.075f) | rbox({0.55f, 0.68f}, {0.22f, 0.21f}, 0.12f) |
                            circle({0.56f, 0.5f}, 0.065f) | circle({0.69f, 0.53f}, 0.06f) |
                            rotate(rbox({0.3f, 0.64f}, {0.06f, 0.13f}, 0.06f), {0.3f, 0.7f}, -40);
         toy(r, hand, kWhite);
       }},
      {"car",
       [](Raster& r) {
         toy(r, rbox({0.5f, 0.42f}, {0.22f, 0.12f}, 0.09f) | rbox({0.5f, 0.6f}, {0.42f, 0.12f}, 0.07f), kRed);
         flat(r, rbox({0.42f, 0.42f}, {0.09f, 0.07f}, 0.04f) | rbox({0.6f, 0.42f}, {0.07f, 0.07f}, 0.04f), hex(0x9adfff));
         for (float x : {0.28f, 0.72f}) {
           toy(r, circle({x, 0.74f}, 0.1f), hex(0x3a3f4b), 0.024f, false);
           flat(r, circle({x, 0.74f}, 0.04f), kGrey);
         }
       }},
      {"hero",
       [](Raster& r) {
         toy(r, seg({0.4f, 0.66f}, {0.32f, 0.9f}, 0.055f) | seg({0.6f, 0.66f}, {0.68f, 0.9f}, 0.055f), hex(0x3d6fd8));
         toy(r, seg({0.36f, 0.44f}, {0.16f, 0.56f}, 0.05f) | seg({0.64f, 0.44f}, {0.84f, 0.32f}, 0.05f), kOrange);
         toy(r, rbox({0.5f, 0.54f}, {0.16f, 0.17f}, 0.09f), kOrange);
         toy(r, circle({0.5f, 0.24f}, 0.14f), hex(0xffd2a6));
         flat(r, circle({0.45f, 0.23f}, 0.018f) | circle({0.55f, 0.23f}, 0.018f), kInk);
       }},
      {"leaderboard",
       [](Raster& r) {
         // The three blocks stand on one line: centre plus half height is 0.88 for each. A change
         // of height must move the centre as well.
         toy(r, rbox({0.22f, 0.7f}, {0.13f, 0.18f}, 0.03f), hex(0xc9d1dc));
         toy(r, rbox({0.78f, 0.75f}, {0.13f, 0.13f}, 0.03f), hex(0xd98c4a));
         toy(r, rbox({0.5f, 0.6f}, {0.14f, 0.28f}, 0.03f), kGold);
         drawStar(r, {0.5f, 0.18f}, 0.12f, kGold);
       }},
      {"medal",
       [](Raster& r) {
         toy(r, poly({{0.3f, 0.08f}, {0.46f, 0.08f}, {0.6f, 0.46f}, {0.46f, 0.5f}}), kBlue, 0.022f, false, false);
         toy(r, poly({{0.7f, 0.08f}, {0.54f, 0.08f}, {0.4f, 0.46f}, {0.54f, 0.5f}}), kRed, 0.022f, false, false);
         drawCoin(r, {0.5f, 0.64f}, 0.25f);
       }},
      {"bolt", [](Raster& r) { toy(r, rounded(poly({{0.58f, 0.06f}, {0.22f, 0.56f}, {0.46f, 0.56f}, {0.38f, 0.94f}, {0.78f, 0.4f}, {0.54f, 0.4f}, {0.66f, 0.06f}}), 0.01f), hex(0xffd83a)); }},
      {"clock",
       [](Raster& r) {
         toy(r, circle({0.5f, 0.5f}, 0.4f), kBlue);
         flat(r, circle({0.5f, 0.5f}, 0.32f), hex(0xfdf8f0));
         flat(r, seg({0.5f, 0.5f}, {0.5f, 0.28f}, 0.03f) | seg({0.5f, 0.5f}, {0.66f, 0.58f}, 0.03f) | circle({0.5f, 0.5f}, 0.045f), kInk);
       }},
      {"plus", [](Raster& r) { toy(r, rbox({0.5f, 0.5f}, {0.12f, 0.36f}, 0.05f) | rbox({0.5f, 0.5f}, {0.36f, 0.12f}, 0.05f), kGreen); }},
      {"info",
       [](Raster& r) {
         toy(r, circle({0.5f, 0.5f}, 0.4f), kBlue);
         flat(r, circle({0.5f, 0.3f}, 0.06f) | rbox({0.5f, 0.6f}, {0.055f, 0.17f}, 0.03f), kWhite);
       }},
      {"magnet",
       [](Raster& r) {
         const V c{0.5f, 0.52f};
         // The lower half of a ring with two legs as wide as its stroke. The legs reach 0.53, just
         // past the cut at 0.52, so no seam shows.
         const Shape u = (ring(c, 0.24f, 0.1f) & below(0.52f)) | rbox({0.26f, 0.36f}, {0.1f, 0.17f}, 0.0f) | rbox({0.74f, 0.36f}, {0.1f, 0.17f}, 0.0f);
         toy(r, u, kRed);
         flat(r, u & above(0.3f), hex(0xe6e9ee));
       }},
      {"pin",
       [](Raster& r) {
         const Shape pin = circle({0.5f, 0.2f}, 0.1f) | rbox({0.5f, 0.34f}, {0.065f, 0.1f}, 0.03f) | ellipse({0.5f, 0.64f}, {0.18f, 0.28f});
         // The cut at 0.9 takes the tip off the ellipse, which ends at 0.92, and gives the pin a
         // flat foot.
         toy(r, pin & above(0.9f), hex(0xfbfaf7));
         flat(r, pin & (band(0.31f, 0.34f) | band(0.37f, 0.4f)), kRed);
       }},
      {"ball",
       [](Raster& r) {
         toy(r, circle({0.5f, 0.5f}, 0.38f), hex(0x4b3fb0));
         flat(r, circle({0.42f, 0.36f}, 0.045f) | circle({0.56f, 0.34f}, 0.045f) | circle({0.5f, 0.48f}, 0.05f), hex(0x1d1640));
       }},
      {"gem",
       [](Raster& r) {
         const Shape g = poly({{0.5f, 0.88f}, {0.12f, 0.38f}, {0.3f, 0.16f}, {0.7f, 0.16f}, {0.88f, 0.38f}});
         toy(r, g, hex(0x37d0ff));
         flat(r, g & poly({{0.3f, 0.16f}, {0.7f, 0.16f}, {0.6f, 0.38f}, {0.4f, 0.38f}}), C(1, 1, 1, 0.35f));
         flat(r, g & poly({{0.4f, 0.38f}, {0.6f, 0.38f}, {0.5f, 0.88f}}), C(0, 0.2f, 0.4f, 0.18f));
       }},
      {"wasp",
       [](Raster& r) {
         // The wings are filled by hand instead of with toy(), whose opaque rim layer would show
         // through them. The grown, half-clear shape below serves as their outline.
         r.fill(inflate(ellipse({0.38f, 0.26f}, {0.14f, 0.1f}) | ellipse({0.58f, 0.22f}, {0.14f, 0.1f}), 0.02f), C(0.17f, 0.11f, 0.14f, 0.7f));
         r.fill(ellipse({0.38f, 0.26f}, {0.14f, 0.1f}) | ellipse({0.58f, 0.22f}, {0.14f, 0.1f}), C(0.8f, 0.92f, 1, 0.8f));
         toy(r, poly({{0.84f, 0.56f}, {0.96f, 0.62f}, {0.84f, 0.66f}}), kInk, 0.01f, false, false);
         const Shape body = ellipse({0.58f, 0.58f}, {0.28f, 0.16f});
         toy(r, body, hex(0xffcf2e));
         for (float x : {0.52f, 0.66f}) flat(r, body & rbox({x, 0.58f}, {0.04f, 0.3f}, 0), kInk);
         toy(r, circle({0.28f, 0.54f}, 0.12f), hex(0x3a2f35));
         flat(r, circle({0.24f, 0.5f}, 0.03f), kWhite);
       }},
      {"crown",
       [](Raster& r) {
         toy(r, rounded(poly({{0.14f, 0.74f}, {0.1f, 0.3f}, {0.32f, 0.5f}, {0.5f, 0.22f}, {0.68f, 0.5f}, {0.9f, 0.3f}, {0.86f, 0.74f}}), 0.02f), kGold);
         flat(r, circle({0.3f, 0.64f}, 0.045f), kRed);
         flat(r, circle({0.5f, 0.62f}, 0.05f), kBlue);
         flat(r, circle({0.7f, 0.64f}, 0.045f), kGreen);
       }},
      {"target",
       [](Raster& r) {
         toy(r, circle({0.5f, 0.5f}, 0.42f), kRed);
         flat(r, circle({0.5f, 0.5f}, 0.31f), kWhite);
         flat(r, circle({0.5f, 0.5f}, 0.2f), kRed);
         flat(r, circle({0.5f, 0.5f}, 0.09f), kWhite);
       }},
      {"globe",
       [](Raster& r) {
         const V c{0.5f, 0.5f};
         toy(r, circle(c, 0.4f), kBlue);
         // The curved meridian is an ellipse with one 0.035 smaller cut out of it. The final
         // circle trims the lines to the globe.
         const Shape lines = (ring(c, 0.4f, 0.018f) | (ellipse(c, {0.18f, 0.4f}) - ellipse(c, {0.145f, 0.365f})) | rbox(c, {0.4f, 0.018f}, 0) |
                              rbox({0.5f, 0.32f}, {0.36f, 0.016f}, 0) | rbox({0.5f, 0.68f}, {0.36f, 0.016f}, 0) | rbox(c, {0.018f, 0.4f}, 0)) &
                             circle(c, 0.4f);
         flat(r, lines, C(1, 1, 1, 0.85f));
       }},
      {"shield",
       [](Raster& r) {
         const Shape s = rounded(poly({{0.18f, 0.18f}, {0.5f, 0.08f}, {0.82f, 0.18f}, {0.78f, 0.56f}, {0.5f, 0.9f}, {0.22f, 0.56f}}), 0.03f);
         toy(r, s, kBlue);
         flat(r, s & rbox({0.5f, 0.5f}, {0.07f, 0.5f}, 0), C(1, 1, 1, 0.85f));
       }},
      {"hourglass",
       [](Raster& r) {
         toy(r, rbox({0.5f, 0.14f}, {0.3f, 0.05f}, 0.03f) | rbox({0.5f, 0.86f}, {0.3f, 0.05f}, 0.03f), hex(0xa86a33));
         const Shape glass = rounded(poly({{0.28f, 0.2f}, {0.72f, 0.2f}, {0.54f, 0.5f}, {0.72f, 0.8f}, {0.28f, 0.8f}, {0.46f, 0.5f}}), 0.02f);
         toy(r, glass, hex(0xdff3ff), 0.024f, false);
         flat(r, glass & (band(0.3f, 0.44f) | band(0.66f, 0.8f)), hex(0xffc86a));
       }},
  };
  return list;
}

}  // namespace

const std::vector<std::string_view>& iconNames() {
  // Taken from the table itself, so a new entry in icons() is listed here without further work.
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> n;
    for (auto& [name, fn] : icons()) n.push_back(name);
    return n;
  }();
  return names;
}

const std::vector<std::string_view>& panelNames() {
  // Names only: none of them has an entry in icons(), so drawIcon() gives an empty result for
  // them.
  static const std::vector<std::string_view> names = {
      "panel", "panel_dark", "panel_light", "panel_wood", "button", "button_green", "button_blue", "button_red",
      "button_yellow", "button_orange", "button_purple", "button_grey", "button_round", "pill", "bar_bg", "bar_fill",
      "badge", "tab", "circle", "ring", "rounded", "white", "shadow", "glow", "vignette", "gradient", "dim",
      "joystick_base", "joystick_handle", "toggle_on", "toggle_off", "slider_track", "slider_fill", "slider_handle",
      "checkbox"};
  return names;
}

bool isIcon(std::string_view name) {
  for (auto n : iconNames())
    if (n == name) return true;
  return false;
}

bool isPanel(std::string_view name) {
  for (auto n : panelNames())
    if (n == name) return true;
  return false;
}

// Returns size * size * 4 bytes as described at Raster::bytes(), or nothing for an unknown name,
// which must match exactly. size must be positive, since a pixel's width is 1 / size. everyPixel
// gives the reference picture without either shortcut.
std::vector<uint8_t> drawIcon(std::string_view name, int size, bool everyPixel) {
  for (auto& [n, fn] : icons())
    if (n == name) {
      Raster r(size, everyPixel);
      // The unions cannot see the Raster, so they are told through this flag. It belongs to the
      // thread, so drawing elsewhere is not slowed, and it is cleared afterwards for the next
      // icon.
      tPlain = everyPixel;
      fn(r);
      tPlain = false;
      return r.bytes();
    }
  return {};
}

}  // namespace engine::front
