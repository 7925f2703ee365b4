// The full-screen pictures the engine asks for that no scene draws: the
// generated intro clip of a video player, the advert placeholder of the
// sandbox ad service, and the immediate-mode overlay (the game service's
// screens, the development overlay).
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/data/prefs.h"
#include "engine/front/scene_draw.h"
#include "engine/platform/services.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/overlay.h"
#include "engine/ui/ui.h"

namespace engine::front {
namespace {

float easeOutBack(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  const float c1 = 1.70158f, c3 = c1 + 1;
  return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
}

// Lays the text out in a box of the given size and puts that box's middle on `center`. The same
// point is the pivot, so scale and rotation act about the middle of the text and never shift it.
void centeredText(UiPainter& p, FontAtlas& font, const std::string& s, glm::vec2 center, glm::vec2 box, float sizePx, Color c,
                  bool bold, float scale = 1, float rotation = 0) {
  TextStyle ts;
  ts.sizePx = sizePx;
  ts.bold = bold;
  ts.align = TextAlign::Center;
  const TextBlock b = layoutText(font, {{s, c}}, ts, box);
  Xform x;
  x.pivot = center;
  x.scale = glm::vec2(scale);
  x.rotation = rotation;
  p.text(x, b, center - box * 0.5f, sizePx, true);
}

void fullScreen(UiPainter& p, glm::vec2 size, Color top, Color bottom) {
  RectStyle s;
  s.top = top;
  s.bottom = bottom;
  p.rect(Xform{}, glm::vec2(0), size, s);
}

}  // namespace

// Ten units more than the 170 the top controls take, so a gap remains between them and the band.
constexpr float kTopBarUnits = 180;

// Paints a full-width red band with the reason while writeProblem() returns text; an empty string
// means nothing to report. Heights count up from the bottom: on a screen 1920 high with a unit of
// 1, the band spans 1670 to 1740.
void drawSaveProblem(Runtime& rt, UiPainter& p, FontAtlas& font) {
  const std::string problem = rt.prefs().writeProblem();
  if (problem.empty()) return;
  const glm::vec2 screen(rt.screenWidth(), rt.screenHeight());
  const float unit = rt.ui().scaleFactor();
  const glm::vec2 box(screen.x, 70 * unit);
  // Below the top bar (the score, the car count and the pause button end
  // 170 units down) and above the panels, so that the line hides no control.
  const float top = screen.y - kTopBarUnits * unit;
  RectStyle band;
  band.top = band.bottom = Color(0.55f, 0.08f, 0.08f, 0.85f);
  p.rect(Xform{}, glm::vec2(0, top - box.y), glm::vec2(screen.x, top), band);
  std::string line = "Could not save your progress: ";
  line += problem;
  line += ". Retrying\u2026";
  centeredText(p, font, line, {screen.x * 0.5f, top - box.y * 0.5f}, box, 30 * unit, Color(1, 1, 1, 1), true);
}

// Every position, size and alpha here is computed from the play time and the screen size. Nothing
// is remembered between frames, so the clip can be drawn at any time in any order. Later calls
// paint over earlier ones, which makes the order of the blocks the depth order.
void drawVideos(Runtime& rt, UiPainter& p, FontAtlas& font) {
  const VideoPlayer* video = rt.media().playingVideo();
  if (!video) return;
  const glm::vec2 screen(rt.screenWidth(), rt.screenHeight());
  const float unit = rt.ui().scaleFactor();
  const glm::vec2 c = screen * 0.5f;
  const float t = static_cast<float>(video->playTime());
  // The floor of half a second keeps the progress bar's t / len from dividing by zero when a clip
  // has no length.
  const float len = std::max(0.5f, video->length);

  fullScreen(p, screen, Color(0.36f, 0.2f, 0.55f, 1), Color(1.0f, 0.55f, 0.38f, 1));
  // Slow sun rays behind everything.
  for (int i = 0; i < 12; ++i) {
    Xform x;
    x.pivot = c + glm::vec2(0, 120 * unit);
    // Twelve rays 30 degrees apart fill the circle and turn 8 degrees a second, so the pattern
    // looks the same again every 3.75 seconds.
    x.rotation = i * 30.0f + t * 8.0f;
    RectStyle ray;
    ray.top = ray.bottom = Color(1, 0.95f, 0.8f, 0.07f);
    const float l = std::max(screen.x, screen.y);
    p.rect(x, x.pivot + glm::vec2(-40 * unit, 0), x.pivot + glm::vec2(40 * unit, l), ray);
  }
  // The floor of the toy room and a car that drives in.
  RectStyle floor;
  floor.top = Color(0.85f, 0.55f, 0.3f, 1);
  floor.bottom = Color(0.6f, 0.34f, 0.17f, 1);
  p.rect(Xform{}, glm::vec2(0), glm::vec2(screen.x, c.y - 260 * unit), floor);
  // The drive and the throw come round every few seconds, to a new spot of
  // the sky each time, so a long clip never stands still.
  constexpr float kCycle = 3.6f;
  // `round` counts finished cycles and `tc` is the time within the current one: at t = 8, round is
  // 2 and tc is 0.8.
  const int round = static_cast<int>(t / kCycle);
  const float tc = std::fmod(t, kCycle);
  const float drive = std::clamp(tc / 1.4f, 0.0f, 1.0f);
  // The car drives off from 2.4 to 3.4 seconds, which leaves it out of sight for the last 0.2
  // seconds before the cycle restarts.
  const float away = std::clamp((tc - 2.4f) / 1.0f, 0.0f, 1.0f);
  // The first part eases from -200 units to the screen's centre; the second, speeding up, adds
  // enough to end 260 units past the right edge. The car is 300 units wide, so its half width of
  // 150 is hidden at both ends and the jump back to the start is not seen.
  const float carX = -200 * unit + (c.x + 200 * unit) * (1 - std::pow(1 - drive, 3.0f)) + away * away * (c.x + 260 * unit);
  const float carSize = 300 * unit;
  const float ground = c.y - 260 * unit;
  p.icon(Xform{}, {carX - carSize * 0.5f, ground - carSize * 0.28f}, {carX + carSize * 0.5f, ground + carSize * 0.72f}, "car", Color(1));
  // At the end of the drive the hero is thrown up in an arc.
  if (tc > 1.4f) {
    const float u = std::min(1.0f, (tc - 1.4f) / 1.2f);
    const float side = (round % 2 == 0) ? 0.8f : 0.2f;
    // Even rounds land at 80% of the width and odd ones at 20%, while the height steps through
    // 78%, 73% and 68%. The two together repeat after six rounds.
    const glm::vec2 from(c.x, ground + carSize * 0.5f), to(screen.x * side, screen.y * (0.78f - 0.05f * (round % 3)));
    // The sine term is zero at both ends of the flight and 300 units at the middle, so it bends
    // the straight line into an arc without moving the start or the landing point.
    const glm::vec2 pos = glm::mix(from, to, u) + glm::vec2(0, std::sin(u * 3.14159f) * 300 * unit);
    Xform spin;
    spin.pivot = pos;
    spin.rotation = (side > 0.5f ? -u : u) * 540;
    const float hs = 170 * unit;
    p.icon(spin, pos - glm::vec2(hs * 0.5f), pos + glm::vec2(hs * 0.5f), "hero", Color(1));
    // The flight ends at tc = 2.6, which is also where the burst's own clock starts, so the two
    // times must change together.
    if (u >= 1) {
      // a burst of coins where the hero lands
      const float b = std::min(1.0f, (tc - 2.6f) / 0.5f);
      for (int k = 0; k < 6; ++k) {
        // 1.047 radians is about 60 degrees, which spaces six coins evenly; adding `round` turns
        // the ring by a radian each cycle. Over half a second the coins move from 40 to 150 units
        // out, halve in size and fade to nothing.
        const float a = k * 1.047f + round;
        const glm::vec2 cp = to + glm::vec2(std::cos(a), std::sin(a)) * (40 + 110 * b) * unit;
        const float cs = 60 * unit * (1 - 0.5f * b);
        p.icon(Xform{}, cp - glm::vec2(cs * 0.5f), cp + glm::vec2(cs * 0.5f), "coin", Color(1, 1, 1, 1 - b));
      }
    }
  }
  const float pop = easeOutBack((t - 0.3f) / 0.7f);
  if (pop > 0)
    centeredText(p, font, "TOY LAUNCH", c + glm::vec2(0, 330 * unit), {screen.x, 260 * unit}, 118 * unit, Color(1, 0.93f, 0.45f, 1), true,
                 pop, std::sin(t * 2.0f) * 3);
  if (t > 1.8f) {
    const float a = std::min(1.0f, (t - 1.8f) / 0.5f);
    centeredText(p, font, "Drive. Aim. Throw!", c + glm::vec2(0, 170 * unit), {screen.x, 120 * unit}, 64 * unit, Color(1, 1, 1, a), true);
  }
  for (int i = 0; i < 5; ++i) {
    // The stars pop in one after another at 0.8, 1.15, 1.5, 1.85 and 2.2 seconds, each growing for
    // 0.4 seconds.
    const float at = 0.8f + i * 0.35f;
    if (t < at) continue;
    const float s = easeOutBack((t - at) / 0.4f) * (70 + 20 * (i % 2)) * unit;
    const glm::vec2 pos(screen.x * (0.12f + 0.19f * i), screen.y * (0.88f - 0.04f * (i % 3)));
    Xform tw;
    tw.pivot = pos;
    tw.rotation = std::sin(t * 3 + i) * 12;
    p.icon(tw, pos - glm::vec2(s * 0.5f), pos + glm::vec2(s * 0.5f), "star", Color(1));
  }
  RectStyle bar;
  bar.top = bar.bottom = Color(0, 0, 0, 0.3f);
  bar.radius = 6 * unit;
  p.rect(Xform{}, {60 * unit, 60 * unit}, {screen.x - 60 * unit, 72 * unit}, bar);
  // The same style is reused for the filled part, so it keeps the track's corner radius. Its
  // length is capped at the whole track if the play time passes `len`.
  bar.top = bar.bottom = Color(1, 0.93f, 0.6f, 0.9f);
  p.rect(Xform{}, {60 * unit, 60 * unit}, {60 * unit + (screen.x - 120 * unit) * std::min(1.0f, t / len), 72 * unit}, bar);
  if (std::fmod(t, 1.2f) < 0.8f)
    centeredText(p, font, "tap to skip", {c.x, 130 * unit}, {screen.x, 80 * unit}, 40 * unit, Color(1, 1, 1, 0.85f), false);
}

namespace {

// Draws one line, shrunk to fit the width. With wrapping off, the extent is that of the whole
// line: 40 px text measuring 500 across a place of 400 is laid out again at 32 px.
void boxText(UiPainter& p, FontAtlas& font, const std::string& s, glm::vec2 min, glm::vec2 max, float sizePx, Color c, bool bold,
             TextAlign align) {
  TextStyle ts;
  ts.sizePx = sizePx;
  ts.bold = bold;
  ts.align = align;
  ts.wrap = false;
  TextBlock b = layoutText(font, {{s, c}}, ts, max - min);
  // A line longer than its place is made smaller until it fits.
  if (b.extent.x > max.x - min.x && b.extent.x > 0) {
    ts.sizePx = sizePx * (max.x - min.x) / b.extent.x;
    b = layoutText(font, {{s, c}}, ts, max - min);
  }
  // The size must be the one the block was last laid out with, not the `sizePx` asked for.
  p.text(Xform{}, b, min, ts.sizePx, true);
}

// The overlay's items, in the order drawn; its rectangles are from the
// top-left, the painter's from the bottom-left.
void paintOverlay(Runtime& rt, const Overlay& o, UiPainter& p, FontAtlas& font) {
  const float h = static_cast<float>(rt.screenHeight());
  const float unit = rt.ui().scaleFactor();
  for (const OverlayItem& i : o.items()) {
    // Turns the rectangle upside down: on a screen 1000 high, an item at y = 100 with height 50
    // spans 850 to 900 here.
    const glm::vec2 lo(i.rect.x, h - i.rect.y - i.rect.height), hi(i.rect.x + i.rect.width, h - i.rect.y);
    const TextAlign align = i.align == OverlayItem::Align::Left    ? TextAlign::Left
                            : i.align == OverlayItem::Align::Right ? TextAlign::Right
                                                                   : TextAlign::Center;
    switch (i.kind) {
      case OverlayItem::Kind::Box:
        // For a box the text is a style, not words to show: empty gives a flat fill in the item's
        // colour, "row" a light rounded card that ignores that colour, and anything else is passed
        // on as the panel's name.
        if (i.text.empty() || i.text == "row") {
          RectStyle r;
          if (i.text.empty()) {
            r.top = r.bottom = i.color;
          } else {
            r.top = Color(1, 1, 1, 0.9f);
            r.bottom = Color(0.95f, 0.93f, 0.97f, 0.9f);
            r.radius = 22 * unit;
            r.border = 3 * unit;
            r.borderColor = Color(0.82f, 0.8f, 0.88f, 1);
          }
          p.rect(Xform{}, lo, hi, r);
        } else {
          p.panel(Xform{}, lo, hi, i.text, i.color, unit);
        }
        break;
      case OverlayItem::Kind::Label:
        if (i.plain) {
          TextStyle ts;
          ts.sizePx = static_cast<float>(i.fontSize);
          ts.align = align;
          ts.wrap = true;
          // Laid out once for its height, then again in a box of that height
          // from the top; a text too long for its rectangle runs on below it.
          const float used = layoutText(font, {{i.text, i.color}}, ts, hi - lo).extent.y;
          p.text(Xform{}, layoutText(font, {{i.text, i.color}}, ts, {hi.x - lo.x, used}), {lo.x, hi.y - used}, ts.sizePx, true);
        } else {
          boxText(p, font, i.text, lo, hi, static_cast<float>(i.fontSize), i.color, i.bold, align);
        }
        break;
      case OverlayItem::Kind::Button: {
        RectStyle r;
        const float shade = i.hovered ? 0.42f : 0.3f;
        r.top = Color(shade + 0.08f, shade + 0.06f, shade + 0.14f, 0.92f);
        r.bottom = Color(shade, shade - 0.02f, shade + 0.08f, 0.92f);
        r.radius = std::min(hi.y - lo.y, hi.x - lo.x) * 0.18f;
        // Keeps the outline at least one pixel wide when the scale factor falls below a third.
        r.border = std::max(1.0f, 3 * unit);
        r.borderColor = Color(1, 1, 1, 0.6f);
        p.rect(Xform{}, lo, hi, r);
        boxText(p, font, i.text, lo, hi, static_cast<float>(i.fontSize), i.color, true, TextAlign::Center);
        break;
      }
      case OverlayItem::Kind::Icon:
      case OverlayItem::Kind::Picture: {
        // Pictures keep their shape: the largest square that fits.
        const float side = std::min(hi.x - lo.x, hi.y - lo.y);
        const glm::vec2 c = (lo + hi) * 0.5f;
        p.icon(Xform{}, c - glm::vec2(side * 0.5f), c + glm::vec2(side * 0.5f), i.text, i.color);
        break;
      }
      case OverlayItem::Kind::Bar:
        p.panel(Xform{}, lo, hi, "bar_bg", Color(1), unit);
        // A value of 0.02 or less shows the empty track alone.
        if (i.value > 0.02f) p.panel(Xform{}, lo, {lo.x + (hi.x - lo.x) * i.value, hi.y}, "bar_fill", Color(1), unit);
        break;
    }
  }
}

}  // namespace

// True in the same cases in which handle() takes the input. An overlay that is not modal does not
// count, though draw() still paints it.
bool ServiceScreens::active(Runtime& rt) const {
  Services* services = rt.system<Services>();
  const Overlay* overlay = rt.system<Overlay>();
  return (services && services->ads().showing()) || (overlay && overlay->modal());
}

// Both draw() and handle() take their rectangles from here, so the close button is pressed where
// it is seen. The panel is 940 by 1640 units, centred; the button is 110 units a side and sticks
// out of the top right corner by a fifth, 22 units.
ServiceScreens::Layout ServiceScreens::layout(Runtime& rt) const {
  Layout l;
  l.unit = rt.ui().scaleFactor();
  const glm::vec2 screen(rt.screenWidth(), rt.screenHeight());
  const glm::vec2 c = screen * 0.5f, half(470 * l.unit, 820 * l.unit);
  l.panelMin = c - half;
  l.panelMax = c + half;
  const float cs = 110 * l.unit;
  l.closeMin = glm::vec2(l.panelMax.x - cs * 0.8f, l.panelMax.y - cs * 0.8f);
  l.closeMax = l.closeMin + glm::vec2(cs);
  return l;
}

// Returns true when the input was taken and must go no further. An advert comes before a modal
// overlay, and it swallows everything, including presses that miss the close button.
bool ServiceScreens::handle(Runtime& rt, const InputEvents& ev, float wheel) {
  Services* s = rt.system<Services>();
  if (s && s->ads().showing()) {
    const Layout l = layout(rt);
    auto inside = [](glm::vec2 p, glm::vec2 lo, glm::vec2 hi) { return p.x >= lo.x && p.y >= lo.y && p.x <= hi.x && p.y <= hi.y; };
    bool close = false;
    for (Key k : ev.keysDown) close |= k == Key::Escape;
    for (const PointerEvent& e : ev.pointer) close |= e.type == PointerEvent::Type::Down && inside(e.position, l.closeMin, l.closeMax);
    if (close) s->ads().skip();
    return true;
  }
  // The game service's screens read their input from the overlay, which
  // gets all of it while one is up.
  if (Overlay* o = rt.system<Overlay>(); o && o->modal()) {
    o->push(ev, wheel);
    return true;
  }
  return false;
}

// Narrower than active(): only the advert counts, because its opaque backdrop fills the screen.
bool ServiceScreens::covers(Runtime& rt) const {
  Services* services = rt.system<Services>();
  return services && services->ads().showing();
}

// Adds the ids the service does not list yet and keeps its present entries as they are. Both lists
// are fetched, extended and handed back whole. An id repeated in `ids` is added once, since each
// check also sees the entries just appended.
void ServiceScreens::setCatalog(Runtime& rt, const std::vector<std::string>& ids) {
  Services* services = rt.system<Services>();
  if (!services) return;
  std::vector<ServiceAchievement> a = services->achievementCatalog();
  std::vector<ServiceLeaderboard> b = services->leaderboardCatalog();
  for (const std::string& id : ids) {
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test.
    const bool board = id.rfind("leaderboard_", 0) == 0;
    const bool have = board ? std::any_of(b.begin(), b.end(), [&](auto& e) { return e.id == id; })
                            : std::any_of(a.begin(), a.end(), [&](auto& e) { return e.id == id; });
    if (have) continue;
    if (board) b.push_back({id, ""});
    else a.push_back({id, "", "", 0});
  }
  services->setCatalog(std::move(a), std::move(b));
}

// The overlay and the advert are never painted in the same frame: while an advert shows, the
// overlay is left out.
void ServiceScreens::draw(Runtime& rt, UiPainter& p, FontAtlas& font) {
  Services* services = rt.system<Services>();
  if (!services) return;
  if (const Overlay* o = rt.system<Overlay>(); o && !services->ads().showing()) paintOverlay(rt, *o, p, font);
  if (!services->ads().showing()) return;
  const Layout l = layout(rt);
  const float u = l.unit;
  const glm::vec2 screen(rt.screenWidth(), rt.screenHeight());
  const float t = static_cast<float>(rt.clock().time());
  RectStyle dim;
  dim.top = Color(0.08f, 0.07f, 0.14f, 1);
  dim.bottom = Color(0.16f, 0.1f, 0.24f, 1);
  p.rect(Xform{}, glm::vec2(0), screen, dim);

  const glm::vec2 c = (l.panelMin + l.panelMax) * 0.5f;
  p.panel(Xform{}, l.panelMin, l.panelMax, "panel_dark", Color(1), u);
  centeredText(p, font, "Rewarded video", c + glm::vec2(0, 600 * u), {l.panelMax.x - l.panelMin.x, 120 * u}, 76 * u, Color(1), true);
  // The absolute value turns the sine into hops 50 units high, with a landing about every 1.05
  // seconds.
  const float bounce = std::abs(std::sin(t * 3.0f)) * 50 * u;
  const float s = 380 * u;
  p.icon(Xform{}, c + glm::vec2(-s * 0.5f, -s * 0.35f + bounce), c + glm::vec2(s * 0.5f, s * 0.65f + bounce), "gift", Color(1));
  centeredText(p, font, "Your reward is on its way", c + glm::vec2(0, -360 * u), {l.panelMax.x - l.panelMin.x - 60 * u, 120 * u},
               50 * u, Color(1, 0.9f, 0.6f, 1), false);
  for (int i = 0; i < 3; ++i) {
    // Each dot lags the one before by 0.8 radians, or 0.16 seconds, so the brightness runs from
    // left to right; alpha stays between 0.35 and 1.
    const float a = 0.35f + 0.65f * std::max(0.0f, std::sin(t * 5 - i * 0.8f));
    RectStyle dot;
    dot.top = dot.bottom = Color(1, 1, 1, a);
    dot.radius = 14 * u;
    const glm::vec2 pos = c + glm::vec2((i - 1) * 60 * u, -500 * u);
    p.rect(Xform{}, pos - glm::vec2(14 * u), pos + glm::vec2(14 * u), dot);
  }
  // Drawn after the panel because the button overlaps its corner.
  p.icon(Xform{}, l.closeMin, l.closeMax, "close", Color(1));
}

}  // namespace engine::front
