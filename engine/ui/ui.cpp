/*
 * Lays out canvases and their widgets, finds which one lies under a point, and turns pointer,
 * stick and key input into clicks and value changes. Rectangles are not cached: a query works down
 * from the screen box through layoutChild(), and drawing and picking share the same walk, so what
 * is on top is what gets hit. beginFrame() first drops captures of controls that went away, then
 * routes pointers, applies the stick and handles keys. A press ties a pointer to a control until
 * release, and changes go out through Event::invoke(). Rich text parsing and the loading of
 * bindings are here too.
 */
#include "engine/ui/ui.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/scene/game_object.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene.h"

namespace engine {

namespace {

glm::vec2 rotate2(glm::vec2 v, float degrees) {
  if (degrees == 0) return v;
  const float r = glm::radians(degrees);
  const float c = std::cos(r), s = std::sin(r);
  return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// The UI element's own turn about the screen normal, from its local rotation.
float ownRotation(const GameObject& o) {
  const glm::quat& q = o.localRotation();
  if (q.x == 0 && q.y == 0 && q.z == 0) return 0;
  const glm::vec3 x = q * glm::vec3(1, 0, 0);
  // The turned x axis points along the screen normal here, so it has no angle on the screen and 0
  // stands in.
  if (std::abs(x.x) < 1e-6f && std::abs(x.y) < 1e-6f) return 0;
  return glm::degrees(std::atan2(x.y, x.x));
}

SceneHost* runtimeOf(const Component& c) {
  const GameObject& o = c.gameObject();
  if (!o.inScene() || !o.scene().hasRuntime()) return nullptr;
  return &o.scene().host();
}

bool usable(const Component* c) { return c && c->isActiveAndEnabled() && !c->destroyRequested(); }

// Widgets are told apart by their exact type, remembered per type: hit tests
// and layout look at every component of every widget, and both a failed
// dynamic_cast and a type_info comparison cost a string compare here.
enum class Kind { Other, Control, Image, Text, Canvas, Rect };
// Only exact types match, so a class derived from Button counts as Other. The cache compares
// type_info addresses alone; a type seen at a new address just gets one more entry after the full
// comparison.
Kind kindOf(const Component& c) {
  static std::vector<std::pair<const std::type_info*, Kind>> known;  // a scene has a few dozen types
  const std::type_info& t = typeid(c);
  for (auto& [type, kind] : known)
    if (type == &t) return kind;
  Kind k = Kind::Other;
  if (t == typeid(Button) || t == typeid(Toggle) || t == typeid(Slider) || t == typeid(Joystick)) k = Kind::Control;
  if (t == typeid(Image)) k = Kind::Image;
  if (t == typeid(Text)) k = Kind::Text;
  if (t == typeid(Canvas)) k = Kind::Canvas;
  if (t == typeid(RectTransform)) k = Kind::Rect;
  known.emplace_back(&t, k);
  return k;
}

// The static_cast holds because kindOf() matches the exact type, so K must be the kind that stands
// for T. Disabled components are returned too.
template <class T, Kind K>
T* part(const GameObject& o) {
  for (auto& c : o.components())
    if (kindOf(*c) == K) return static_cast<T*>(c.get());
  return nullptr;
}
Canvas* canvasOn(const GameObject& o) { return part<Canvas, Kind::Canvas>(o); }
RectTransform* rectOn(const GameObject& o) { return part<RectTransform, Kind::Rect>(o); }

// The interactive control on an object, if any.
Component* controlOn(const GameObject& o) {
  for (auto& c : o.components())
    if (kindOf(*c) == Kind::Control && usable(c.get())) return c.get();
  return nullptr;
}

// An image or text marked raycastTarget counts even with no control, so it can block what lies
// beneath it. A control needs no such mark.
bool isTarget(const GameObject& o) {
  for (auto& c : o.components()) {
    const Kind k = kindOf(*c);
    if (k == Kind::Other || !usable(c.get())) continue;
    if (k == Kind::Control) return true;
    if (k == Kind::Image && static_cast<const Image&>(*c).raycastTarget) return true;
    if (k == Kind::Text && static_cast<const Text&>(*c).raycastTarget) return true;
  }
  return false;
}

glm::vec2 mapThrough(const ScreenRect& r, glm::vec2 layoutPoint) {
  // Scale comes before rotation, both about the pivot. With pivot (100, 100), scale 2 and a turn
  // of 90 degrees, (110, 100) goes to offset (20, 0), then (0, 20), and ends at (100, 120).
  return r.pivot + rotate2(r.scale * (layoutPoint - r.pivot), r.rotation);
}

// Screen point to the rectangle's own unturned, unscaled frame.
glm::vec2 toLayout(const ScreenRect& r, glm::vec2 p) {
  // Undoes mapThrough() in reverse order, turn first and then scale. A zero scale cannot be
  // undone, so that axis falls on the pivot.
  glm::vec2 q = rotate2(p - r.pivot, -r.rotation);
  q.x = r.scale.x != 0 ? q.x / r.scale.x : 0;
  q.y = r.scale.y != 0 ? q.y / r.scale.y : 0;
  return r.pivot + q;
}

}  // namespace

// --- rich text ---

namespace {

struct Token {
  enum Kind { Plain, Open, Close } kind = Plain;
  std::string text;  // the literal characters, used if the tag stays unmatched
  Color color{};
  bool matched = false;
};

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

// Reads "<color=#..>" (quotes allowed) or "</color>" at s; the tag's length, or 0.
size_t readTag(std::string_view s, Token& t) {
  if (startsWithNoCase(s, "</color>")) {
    t.kind = Token::Close;
    t.text = std::string(s.substr(0, 8));
    return 8;
  }
  if (!startsWithNoCase(s, "<color=")) return 0;
  const size_t end = s.find('>');
  if (end == std::string_view::npos) return 0;
  std::string_view value = s.substr(7, end - 7);
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  auto col = parseHexColor(value);
  if (!col) return 0;
  t.kind = Token::Open;
  t.color = *col;
  // The tag is kept as typed, capitals and quotes included, because it is shown again when it
  // finds no partner.
  t.text = std::string(s.substr(0, end + 1));
  return end + 1;
}

}  // namespace

// Works in three steps: split into tokens, pair the tags, then emit runs with a colour stack. A
// closing tag with no opener stays in the text, and since the colour did not change, it joins its
// neighbours in one run.
std::vector<TextRun> parseRichText(const std::string& text, const Color& base) {
  std::vector<Token> tokens;
  auto plain = [&](std::string_view s) {
    if (tokens.empty() || tokens.back().kind != Token::Plain) tokens.push_back({Token::Plain, "", {}, true});
    tokens.back().text += s;
  };
  const std::string_view all(text);
  size_t i = 0;
  while (i < all.size()) {
    if (all[i] == '<') {
      Token t;
      if (const size_t n = readTag(all.substr(i), t)) {
        tokens.push_back(std::move(t));
        i += n;
        continue;
      }
    }
    // Searching from i + 1 takes in a '<' that starts no tag as plain text, so the loop moves on
    // with each pass.
    const size_t next = all.find('<', i + 1);
    const size_t stop = next == std::string_view::npos ? all.size() : next;
    plain(all.substr(i, stop - i));
    i = stop;
  }
  // A tag counts only with its partner; the rest is shown as typed.
  std::vector<size_t> open;
  for (size_t k = 0; k < tokens.size(); ++k) {
    if (tokens[k].kind == Token::Open) open.push_back(k);
    if (tokens[k].kind == Token::Close && !open.empty()) {
      tokens[open.back()].matched = true;
      tokens[k].matched = true;
      open.pop_back();
    }
  }
  std::vector<TextRun> runs;
  // The base colour stays at the bottom: only matched closing tags pop, and their partners have
  // pushed before them, so stack.back() has a value throughout.
  std::vector<Color> stack{base};
  auto emit = [&](const std::string& s) {
    if (s.empty()) return;
    if (!runs.empty() && runs.back().color == stack.back())
      runs.back().text += s;
    else
      runs.push_back({s, stack.back()});
  };
  for (auto& t : tokens) {
    if (t.kind == Token::Plain || !t.matched) {
      emit(t.text);
    } else if (t.kind == Token::Open) {
      stack.push_back(t.color);
    } else {
      stack.pop_back();
    }
  }
  return runs;
}

std::vector<TextRun> textRuns(const Text& t) {
  if (t.richText) return parseRichText(t.text, t.color);
  if (t.text.empty()) return {};
  return {TextRun{t.text, t.color}};
}

// --- events ---

void invokeBinding(SceneHost& rt, const Binding& b, const nlohmann::json& arg) {
  Component* target = b.target.get();
  if (!target || target->destroyRequested()) return;
  const TypeInfo* t = registry().find(*target);
  const OpInfo* op = t ? t->findOp(b.op) : nullptr;
  if (!op) return;  // checked at load; a binding made in code may name anything
  rt.guarded(target, b.op.c_str(), [&] { op->call(*target, arg); });
}

void Event::invoke(SceneHost& rt) const {
  // Copies, because a called operation may add or remove entries while the loop runs. Listeners
  // are copied only after the bindings have run, so one added by a binding still runs in this
  // invoke.
  const auto bs = bindings;
  for (auto& b : bs) invokeBinding(rt, b, b.arg);
  const auto ls = listeners_;
  for (auto& fn : ls) rt.guarded(nullptr, "UI listener", fn);
}

void Codec<Binding>::read(const nlohmann::json& j, Binding& v, LoadContext& c) {
  if (!j.is_object()) c.fail("a binding is {\"target\", \"component\", \"op\"[, \"arg\"]}");
  for (auto& [key, val] : j.items())
    if (key != "target" && key != "component" && key != "op" && key != "arg") {
      LoadContext::Segment s(c, key);
      c.fail("unknown key \"" + key + "\" of a binding");
    }
  for (const char* key : {"target", "component", "op"})
    if (!j.contains(key) || !j[key].is_string()) c.fail(std::string("a binding needs a \"") + key + "\" string");
  const std::string typeName = j["component"].get<std::string>();
  // Type and operation are checked at load, so a misspelt name fails here and not at the first
  // click.
  const TypeInfo* type = registry().find(typeName);
  if (!type) {
    LoadContext::Segment s(c, "component");
    c.fail("unknown component type \"" + typeName + "\"");
  }
  v.op = j["op"].get<std::string>();
  if (!type->findOp(v.op)) {
    LoadContext::Segment s(c, "op");
    c.fail("unknown operation \"" + v.op + "\" of " + typeName);
  }
  v.arg = j.contains("arg") ? j["arg"] : nlohmann::json();
  v.target.reset();
  // The object is found later by the deferred callback, which writes through this address; the
  // binding must stay where it is until then.
  Binding* slot = &v;
  LoadContext::Segment s(c, "target");
  c.deferObject(j["target"].get<std::string>(), [slot, type](GameObject& o) {
    for (auto& comp : o.components())
      if (registry().find(*comp) == type) {
        slot->target = Ref<Component>(comp.get());
        return;
      }
    throw ContentError("object \"" + o.path() + "\" has no " + type->name);
  });
}

void Codec<Binding>::remap(Binding& v, const RemapFn& fn) {
  if (Component* t = v.target.get()) v.target = Ref<Component>(fn.component(t));
}

std::vector<std::pair<TextAlign, const char*>> EnumTraits<TextAlign>::names() {
  return {{TextAlign::TopLeft, "TopLeft"},       {TextAlign::Top, "Top"},
          {TextAlign::TopRight, "TopRight"},     {TextAlign::Left, "Left"},
          {TextAlign::Center, "Center"},         {TextAlign::Right, "Right"},
          {TextAlign::BottomLeft, "BottomLeft"}, {TextAlign::Bottom, "Bottom"},
          {TextAlign::BottomRight, "BottomRight"}};
}

std::vector<std::pair<KeyRole, const char*>> EnumTraits<KeyRole>::names() {
  return {{KeyRole::None, "none"}, {KeyRole::Accept, "accept"}, {KeyRole::Back, "back"},
          {KeyRole::Previous, "previous"}, {KeyRole::Next, "next"}, {KeyRole::Pause, "pause"}};
}

// --- widgets ---

bool ScreenRect::contains(glm::vec2 p) const {
  // Without this, toLayout() would fold the zero axis onto the pivot, and a widget squeezed to
  // nothing could still be hit.
  if (scale.x == 0 || scale.y == 0) return false;
  const glm::vec2 q = toLayout(*this, p);
  return q.x >= min.x && q.x <= max.x && q.y >= min.y && q.y <= max.y;
}

void Button::click() {
  // Pointer releases and key presses both come through here, so the button's state is checked at
  // the moment of the click, not of the press.
  if (!interactable || !isActiveAndEnabled()) return;
  if (SceneHost* rt = runtimeOf(*this)) onClick.invoke(*rt);
}

void Toggle::setIsOn(bool on) {
  // Setting the same value sends nothing, so a listener that writes the value back does not loop.
  // The field is changed before the event, so listeners read the new state.
  if (on == isOn) return;
  isOn = on;
  if (SceneHost* rt = runtimeOf(*this)) onValueChanged.invoke(*rt, on);
}

void Slider::setValueWithoutNotify(float v) {
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  value = std::clamp(v, lo, hi);
}

void Slider::setValue(float v) {
  const float before = value;
  setValueWithoutNotify(v);
  // Compared after clamping: with limits 0 to 1 and value 1, setting 1.5 sends no event.
  if (value == before) return;
  if (SceneHost* rt = runtimeOf(*this)) onValueChanged.invoke(*rt, value);
}

void Joystick::onEnable() {
  if (SceneHost* rt = runtimeOf(*this)) rt->system<UiSystem>()->addJoystick(this);
}

// applyVirtualStick() skips disabled joysticks, so the state must be cleared here or it would keep
// the last deflection.
void Joystick::onDisable() {
  *axes_ = glm::vec2(0);
  *touched_ = false;
  *pointerOwned_ = false;
}

// --- the system ---

UiSystem::UiSystem(SceneHost& rt, const Input& input) : rt_(rt), input_(input) {}

void UiSystem::beginFrame() {
  // Controls that went away while held let go of their pointer.
  for (auto it = captures_.begin(); it != captures_.end();) {
    Component* c = it->control.get();
    if (usable(c)) {
      ++it;
      continue;
    }
    if (c) letGo(c);
    it = captures_.erase(it);
  }
  const Input& in = input_;
  // The order matters: the stick comes after the pointers, so keys or a gamepad override the axes
  // a finger has just set.
  routePointer(in.pointerEvents());
  applyVirtualStick(in.virtualStick(), in.virtualStickTouched());
  navigateByKeys();
}

bool UiSystem::hasJoystick() const {
  for (const auto& j : joysticks_)
    if (j && !j->destroyRequested()) return true;
  return false;
}

std::array<Button*, 6> UiSystem::keyTargets() const {
  std::array<Button*, 6> out{};
  if (!rt_.hasScene()) return out;
  struct Candidate {
    Button* button;
    glm::vec2 centre;
    GameObject* hit = nullptr;  // the topmost pointer target there
  };
  std::vector<Candidate> candidates;
  forEachInDrawOrder([&](GameObject& o, const ScreenRect& r) {
    Button* b = o.getComponent<Button>();
    if (!b || b->keyRole == KeyRole::None || !b->enabled() || !b->interactable || b->destroyRequested()) return;
    // min and max are in the unturned, unscaled frame, so their midpoint must be mapped to the
    // screen; the two differ when a turned or scaled button has an off-centre pivot.
    const glm::vec2 centre = mapThrough(r, (r.min + r.max) * 0.5f);
    if (centre.x >= 0 && centre.y >= 0 && centre.x <= rt_.screenWidth() && centre.y <= rt_.screenHeight())
      candidates.push_back({b, centre});
  });
  if (candidates.empty()) return out;
  // Where a click at each centre would land, as pick() finds it, in one
  // walk for all of them.
  forEachInDrawOrder([&](GameObject& o, const ScreenRect& r) {
    if (!isTarget(o)) return;
    for (Candidate& c : candidates)
      if (r.contains(c.centre)) c.hit = &o;
  });
  // Later in draw order is on top: the last shown one of a role wins.
  for (const Candidate& c : candidates) {
    Component* control = nullptr;
    // The same climb as in controlAt(). A button whose centre is covered by another target is left
    // out, so keys reach only what a click there could reach.
    for (const GameObject* o = c.hit; o && !control; o = o->parent()) {
      control = controlOn(*o);
      if (canvasOn(*o)) break;
    }
    if (control == c.button) out[static_cast<size_t>(c.button->keyRole)] = c.button;
  }
  return out;
}

bool UiSystem::pressKeyRole(KeyRole role) {
  if (role == KeyRole::None) return false;
  Button* b = keyTargets()[static_cast<size_t>(role)];
  if (!b) return false;
  b->click();
  return true;
}

void UiSystem::navigateByKeys() {
  const Input& in = input_;
  struct Binding {
    KeyRole role;
    Key key, pad;
  };
  // Escape serves both Back and Pause, so one press clicks both buttons when both are found and
  // still clickable. Back repeats Escape in the pad column.
  static constexpr Binding kKeys[] = {{KeyRole::Accept, Key::Enter, Key::PadA},
                                      {KeyRole::Back, Key::Escape, Key::Escape},
                                      {KeyRole::Pause, Key::Escape, Key::PadStart},
                                      {KeyRole::Previous, Key::Left, Key::PadLeft},
                                      {KeyRole::Next, Key::Right, Key::PadRight}};
  bool anyKey = false;
  for (const Binding& k : kKeys) anyKey |= in.keyDown(k.key) || in.keyDown(k.pad);
  // A real pointer press ends key mode, before the keys of the same frame may start it again.
  for (const PointerEvent& e : in.pointerEvents())
    if (e.type == PointerEvent::Type::Down && !e.virtualFinger) keyMode_ = false;
  for (auto& h : highlighted_)
    if (h) *h->highlighted_ = false;
  highlighted_.clear();
  if (!anyKey && !keyMode_) return;

  std::array<Button*, 6> targets = keyTargets();
  if (anyKey) {
    bool any = false;
    for (Button* b : targets) any |= b != nullptr;
    // A scene with no buttons for keys (the game) is not steered by them.
    keyMode_ = keyMode_ || any;
    // One press per role, on the button shown when the frame began (a click
    // does nothing to one an earlier press of the frame has hidden).
    for (const Binding& k : kKeys) {
      Button* b = targets[static_cast<size_t>(k.role)];
      if (b && (in.keyDown(k.key) || in.keyDown(k.pad))) b->click();
    }
    // What the presses did may show other buttons.
    targets = keyTargets();
  }
  if (!keyMode_) return;
  for (Button* b : targets)
    if (b) {
      *b->highlighted_ = true;
      highlighted_.emplace_back(b);
    }
}

float UiSystem::scaleFactor() const {
  const float w = static_cast<float>(rt_.screenWidth()), h = static_cast<float>(rt_.screenHeight());
  // The smaller ratio is used so that the reference area fits on both axes: a screen twice as wide
  // but no taller than the reference gives 1. The lower bound keeps later divisions by the factor
  // from dividing by zero.
  return std::max(1e-6f, std::min(w / kReferenceWidth, h / kReferenceHeight));
}

ScreenRect UiSystem::screenBox() const {
  ScreenRect r;
  r.min = glm::vec2(0);
  r.max = glm::vec2(rt_.screenWidth(), rt_.screenHeight());
  r.pivot = (r.min + r.max) * 0.5f;
  return r;
}

ScreenRect UiSystem::layoutChild(const GameObject& obj, const ScreenRect& parent) const {
  // A canvas ignores its parent and its own rectangle and covers the screen.
  if (canvasOn(obj)) return screenBox();
  const float s = scaleFactor();
  // Without a RectTransform the object fills its parent: anchors at both corners, no extra size.
  glm::vec2 aMin{0}, aMax{1}, pivot{0.5f}, size{0};
  if (auto* rt = rectOn(obj)) {
    aMin = rt->anchorMin;
    aMax = rt->anchorMax;
    pivot = rt->pivot;
    size = rt->size;
  }
  const glm::vec2 psize = parent.max - parent.min;
  const glm::vec2 ancMin = parent.min + aMin * psize;
  const glm::vec2 ancMax = parent.min + aMax * psize;
  // The size adds to the anchored span. With a parent from 0 to 800, both anchors and the pivot at
  // 0.5, size 200, local x 10 and factor 1, the span is 0, the reference point 400, the pivot 410
  // and the edges 310 and 510.
  const glm::vec2 sz = (ancMax - ancMin) + size * s;
  const glm::vec2 ref = ancMin + (ancMax - ancMin) * pivot;
  const glm::vec2 pivotL = ref + glm::vec2(obj.localPosition()) * s;
  const glm::vec2 minL = pivotL - sz * pivot;
  ScreenRect r;
  // Only the pivot goes through the parent's turn and scale; min and max keep the unscaled size
  // around it, while rotation and scale add up in their own fields. contains() and mapThrough()
  // rely on this form.
  r.pivot = mapThrough(parent, pivotL);
  r.min = r.pivot - (pivotL - minL);
  r.max = r.min + sz;
  r.rotation = parent.rotation + ownRotation(obj);
  r.scale = parent.scale * glm::vec2(obj.localScale());
  return r;
}

ScreenRect UiSystem::screenRect(const GameObject& obj) const {
  std::vector<const GameObject*> chain;
  // The chain is gathered upwards to the nearest canvas and laid out from the top down, since a
  // child needs its parent's rectangle.
  for (const GameObject* o = &obj; o; o = o->parent()) {
    chain.push_back(o);
    if (canvasOn(*o)) break;
  }
  ScreenRect r = screenBox();
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) r = layoutChild(**it, r);
  return r;
}

std::vector<Canvas*> UiSystem::canvasesInOrder() const {
  std::vector<Canvas*> out;
  if (!rt_.hasScene()) return out;
  const_cast<SceneHost&>(rt_).scene().visit([&](GameObject& o) {
    if (!o.activeInHierarchy()) return true;
    if (auto* c = canvasOn(o); c && c->enabled() && !c->destroyRequested()) out.push_back(c);
    return true;
  });
  // Stable, so canvases with equal sortingOrder stay in the order the scene visits them.
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

bool UiSystem::visible(const GameObject& obj) const {
  if (!obj.activeInHierarchy() || obj.destroyRequested()) return false;
  Canvas* c = obj.getComponentInParent<Canvas>();
  return c && c->enabled();
}

void UiSystem::walk(GameObject& obj, const ScreenRect& parentRect, const DrawFn& fn) const {
  if (!obj.activeInHierarchy() || obj.destroyRequested()) return;
  const ScreenRect r = layoutChild(obj, parentRect);
  fn(obj, r);
  // Children come after their parent and so lie on top of it. A nested canvas that is disabled is
  // left out together with its children: it is passed over here, and canvasesInOrder() does not
  // list it.
  for (auto& ch : obj.children())
    if (ch->activeSelf() && !canvasOn(*ch)) walk(*ch, r, fn);  // a nested canvas sorts on its own
}

void UiSystem::forEachInDrawOrder(const DrawFn& fn) const {
  const ScreenRect screen = screenBox();
  for (Canvas* c : canvasesInOrder()) walk(c->gameObject(), screen, fn);
}

// The walk goes from bottom to top, so the last hit is the topmost. It may be a plain image with
// no control.
GameObject* UiSystem::pick(glm::vec2 screenPos) const {
  GameObject* hit = nullptr;
  forEachInDrawOrder([&](GameObject& o, const ScreenRect& r) {
    if (isTarget(o) && r.contains(screenPos)) hit = &o;
  });
  return hit;
}

Component* UiSystem::controlAt(glm::vec2 screenPos) const {
  // Climbing to the parents lets a text on a button act for the button. The search ends at the
  // canvas, after its own object has been tried.
  for (const GameObject* o = pick(screenPos); o; o = o->parent()) {
    if (Component* c = controlOn(*o)) return c;
    if (canvasOn(*o)) break;
  }
  return nullptr;
}

// The mouse and the fingers number their pointers each on their own.
int64_t UiSystem::keyOf(const PointerEvent& e) { return static_cast<int64_t>(e.id) * 2 + (e.touch ? 1 : 0); }

// The result points into captures_ and is good only until that list changes; cancel() and
// release() therefore copy the reference before dropping the entry.
UiSystem::Capture* UiSystem::capture(int64_t pointer) {
  for (auto& c : captures_)
    if (c.pointer == pointer) return &c;
  return nullptr;
}

void UiSystem::dropCapture(int64_t pointer) {
  captures_.erase(std::remove_if(captures_.begin(), captures_.end(),
                                 [&](const Capture& c) { return c.pointer == pointer; }),
                  captures_.end());
}

void UiSystem::routePointer(const std::vector<PointerEvent>& events) {
  for (const PointerEvent& e : events) {
    if (e.virtualFinger) continue;  // Space / the A button: the joystick's touch, not a click at the centre
    switch (e.type) {
      case PointerEvent::Type::Down: press(e); break;
      case PointerEvent::Type::Move: drag(e); break;
      case PointerEvent::Type::Up: release(e); break;
    }
  }
}

void UiSystem::press(const PointerEvent& e) {
  cancel(keyOf(e));  // a lost Up never leaves a control stuck
  Component* c = controlAt(e.position);
  if (!c) return;
  if (auto* b = dynamic_cast<Button*>(c)) {
    if (!b->interactable) return;
    *b->pressed_ = true;
  } else if (auto* t = dynamic_cast<Toggle*>(c)) {
    if (!t->interactable) return;
  } else if (auto* s = dynamic_cast<Slider*>(c)) {
    if (!s->interactable) return;
    sliderTo(*s, e.position);
  } else if (auto* j = dynamic_cast<Joystick*>(c)) {
    *j->pointerOwned_ = true;
    *j->pointerId_ = e.id;
    *j->touched_ = true;
    if (j->dynamic && j->gameObject().childCount() > 0) {
      // The base jumps under the finger.
      GameObject& base = j->gameObject().child(0);
      const ScreenRect br = screenRect(base);
      const ScreenRect pr = screenRect(j->gameObject());
      // The offset on the screen is turned back, unscaled and divided by the layout factor to give
      // local units: 60 pixels at scale 1 and factor 2 move the base by 30.
      glm::vec2 d = rotate2(e.position - br.pivot, -pr.rotation);
      d.x = pr.scale.x != 0 ? d.x / pr.scale.x : 0;
      d.y = pr.scale.y != 0 ? d.y / pr.scale.y : 0;
      d /= scaleFactor();
      base.setLocalPosition(base.localPosition() + glm::vec3(d, 0));
    }
    *j->origin_ = j->gameObject().childCount() > 0 ? screenRect(j->gameObject().child(0)).pivot
                                                  : (j->dynamic ? e.position : screenRect(j->gameObject()).pivot);
    joystickTo(*j, e.position);
  }
  captures_.push_back({keyOf(e), Ref<Component>(c)});
}

void UiSystem::drag(const PointerEvent& e) {
  Capture* cap = capture(keyOf(e));
  if (!cap) return;
  Component* c = cap->control.get();
  if (!usable(c)) return;
  // Leaving the button shows it unpressed and coming back presses it again, as the capture stays.
  // Sliders and joysticks follow the pointer outside their rectangles too.
  if (auto* b = dynamic_cast<Button*>(c)) {
    *b->pressed_ = controlAt(e.position) == b;
  } else if (auto* s = dynamic_cast<Slider*>(c)) {
    if (s->interactable) sliderTo(*s, e.position);
  } else if (auto* j = dynamic_cast<Joystick*>(c)) {
    joystickTo(*j, e.position);
  }
}

// Resets the held state without clicking, so it also serves pointers that are lost or cancelled.
// Toggles and sliders keep no such state.
void UiSystem::letGo(Component* c) {
  if (auto* j = dynamic_cast<Joystick*>(c)) {
    *j->pointerOwned_ = false;
    *j->touched_ = false;
    *j->axes_ = glm::vec2(0);
    placeHandle(*j);
  } else if (auto* b = dynamic_cast<Button*>(c)) {
    *b->pressed_ = false;
  }
}

void UiSystem::cancel(int64_t pointer) {
  Capture* cap = capture(pointer);
  if (!cap) return;
  Ref<Component> held = cap->control;
  dropCapture(pointer);
  if (Component* c = held.get()) letGo(c);
}

void UiSystem::release(const PointerEvent& e) {
  Capture* cap = capture(keyOf(e));
  if (!cap) return;
  Ref<Component> held = cap->control;
  // The capture goes first and the control is reset before the click, so handlers find neither in
  // a held state.
  dropCapture(keyOf(e));
  Component* c = held.get();
  if (!c) return;
  letGo(c);
  // The control under the pointer must still be the one pressed. Whether it is interactable is
  // asked again, by click() for a button and below for a toggle, since that may have changed while
  // it was held.
  if (dynamic_cast<Joystick*>(c) || !usable(c) || controlAt(e.position) != c) return;
  if (auto* b = dynamic_cast<Button*>(c)) {
    b->click();
  } else if (auto* t = dynamic_cast<Toggle*>(c)) {
    if (t->interactable) t->setIsOn(!t->isOn);
  }
}

void UiSystem::sliderTo(Slider& s, glm::vec2 screenPos) {
  const ScreenRect r = screenRect(s.gameObject());
  const glm::vec2 q = toLayout(r, screenPos);
  const float w = r.max.x - r.min.x;
  // With edges 100 and 300, a point at 150 gives t 0.25, and limits 0 to 10 then give 2.5. If
  // minValue is the larger limit, the slider runs backwards.
  const float t = w > 0 ? std::clamp((q.x - r.min.x) / w, 0.0f, 1.0f) : 0.0f;
  s.setValue(s.minValue + t * (s.maxValue - s.minValue));
}

namespace {
// Half the base's width in screen pixels; without a base, a fixed size.
float stickRadius(const UiSystem& ui, const Joystick& j) {
  if (j.gameObject().childCount() > 0) {
    const ScreenRect br = ui.screenRect(j.gameObject().child(0));
    // min and max leave out the scale, so it is applied here; a negative one counts by its size.
    const float r = 0.5f * (br.max.x - br.min.x) * std::abs(br.scale.x);
    if (r > 0) return r;
  }
  return 128.0f * ui.scaleFactor();
}
}  // namespace

void UiSystem::joystickTo(Joystick& j, glm::vec2 screenPos) {
  glm::vec2 in = (screenPos - *j.origin_) / stickRadius(*this, j);
  // This is the length before clipping, in radii. Past the dead zone the value is not rescaled:
  // with deadZone 0.2, a length of 0.25 stays 0.25.
  const float m = glm::length(in);
  if (m > 1) in /= m;
  if (m < j.deadZone) in = glm::vec2(0);
  *j.axes_ = in;
  placeHandle(j);
}

void UiSystem::placeHandle(Joystick& j) {
  if (j.gameObject().childCount() == 0 || j.gameObject().child(0).childCount() == 0) return;
  GameObject& base = j.gameObject().child(0);
  GameObject& handle = base.child(0);
  const ScreenRect br = screenRect(base);
  // The base's scale is left out because the handle, as its child, takes it on in layout. A base
  // 256 pixels wide at factor 1, axes (0.5, 0) and handleRange 1 put the handle at x 64.
  const float radiusRef = 0.5f * (br.max.x - br.min.x) / scaleFactor();
  const glm::vec2 at = *j.axes_ * radiusRef * j.handleRange;
  handle.setLocalPosition(glm::vec3(at, handle.localPosition().z));
}

void UiSystem::addJoystick(Joystick* j) {
  // Drops emptied references and an earlier entry of the same joystick, so enabling it again does
  // not list it twice.
  joysticks_.erase(std::remove_if(joysticks_.begin(), joysticks_.end(),
                                  [&](const Ref<Joystick>& r) { return !r || r.get() == j; }),
                   joysticks_.end());
  joysticks_.emplace_back(j);
}

void UiSystem::applyVirtualStick(glm::vec2 stick, bool touched) {
  const float m = glm::length(stick);
  if (m > 1) stick /= m;
  // Decides between two cases: a moved stick overrides the axes, a resting one centres them unless
  // a finger holds the joystick.
  const bool moved = m > 1e-4f;
  for (auto& r : joysticks_) {
    Joystick* j = r.get();
    if (!usable(j)) continue;
    // Keys and the gamepad steer even while a finger holds the stick; they
    // move it without touching it (holding is Space, the A button or a finger).
    if (moved) {
      *j->axes_ = stick;
      placeHandle(*j);
    } else if (!*j->pointerOwned_ && *j->axes_ != glm::vec2(0)) {
      *j->axes_ = glm::vec2(0);
      placeHandle(*j);
    }
    *j->touched_ = *j->pointerOwned_ || touched;
  }
}

}  // namespace engine
