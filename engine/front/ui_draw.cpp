/*
 * Turns each visible UI element into painter calls, once per frame. draw() visits the elements in
 * draw order and node() works out one element's look from itself and its ancestors, then paints
 * picture, highlight ring, toggle, slider and text in that order, so later parts cover earlier
 * ones. A pressed button leaves its centre in pressCentres_ for the descendants visited after it.
 * Laid-out text stays in texts_ between frames for as long as each frame still draws it.
 */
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

struct UiDrawer::Style {
  bool disabled = false;
  bool pressed = false;
  glm::vec2 pressCenter{0};
  int joystickPart = 0;  // 1 base, 2 handle: drawn with the default picture if they have none
  // Disabled wins over pressed. It only fades the alpha here; the greying itself is done by the
  // painter through setGreyed().
  Color tint(Color c) const {
    if (disabled) return Color(glm::vec3(c), c.a * 0.75f);
    if (pressed) return Color(glm::vec3(c) * 0.86f, c.a);
    return c;
  }
};

// Tries the name as an icon, then as a panel, and falls back to a plain rectangle. An empty name
// goes straight to the rectangle without a warning, and only the rectangle uses cornerRadius.
void UiDrawer::picture(UiPainter& p, const Xform& x, glm::vec2 min, glm::vec2 max, const std::string& name, Color c,
                       float cornerRadius, float unit, bool pressed) {
  if (!name.empty()) {
    if (isIcon(name)) {
      p.icon(x, min, max, name, c);
      return;
    }
    if (p.panel(x, min, max, name, c, unit, pressed)) return;
    // insert() reports true only for a name not yet in the set, so a bad name is logged once and
    // not every frame.
    if (warned_.insert(name).second) Log::warning("unknown picture \"" + name + "\"; drawing a plain rectangle");
  }
  RectStyle s;
  s.top = s.bottom = c;
  s.radius = cornerRadius * unit;
  p.rect(x, min, max, s);
}

