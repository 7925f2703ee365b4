#include <algorithm>
#include <cmath>

#include "engine/data/log.h"
#include "engine/front/pictures.h"
#include "engine/front/scene_draw.h"
#include "engine/platform/services.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"

namespace engine::front {
namespace {

Color disabledLook(Color c) {
  const float grey = glm::dot(glm::vec3(c), glm::vec3(0.3f, 0.59f, 0.11f));
  return Color(glm::mix(glm::vec3(c), glm::vec3(grey * 0.92f), 0.75f), c.a * 0.7f);
}

}  // namespace

struct UiDrawer::Style {
  bool disabled = false;
  bool pressed = false;
  glm::vec2 pressCenter{0};
  float pressScale = 1;
  int joystickPart = 0;  // 1 base, 2 handle: drawn with the default picture if they have none
  Color tint(Color c) const {
    if (disabled) return disabledLook(c);
    if (pressed) return Color(glm::vec3(c) * 0.86f, c.a);
    return c;
  }
};

void UiDrawer::picture(UiPainter& p, const Xform& x, glm::vec2 min, glm::vec2 max, const std::string& name, Color c,
                       float cornerRadius, float unit, bool pressed) {
  if (!name.empty()) {
    if (isIcon(name)) {
      p.icon(x, min, max, name, c);
      return;
    }
    if (p.panel(x, min, max, name, c, unit, pressed)) return;
    if (warned_.insert(name).second) Log::warning("unknown picture \"" + name + "\"; drawing a plain rectangle");
  }
  RectStyle s;
  s.top = s.bottom = c;
  s.radius = cornerRadius * unit;
  p.rect(x, min, max, s);
}

void UiDrawer::node(Runtime& rt, UiPainter& p, FontAtlas& font, const GameObject& o, Style st) {
  if (!o.activeInHierarchy()) return;
  UiSystem& ui = rt.ui();
  const float unit = ui.scaleFactor();
  const ScreenRect r = ui.screenRect(o);
  Xform x;
  x.pivot = r.pivot;
  x.rotation = r.rotation;
  x.scale = r.scale;
  x.pressCenter = st.pressCenter;
  x.pressScale = st.pressScale;

  const Button* button = o.getComponent<Button>();
  if (button && button->enabled()) {
    if (!button->interactable) {
      st.disabled = true;
    } else if (button->pressed()) {
      st.pressed = true;
      st.pressCenter = x.apply((r.min + r.max) * 0.5f);
      st.pressScale = 0.94f;
      x.pressCenter = st.pressCenter;
      x.pressScale = st.pressScale;
    }
  }
  const Toggle* toggle = o.getComponent<Toggle>();
  const Slider* slider = o.getComponent<Slider>();
  const Joystick* stick = o.getComponent<Joystick>();
  if (toggle && toggle->enabled() && !toggle->interactable) st.disabled = true;
  if (slider && slider->enabled() && !slider->interactable) st.disabled = true;

  const Image* img = o.getComponent<Image>();
  const bool drawImage = img && img->enabled();
  if (drawImage) {
    picture(p, x, r.min, r.max, img->picture, st.tint(img->color), img->cornerRadius, unit, st.pressed);
  } else if (st.joystickPart) {
    p.panel(x, r.min, r.max, st.joystickPart == 1 ? "joystick_base" : "joystick_handle", st.tint(Color(1)), unit);
  }

  if (toggle && toggle->enabled()) {
    if (drawImage) {
      if (toggle->isOn) {
        const glm::vec2 inset = (r.max - r.min) * 0.12f;
        p.icon(x, r.min + inset, r.max - inset, "check", st.tint(Color(1)));
      }
    } else {
      p.panel(x, r.min, r.max, toggle->isOn ? "toggle_on" : "toggle_off", st.tint(Color(1)), unit);
    }
  }

  if (slider && slider->enabled() && o.childCount() == 0) {
    const float range = slider->maxValue - slider->minValue;
    const float t = range != 0 ? std::clamp((slider->value - slider->minValue) / range, 0.0f, 1.0f) : 0.0f;
    const float h = r.max.y - r.min.y;
    const float trackH = std::min(h, 34 * unit);
    const float cy = (r.min.y + r.max.y) * 0.5f;
    const glm::vec2 lo(r.min.x, cy - trackH * 0.5f), hi(r.max.x, cy + trackH * 0.5f);
    if (!drawImage) p.panel(x, lo, hi, "slider_track", st.tint(Color(1)), unit);
    const float fx = lo.x + (hi.x - lo.x) * t;
    if (fx - lo.x > trackH * 0.5f) p.panel(x, lo, {fx, hi.y}, "slider_fill", st.tint(Color(1)), unit);
    const float knob = std::min(h * 1.1f, 72 * unit) * 0.5f;
    p.panel(x, {fx - knob, cy - knob}, {fx + knob, cy + knob}, "slider_handle", st.tint(Color(1)), unit);
  }

  const Text* text = o.getComponent<Text>();
  if (text && text->enabled() && !text->text.empty()) {
    const Color base = st.tint(text->color);
    std::vector<TextRun> runs = text->richText ? parseRichText(text->text, base) : std::vector<TextRun>{{text->text, base}};
    if (st.disabled || st.pressed)
      for (TextRun& run : runs) run.color = st.tint(run.color);
    TextStyle ts;
    ts.sizePx = text->fontSize * unit;
    ts.align = text->alignment;
    ts.bold = text->bold;
    ts.wrap = text->wrap;
    const TextBlock block = layoutText(font, runs, ts, r.max - r.min);
    p.text(x, block, r.min, ts.sizePx, text->outline);
  }

  const bool isStick = stick && stick->enabled();
  for (size_t i = 0; i < o.childCount(); ++i) {
    const GameObject& ch = o.child(i);
    // A canvas inside a canvas is drawn in its own sorting order.
    if (auto* cv = ch.getComponent<Canvas>(); cv && cv->enabled()) continue;
    Style cs = st;
    cs.joystickPart = 0;
    if (isStick && i == 0) cs.joystickPart = 1;
    if (st.joystickPart == 1 && i == 0) cs.joystickPart = 2;
    node(rt, p, font, ch, cs);
  }
}

void UiDrawer::draw(Runtime& rt, UiPainter& p, FontAtlas& font) {
  for (Canvas* c : rt.ui().canvasesInOrder()) node(rt, p, font, c->gameObject(), Style{});
}

}  // namespace engine::front
