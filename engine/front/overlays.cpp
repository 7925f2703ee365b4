// The full-screen pictures the engine asks for that no scene draws: the
// generated intro clip of a video player, and the advert placeholder of the
// sandbox ad service.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/data/prefs.h"
#include "engine/front/scene_draw.h"
#include "engine/platform/services.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"

namespace engine::front {
namespace {

float easeOutBack(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  const float c1 = 1.70158f, c3 = c1 + 1;
  return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
}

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

constexpr float kTopBarUnits = 180;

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

void drawVideos(Runtime& rt, UiPainter& p, FontAtlas& font) {
  const VideoPlayer* video = rt.media().playingVideo();
  if (!video) return;
  const glm::vec2 screen(rt.screenWidth(), rt.screenHeight());
  const float unit = rt.ui().scaleFactor();
  const glm::vec2 c = screen * 0.5f;
  const float t = static_cast<float>(video->playTime());
  const float len = std::max(0.5f, video->length);

  fullScreen(p, screen, Color(0.36f, 0.2f, 0.55f, 1), Color(1.0f, 0.55f, 0.38f, 1));
  // Slow sun rays behind everything.
  for (int i = 0; i < 12; ++i) {
    Xform x;
    x.pivot = c + glm::vec2(0, 120 * unit);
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
  const int round = static_cast<int>(t / kCycle);
  const float tc = std::fmod(t, kCycle);
  const float drive = std::clamp(tc / 1.4f, 0.0f, 1.0f);
  const float away = std::clamp((tc - 2.4f) / 1.0f, 0.0f, 1.0f);
  const float carX = -200 * unit + (c.x + 200 * unit) * (1 - std::pow(1 - drive, 3.0f)) + away * away * (c.x + 260 * unit);
  const float carSize = 300 * unit;
  const float ground = c.y - 260 * unit;
  p.icon(Xform{}, {carX - carSize * 0.5f, ground - carSize * 0.28f}, {carX + carSize * 0.5f, ground + carSize * 0.72f}, "car", Color(1));
  // At the end of the drive the hero is thrown up in an arc.
  if (tc > 1.4f) {
    const float u = std::min(1.0f, (tc - 1.4f) / 1.2f);
    const float side = (round % 2 == 0) ? 0.8f : 0.2f;
    const glm::vec2 from(c.x, ground + carSize * 0.5f), to(screen.x * side, screen.y * (0.78f - 0.05f * (round % 3)));
    const glm::vec2 pos = glm::mix(from, to, u) + glm::vec2(0, std::sin(u * 3.14159f) * 300 * unit);
    Xform spin;
    spin.pivot = pos;
    spin.rotation = (side > 0.5f ? -u : u) * 540;
    const float hs = 170 * unit;
    p.icon(spin, pos - glm::vec2(hs * 0.5f), pos + glm::vec2(hs * 0.5f), "hero", Color(1));
    if (u >= 1) {
      // a burst of coins where the hero lands
      const float b = std::min(1.0f, (tc - 2.6f) / 0.5f);
      for (int k = 0; k < 6; ++k) {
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
  bar.top = bar.bottom = Color(1, 0.93f, 0.6f, 0.9f);
  p.rect(Xform{}, {60 * unit, 60 * unit}, {60 * unit + (screen.x - 120 * unit) * std::min(1.0f, t / len), 72 * unit}, bar);
  if (std::fmod(t, 1.2f) < 0.8f)
    centeredText(p, font, "tap to skip", {c.x, 130 * unit}, {screen.x, 80 * unit}, 40 * unit, Color(1, 1, 1, 0.85f), false);
}

namespace {

// "achievement_golden_magneto" reads "Golden Magneto".
std::string prettyName(std::string id) {
  for (const char* prefix : {"achievement_", "leaderboard_"})
    if (id.rfind(prefix, 0) == 0) id = id.substr(std::string(prefix).size());
  bool start = true;
  for (char& c : id) {
    if (c == '_') {
      c = ' ';
      start = true;
    } else if (start) {
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      start = false;
    }
  }
  return id;
}

std::string thousands(int64_t v) {
  std::string s = std::to_string(v < 0 ? -v : v);
  for (int i = static_cast<int>(s.size()) - 3; i > 0; i -= 3) s.insert(static_cast<size_t>(i), ",");
  return v < 0 ? "-" + s : s;
}

void leftText(UiPainter& p, FontAtlas& font, const std::string& s, glm::vec2 min, glm::vec2 max, float sizePx, Color c, bool bold,
              TextAlign align = TextAlign::Left) {
  TextStyle ts;
  ts.sizePx = sizePx;
  ts.bold = bold;
  ts.align = align;
  ts.wrap = false;
  p.text(Xform{}, layoutText(font, {{s, c}}, ts, max - min), min, sizePx, true);
}

}  // namespace

bool ServiceScreens::active(Runtime& rt) const {
  Services* services = rt.system<Services>();
  return services && (services->ads().showing() || services->games().screen() != GameService::Screen::None);
}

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
  l.listMin = l.panelMin + glm::vec2(40 * l.unit, 40 * l.unit);
  l.listMax = l.panelMax - glm::vec2(40 * l.unit, 200 * l.unit);
  return l;
}

std::vector<std::string> ServiceScreens::ids(Runtime& rt, bool boards) const {
  std::vector<std::string> out;
  auto add = [&](const std::string& id) {
    if (!id.empty() && std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
  };
  for (const std::string& id : catalog_)
    if ((id.rfind("leaderboard_", 0) == 0) == boards) add(id);
  if (Services* s = rt.system<Services>())
    for (const GameRequest& r : s->games().requests())
      if (boards ? r.kind == "score" : (r.kind == "unlock" || r.kind == "increment")) add(r.id);
  return out;
}

void ServiceScreens::close(Runtime& rt) {
  Services* s = rt.system<Services>();
  if (!s) return;
  if (s->ads().showing())
    s->ads().skip();
  else
    s->games().closeScreen();
  scroll_ = 0;
  dragging_ = false;
}

bool ServiceScreens::handle(Runtime& rt, const InputEvents& ev, float wheel) {
  if (!active(rt)) {
    dragging_ = false;
    return false;
  }
  const Layout l = layout(rt);
  auto inside = [](glm::vec2 p, glm::vec2 lo, glm::vec2 hi) { return p.x >= lo.x && p.y >= lo.y && p.x <= hi.x && p.y <= hi.y; };
  for (Key k : ev.keysDown)
    if (k == Key::Escape) close(rt);
  for (const PointerEvent& e : ev.pointer) {
    if (e.type == PointerEvent::Type::Down) {
      if (inside(e.position, l.closeMin, l.closeMax)) {
        close(rt);
        continue;
      }
      if (inside(e.position, l.listMin, l.listMax)) {
        dragging_ = true;
        dragId_ = e.id;
        dragY_ = e.position.y;
      }
    } else if (e.type == PointerEvent::Type::Move && dragging_ && e.id == dragId_) {
      scroll_ += e.position.y - dragY_;
      dragY_ = e.position.y;
    } else if (e.type == PointerEvent::Type::Up && e.id == dragId_) {
      dragging_ = false;
    }
  }
  scroll_ -= wheel * 90 * l.unit;
  return true;
}

bool ServiceScreens::covers(Runtime& rt) const {
  Services* services = rt.system<Services>();
  return services && services->ads().showing();
}

void ServiceScreens::draw(Runtime& rt, UiPainter& p, FontAtlas& font) {
  Services* services = rt.system<Services>();
  if (!services || !active(rt)) return;
  const Layout l = layout(rt);
  const float u = l.unit;
  const glm::vec2 screen(rt.screenWidth(), rt.screenHeight());
  const float t = static_cast<float>(rt.clock().time());
  // The game service's screens dim the game under them; the advert hides it.
  const float backdrop = covers(rt) ? 1.0f : 0.94f;
  RectStyle dim;
  dim.top = Color(0.08f, 0.07f, 0.14f, backdrop);
  dim.bottom = Color(0.16f, 0.1f, 0.24f, backdrop);
  p.rect(Xform{}, glm::vec2(0), screen, dim);

  if (services->ads().showing()) {
    const glm::vec2 c = (l.panelMin + l.panelMax) * 0.5f;
    p.panel(Xform{}, l.panelMin, l.panelMax, "panel_dark", Color(1), u);
    centeredText(p, font, "Rewarded video", c + glm::vec2(0, 600 * u), {l.panelMax.x - l.panelMin.x, 120 * u}, 76 * u, Color(1), true);
    const float bounce = std::abs(std::sin(t * 3.0f)) * 50 * u;
    const float s = 380 * u;
    p.icon(Xform{}, c + glm::vec2(-s * 0.5f, -s * 0.35f + bounce), c + glm::vec2(s * 0.5f, s * 0.65f + bounce), "gift", Color(1));
    centeredText(p, font, "Your reward is on its way", c + glm::vec2(0, -360 * u), {l.panelMax.x - l.panelMin.x - 60 * u, 120 * u},
                 50 * u, Color(1, 0.9f, 0.6f, 1), false);
    for (int i = 0; i < 3; ++i) {
      const float a = 0.35f + 0.65f * std::max(0.0f, std::sin(t * 5 - i * 0.8f));
      RectStyle dot;
      dot.top = dot.bottom = Color(1, 1, 1, a);
      dot.radius = 14 * u;
      const glm::vec2 pos = c + glm::vec2((i - 1) * 60 * u, -500 * u);
      p.rect(Xform{}, pos - glm::vec2(14 * u), pos + glm::vec2(14 * u), dot);
    }
    p.icon(Xform{}, l.closeMin, l.closeMax, "close", Color(1));
    return;
  }

  const bool boards = services->games().screen() == GameService::Screen::Leaderboards;
  if (shownScreen_ != static_cast<int>(services->games().screen())) {
    shownScreen_ = static_cast<int>(services->games().screen());
    scroll_ = 0;
  }
  p.panel(Xform{}, l.panelMin, l.panelMax, "panel_light", Color(1), u);
  const glm::vec2 titleMin(l.panelMin.x + 40 * u, l.panelMax.y - 170 * u), titleMax(l.panelMax.x - 120 * u, l.panelMax.y - 40 * u);
  p.icon(Xform{}, titleMin, titleMin + glm::vec2(120 * u), boards ? "leaderboard" : "trophy", Color(1));
  leftText(p, font, boards ? "Leaderboards" : "Achievements", titleMin + glm::vec2(140 * u, 0), titleMax, 70 * u,
           Color(0.25f, 0.17f, 0.3f, 1), true);

  const std::vector<std::string> list = ids(rt, boards);
  const float rowH = 130 * u;
  const float listH = l.listMax.y - l.listMin.y;
  scroll_ = std::clamp(scroll_, 0.0f, std::max(0.0f, rowH * list.size() - listH));
  if (list.empty())
    centeredText(p, font, boards ? "No scores yet" : "Nothing unlocked yet", (l.listMin + l.listMax) * 0.5f,
                 l.listMax - l.listMin, 52 * u, Color(0.4f, 0.36f, 0.45f, 1), false);
  for (size_t i = 0; i < list.size(); ++i) {
    const float top = l.listMax.y - rowH * i + scroll_;
    const float bottom = top - rowH + 12 * u;
    if (bottom > l.listMax.y || top < l.listMin.y) continue;  // rows past the list's edge
    const glm::vec2 lo(l.listMin.x, bottom), hi(l.listMax.x, top);
    RectStyle row;
    row.top = Color(1, 1, 1, 0.9f);
    row.bottom = Color(0.95f, 0.93f, 0.97f, 0.9f);
    row.radius = 22 * u;
    row.border = 3 * u;
    row.borderColor = Color(0.82f, 0.8f, 0.88f, 1);
    p.rect(Xform{}, lo, hi, row);
    const float h = hi.y - lo.y;
    const Color ink(0.25f, 0.17f, 0.3f, 1);
    if (boards) {
      p.icon(Xform{}, lo + glm::vec2(14 * u, 10 * u), lo + glm::vec2(14 * u + h - 20 * u, h - 10 * u), "crown", Color(1));
      leftText(p, font, prettyName(list[i]), lo + glm::vec2(h + 10 * u, 0), hi - glm::vec2(260 * u, 0), 46 * u, ink, true);
      leftText(p, font, thousands(services->bestScore(list[i])), lo, hi - glm::vec2(24 * u, 0), 50 * u, Color(0.95f, 0.6f, 0.1f, 1),
               true, TextAlign::Right);
    } else {
      const double progress = services->achievementProgress(list[i]);
      // Incremental ones count steps; their total is the service's business.
      bool steps = false;
      for (const GameRequest& r : services->games().requests()) steps |= r.id == list[i] && r.kind == "increment";
      const bool done = !steps && progress >= 100;
      p.icon(Xform{}, lo + glm::vec2(14 * u, 10 * u), lo + glm::vec2(14 * u + h - 20 * u, h - 10 * u), done ? "medal" : "lock",
             done ? Color(1) : Color(0.75f, 0.75f, 0.8f, 1));
      leftText(p, font, prettyName(list[i]), lo + glm::vec2(h + 10 * u, h * 0.45f), hi - glm::vec2(24 * u, 0), 44 * u, ink, true);
      const glm::vec2 barLo = lo + glm::vec2(h + 10 * u, 18 * u), barHi(hi.x - 170 * u, lo.y + 46 * u);
      char pct[48];
      if (steps) {
        std::snprintf(pct, sizeof pct, "%.0f", progress);
        leftText(p, font, std::string(pct) + (progress == 1 ? " step" : " steps"), barLo, {hi.x - 20 * u, barHi.y + 10 * u},
                 40 * u, ink, false);
        pct[0] = 0;
      } else {
        p.panel(Xform{}, barLo, barHi, "bar_bg", Color(1), u);
        const float f = static_cast<float>(std::clamp(progress / 100.0, 0.0, 1.0));
        if (f > 0.02f) p.panel(Xform{}, barLo, {barLo.x + (barHi.x - barLo.x) * f, barHi.y}, "bar_fill", Color(1), u);
        std::snprintf(pct, sizeof pct, "%.0f%%", std::min(progress, 100.0));
      }
      leftText(p, font, pct, {barHi.x, lo.y}, {hi.x - 20 * u, lo.y + 64 * u}, 40 * u, ink, true, TextAlign::Right);
    }
  }
  p.icon(Xform{}, l.closeMin, l.closeMax, "close", Color(1));
}

}  // namespace engine::front