void UiDrawer::node(Runtime& rt, UiPainter& p, FontAtlas& font, const GameObject& o, const ScreenRect& r) {
  // What the controls above it say about its look: greyed out under a
  // control that cannot be used, shrunk and darker under a pressed button.
  Style st;
  // Starts at the element itself, so a button gets its own pressed look, and stops after the
  // nearest canvas. One disabled ancestor is enough to disable; for the press, the nearest pressed
  // button counts.
  for (const GameObject* a = &o; a; a = a->parent()) {
    if (auto* b = a->getComponent<Button>(); b && b->enabled()) {
      if (!b->interactable) st.disabled = true;
      else if (b->pressed() && !st.pressed) {
        st.pressed = true;
        auto it = pressCentres_.find(a);
        if (it != pressCentres_.end()) st.pressCenter = it->second;
      }
    }
    if (auto* t = a->getComponent<Toggle>(); t && t->enabled() && !t->interactable) st.disabled = true;
    if (auto* sl = a->getComponent<Slider>(); sl && sl->enabled() && !sl->interactable) st.disabled = true;
    if (a->getComponent<Canvas>()) break;
  }
  // A switched-off stick takes no touch, so it is not shown either: the
  // game turns it off under its summary and game-over panels.
  bool offStick = false;
  // A stick is recognised by position: the joystick's first child is the base, and that child's
  // first child is the handle.
  if (const GameObject* parent = o.parent(); parent && o.siblingIndex() == 0) {
    if (auto* j = parent->getComponent<Joystick>()) (j->enabled() ? st.joystickPart = 1 : offStick = true);
    const GameObject* grand = parent->parent();
    if (grand && parent->siblingIndex() == 0)
      if (auto* j = grand->getComponent<Joystick>()) (j->enabled() ? st.joystickPart = 2 : offStick = true);
  }

  const float unit = rt.ui().scaleFactor();
  Xform x;
  x.pivot = r.pivot;
  x.rotation = r.rotation;
  x.scale = r.scale;
  const Button* button = o.getComponent<Button>();
  if (button && button->enabled() && button->interactable && button->pressed()) {
    // Children of a pressed button shrink about the same point.
    x.pressScale = 1;
    // Taken while pressScale is 1, so this is the unshrunk centre on screen.
    st.pressCenter = x.apply((r.min + r.max) * 0.5f);
    pressCentres_[&o] = st.pressCenter;
  }
  if (st.pressed) {
    x.pressCenter = st.pressCenter;
    // A corner 100 pixels from the press centre is drawn 94 pixels from it.
    x.pressScale = 0.94f;
  }
  p.setGreyed(st.disabled ? 0.85f : 0.0f);

  const Image* img = o.getComponent<Image>();
  const bool drawImage = img && img->enabled() && !offStick;
  if (drawImage) {
    picture(p, x, r.min, r.max, img->picture, st.tint(img->color), img->cornerRadius, unit, st.pressed);
  } else if (st.joystickPart) {
    p.panel(x, r.min, r.max, st.joystickPart == 1 ? "joystick_base" : "joystick_handle", st.tint(Color(1)), unit);
  }

  if (button && button->enabled() && button->highlighted()) {
    // The button Enter, Escape or an arrow would press: a warm ring round it,
    // clear of its own edge.
    const glm::vec2 pad(10 * unit);
    // The fill is fully transparent, so only the border shows. Adding the pad to the radius keeps
    // the ring parallel to the button's corners: radius 30 at unit 1 gives 40.
    RectStyle ring;
    ring.top = ring.bottom = Color(1, 0.85f, 0.25f, 0);
    ring.radius = std::max(img ? img->cornerRadius : 0.0f, 24.0f) * unit + pad.x;
    ring.border = std::max(2.0f, 7 * unit);
    ring.borderColor = Color(1, 0.85f, 0.25f, 0.95f);
    ring.softness = 1;
    p.rect(x, r.min - pad, r.max + pad, ring);
  }

  const Toggle* toggle = o.getComponent<Toggle>();
  if (toggle && toggle->enabled()) {
    // With an image of its own, the toggle only adds a check mark when on; without one, the whole
    // switch is drawn.
    if (drawImage) {
      if (toggle->isOn) {
        const glm::vec2 inset = (r.max - r.min) * 0.12f;
        p.icon(x, r.min + inset, r.max - inset, "check", st.tint(Color(1)));
      }
    } else {
      p.panel(x, r.min, r.max, toggle->isOn ? "toggle_on" : "toggle_off", st.tint(Color(1)), unit);
    }
  }

  const Slider* slider = o.getComponent<Slider>();
  // A slider with children gets no built-in parts.
  if (slider && slider->enabled() && o.childCount() == 0) {
    const float range = slider->maxValue - slider->minValue;
    // Equal limits give 0 instead of a division by zero. Reversed limits work: from 10 down to 0,
    // a value of 4 gives 0.6.
    const float t = range != 0 ? std::clamp((slider->value - slider->minValue) / range, 0.0f, 1.0f) : 0.0f;
    const float h = r.max.y - r.min.y;
    const float trackH = std::min(h, 34 * unit);
    const float cy = (r.min.y + r.max.y) * 0.5f;
    const glm::vec2 lo(r.min.x, cy - trackH * 0.5f), hi(r.max.x, cy + trackH * 0.5f);
    if (!drawImage) p.panel(x, lo, hi, "slider_track", st.tint(Color(1)), unit);
    const float fx = lo.x + (hi.x - lo.x) * t;
    // A fill no wider than half the track's height is left out: on a track 34 high and 200 wide,
    // 5% would be 10 pixels, below the 17 needed.
    if (fx - lo.x > trackH * 0.5f) p.panel(x, lo, {fx, hi.y}, "slider_fill", st.tint(Color(1)), unit);
    const float knob = std::min(h * 1.1f, 72 * unit) * 0.5f;
    p.panel(x, {fx - knob, cy - knob}, {fx + knob, cy + knob}, "slider_handle", st.tint(Color(1)), unit);
  }

  const Text* text = o.getComponent<Text>();
  if (text && text->enabled() && !text->text.empty()) {
    TextStyle ts;
    ts.sizePx = text->fontSize * unit;
    ts.align = text->alignment;
    ts.bold = text->bold;
    ts.wrap = text->wrap;
    const TextBlock& block = layout(font, *text, ts, r.max - r.min);
    // Fading and darkening are applied while painting, not in the layout, so pressing or disabling
    // a control does not lay its text out again.
    p.text(x, block, r.min, ts.sizePx, text->outline, st.disabled ? 0.75f : 1.0f, st.pressed ? 0.86f : 1.0f);
  }
  // The painter keeps this setting between calls.
  p.setGreyed(0);
}

// Entries are keyed by the component's address, which a new Text may reuse after the old one is
// destroyed; the life token tells them apart. The returned reference is good until draw() drops
// the entry.
const TextBlock& UiDrawer::layout(FontAtlas& font, const Text& t, const TextStyle& ts, glm::vec2 size) {
  // Laid out again only when something that shapes it changed.
  CachedText& c = texts_[&t];
  if (!c.life.expired() && c.life.lock() == t.lifeToken() && c.text == t.text && c.color == t.color && c.rich == t.richText &&
      c.style.sizePx == ts.sizePx && c.style.align == ts.align && c.style.bold == ts.bold && c.style.wrap == ts.wrap &&
      c.size == size && c.generation == font.generation()) {
    c.used = true;
    return c.block;
  }
  std::vector<TextRun> runs = t.richText ? parseRichText(t.text, t.color) : std::vector<TextRun>{{t.text, t.color}};
  c.block = layoutText(font, runs, ts, size);
  c.life = t.lifeToken();
  c.text = t.text;
  c.color = t.color;
  c.rich = t.richText;
  c.style = ts;
  c.size = size;
  c.generation = font.generation();
  c.used = true;
  return c.block;
}

void UiDrawer::draw(Runtime& rt, UiPainter& p, FontAtlas& font) {
  // Centres last one frame, so no released button or stale pointer carries over.
  pressCentres_.clear();
  for (auto& [k, c] : texts_) c.used = false;
  rt.ui().forEachInDrawOrder([&](GameObject& o, const ScreenRect& r) { node(rt, p, font, o, r); });
  // Drops text that layout() was not asked for this frame, such as disabled, emptied or destroyed
  // ones.
  for (auto it = texts_.begin(); it != texts_.end();) it = it->second.used ? std::next(it) : texts_.erase(it);
}

}  // namespace engine::front
