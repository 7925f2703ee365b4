// The full-screen pictures the engine asks for that no scene draws: the
// generated intro clip of a video player, and the advert placeholder of the
// sandbox ad service.
#include <algorithm>
#include <cmath>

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

void drawVideos(Runtime& rt, UiPainter& p, FontAtlas& font) {
  const VideoPlayer* video = nullptr;
  for (VideoPlayer* v : rt.scene().findObjectsOfType<VideoPlayer>())
    if (v->enabled() && v->isPlaying()) {
      video = v;
      break;
    }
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
  const float drive = std::clamp(t / 1.4f, 0.0f, 1.0f);
  const float carX = -200 * unit + (c.x + 200 * unit) * (1 - std::pow(1 - drive, 3.0f));
  const float carSize = 300 * unit;
  const float ground = c.y - 260 * unit;
  p.icon(Xform{}, {carX - carSize * 0.5f, ground - carSize * 0.28f}, {carX + carSize * 0.5f, ground + carSize * 0.72f}, "car", Color(1));
  // At the end of the drive the hero is thrown up in an arc.
  if (t > 1.4f) {
    const float u = std::min(1.0f, (t - 1.4f) / 1.2f);
    const glm::vec2 from(carX, ground + carSize * 0.5f), to(screen.x * 0.8f, screen.y * 0.78f);
    const glm::vec2 pos = glm::mix(from, to, u) + glm::vec2(0, std::sin(u * 3.14159f) * 300 * unit);
    Xform spin;
    spin.pivot = pos;
    spin.rotation = -u * 540;
    const float hs = 170 * unit;
    p.icon(spin, pos - glm::vec2(hs * 0.5f), pos + glm::vec2(hs * 0.5f), "hero", Color(1));
  }
  const float pop = easeOutBack((t - 0.3f) / 0.7f);
  if (pop > 0)
    centeredText(p, font, "TOY LAUNCH", c + glm::vec2(0, 330 * unit), {screen.x, 260 * unit}, 150 * unit, Color(1, 0.93f, 0.45f, 1), true,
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

void drawServiceScreens(Runtime& rt, UiPainter& p, FontAtlas& font) {
  Services* services = rt.system<Services>();
  if (!services || !services->ads().showing()) return;
  const glm::vec2 screen(rt.screenWidth(), rt.screenHeight());
  const float unit = rt.ui().scaleFactor();
  const glm::vec2 c = screen * 0.5f;
  const float t = static_cast<float>(rt.clock().time());
  fullScreen(p, screen, Color(0.08f, 0.07f, 0.14f, 0.96f), Color(0.16f, 0.1f, 0.24f, 0.96f));
  const glm::vec2 half(420 * unit, 520 * unit);
  p.panel(Xform{}, c - half, c + half, "panel_dark", Color(1), unit);
  centeredText(p, font, "Rewarded video", c + glm::vec2(0, 400 * unit), {half.x * 2, 120 * unit}, 72 * unit, Color(1), true);
  const float bounce = std::abs(std::sin(t * 3.0f)) * 40 * unit;
  const float s = 300 * unit;
  p.icon(Xform{}, c + glm::vec2(-s * 0.5f, -s * 0.4f + bounce), c + glm::vec2(s * 0.5f, s * 0.6f + bounce), "gift", Color(1));
  centeredText(p, font, "Your reward is on its way", c + glm::vec2(0, -300 * unit), {half.x * 2 - 60 * unit, 120 * unit}, 48 * unit,
               Color(1, 0.9f, 0.6f, 1), false);
  for (int i = 0; i < 3; ++i) {
    const float a = 0.35f + 0.65f * std::max(0.0f, std::sin(t * 5 - i * 0.8f));
    RectStyle dot;
    dot.top = dot.bottom = Color(1, 1, 1, a);
    dot.radius = 14 * unit;
    const glm::vec2 pos = c + glm::vec2((i - 1) * 60 * unit, -420 * unit);
    p.rect(Xform{}, pos - glm::vec2(14 * unit), pos + glm::vec2(14 * unit), dot);
  }
}

}  // namespace engine::front
