#pragma once
// The UI model: canvases, anchored rectangles, texts with rich-text colour,
// images, buttons, toggles, sliders and the on-screen joystick. Laid out for
// a 1080 x 1920 portrait reference and scaled to the screen. The front end
// draws it; UiSystem routes the pointer to the topmost widget.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/input/input.h"
#include "engine/scene/codec.h"
#include "engine/scene/component.h"
#include "engine/scene/color.h"
#include "engine/scene/host.h"

namespace engine {

inline constexpr float kReferenceWidth = 1080.0f;
inline constexpr float kReferenceHeight = 1920.0f;

// A canvas: a root of UI drawn over the 3D view in sorting order (higher on
// top; ties in scene order).
class Canvas : public Behaviour<Canvas> {
 public:
  int sortingOrder = 0;
};

// Where a UI element sits in its parent's rectangle. The element's local
// position (x, y) is the offset of its pivot from the anchor reference point;
// its size adds to the stretch of the anchors. Units are reference pixels.
class RectTransform : public Behaviour<RectTransform> {
 public:
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 size{100.0f};
};

// A rectangle in screen pixels from the bottom-left, with the element's
// rotation (degrees about the screen normal) and scale applied about the pivot.
struct ScreenRect {
  glm::vec2 min{0}, max{0};
  glm::vec2 pivot{0};
  float rotation = 0;
  glm::vec2 scale{1};
  bool contains(glm::vec2 p) const;  // honours rotation and scale
};

// A call bound in a scene file: an operation of a component by name.
//   {"target": "/GameManager", "component": "gamePlayManager", "op": "gamePlayPause", "arg": 1}
// The component is the first of that type on the target object. Type and
// operation are checked when the file is read.
struct Binding {
  Ref<Component> target;
  std::string op;
  nlohmann::json arg;  // null for operations without an argument
};
// Calls one binding through the registry, guarded; a binding whose target is
// gone does nothing.
void invokeBinding(SceneHost& rt, const Binding& b, const nlohmann::json& arg);

// A list of bound calls plus listeners added in code. A copy (instantiate)
// keeps the bindings but not the listeners: those belong to the code that
// added them to the original.
class Event {
 public:
  std::vector<Binding> bindings;
  Event() = default;
  Event(const Event& o) : bindings(o.bindings) {}
  Event& operator=(const Event& o) {
    bindings = o.bindings;
    listeners_.clear();
    return *this;
  }
  void addListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
  void removeAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }
  void invoke(SceneHost& rt) const;
 private:
  std::vector<std::function<void()>> listeners_;
};
template <class T>
class ValueEvent {
 public:
  std::vector<Binding> bindings;  // the value is passed when a binding has no arg
  ValueEvent() = default;
  ValueEvent(const ValueEvent& o) : bindings(o.bindings) {}
  ValueEvent& operator=(const ValueEvent& o) {
    bindings = o.bindings;
    listeners_.clear();
    return *this;
  }
  void addListener(std::function<void(T)> fn) { listeners_.push_back(std::move(fn)); }
  void removeAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }
  void invoke(SceneHost& rt, T value) const {
    const auto bs = bindings;
    for (auto& b : bs) invokeBinding(rt, b, b.arg.is_null() ? nlohmann::json(value) : b.arg);
    const auto ls = listeners_;
    for (auto& fn : ls) rt.guarded(nullptr, "UI listener", [&] { fn(value); });
  }
 private:
  std::vector<std::function<void(T)>> listeners_;
};

enum class TextAlign { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// A text run of one colour, from the rich-text markup.
struct TextRun {
  std::string text;  // UTF-8
  Color color;
};
// Splits `<color=#rrggbb>..</color>` (and #rrggbbaa) into runs; other tags and
// malformed markup stay as plain text. Nested colours restore the outer one.
std::vector<TextRun> parseRichText(const std::string& text, const Color& base);

class Text : public Behaviour<Text> {
 public:
  std::string text;
  float fontSize = 48;          // reference pixels
  Color color{1, 1, 1, 1};
  TextAlign alignment = TextAlign::Center;
  bool bold = false;
  bool richText = true;
  bool wrap = true;
  bool outline = true;          // a dark rim so text reads over the 3D view
  bool raycastTarget = false;
};
// The runs to draw for a Text: its markup parsed when richText is on, else
// the whole string in the text's colour.
std::vector<TextRun> textRuns(const Text& t);

class Image : public Behaviour<Image> {
 public:
  std::string picture;          // a generated picture by name; empty draws a plain rectangle
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;    // blocks the pointer for what lies below
  bool preserveAspect = false;
  float cornerRadius = 0;       // reference pixels, for panels drawn without a picture
};

// What a button is to the keyboard and the gamepad (see UiSystem, "Key
// navigation"): the accept key presses the shown accept button, the back
// key the shown back button, Left and Right the shown previous and next.
// Pause is the game's pause and resume: Escape or the gamepad's Start.
enum class KeyRole { None, Accept, Back, Previous, Next, Pause };

class Button : public Behaviour<Button> {
 public:
  bool interactable = true;
  Event onClick;
  KeyRole keyRole = KeyRole::None;
  bool pressed() const { return *pressed_; }
  // The button a key would press now, while the player steers by keys.
  bool highlighted() const { return *highlighted_; }
  void click();                 // as if pressed and released
 private:
  friend class UiSystem;
  Fresh<bool> pressed_;
  Fresh<bool> highlighted_;
};

class Toggle : public Behaviour<Toggle> {
 public:
  bool isOn = false;
  bool interactable = true;
  ValueEvent<bool> onValueChanged;
  void setIsOn(bool on);        // calls onValueChanged if it changes
  void setIsOnWithoutNotify(bool on) { isOn = on; }
};

class Slider : public Behaviour<Slider> {
 public:
  float value = 0;
  float minValue = 0;
  float maxValue = 1;
  bool interactable = true;
  ValueEvent<float> onValueChanged;
  void setValue(float v);       // clamped; calls onValueChanged if it changes
  void setValueWithoutNotify(float v);
};

// The on-screen joystick ("Joystick"). Child 0 is the base, its child 0 the
// handle. Dynamic: the base jumps to where the finger goes down inside the
// joystick's area; static: it stays where it is placed.
class Joystick : public Behaviour<Joystick> {
 public:
  bool dynamic = true;
  float handleRange = 1.0f;     // handle travel as a fraction of the base radius
  float deadZone = 0.0f;

  float horizontal() const { return axes_->x; }
  float vertical() const { return axes_->y; }
  glm::vec2 direction() const { return *axes_; }
  bool touched() const { return *touched_; }  // any touch phase at all
  void setStatic(bool s) { dynamic = !s; }
  // Where the finger went down (screen pixels), for drawing.
  glm::vec2 touchOrigin() const { return *origin_; }
  void onEnable() override;
  void onDisable() override;

 private:
  friend class UiSystem;
  Fresh<glm::vec2> axes_;
  Fresh<bool> touched_;
  Fresh<bool> pointerOwned_;
  Fresh<int> pointerId_;
  Fresh<glm::vec2> origin_;
};

// Lays out canvases and routes the pointer. Runs at the start of each frame.
//
// Key navigation: Enter (and the gamepad's A, PadA) presses the shown
// Accept button, Escape (the gamepad's B) the shown Back button, Left and
// Right (the d-pad) the shown Previous and Next buttons, Escape and the
// gamepad's Start (PadStart) the shown Pause button. A key acts only as a
// click on that button would: on an enabled, interactable button whose
// centre is on the screen and not covered by anything drawn over it; with
// several, the topmost. Once a key has been used (until the pointer goes
// down again) the button each key would press is highlighted.
//
// Scaling: the reference 1080 x 1920 is fitted inside the screen
// (scale = min(w / 1080, h / 1920)), so whatever is laid out inside the
// reference stays on screen at any aspect; canvases still cover the whole
// screen and stretched anchors take up the extra room.
//
// Pointer targets: enabled Images and Texts with raycastTarget, and enabled
// Buttons, Toggles, Sliders and Joysticks (their whole rectangle). The
// topmost target under the pointer takes it; a press goes to the nearest
// control at or above that target (so a button's own label or picture
// works), and to nothing if the target belongs to no control (a panel
// drawn over a button blocks it).
class UiSystem : public System {
 public:
  UiSystem(SceneHost& rt, const Input& input);
  void beginFrame() override;

  // Scale from reference pixels to screen pixels.
  float scaleFactor() const;
  // The screen rectangle of a UI element (an object under a Canvas). A
  // Canvas covers the screen; an element without a RectTransform fills its
  // parent (moved, turned and scaled by its own transform all the same).
  ScreenRect screenRect(const GameObject& obj) const;
  // Canvases in draw order (lowest first): enabled ones on active objects.
  std::vector<Canvas*> canvasesInOrder() const;
  // The topmost pointer target at a screen point, or nullptr.
  GameObject* pick(glm::vec2 screenPos) const;
  // Every active UI object in draw order (canvases by sorting order, then
  // depth first: parents under children, later siblings over earlier ones)
  // with its screen rectangle; what the front end draws from.
  using DrawFn = std::function<void(GameObject&, const ScreenRect&)>;
  void forEachInDrawOrder(const DrawFn& fn) const;
  // Visible = the object is active and its canvas enabled.
  bool visible(const GameObject& obj) const;

  // Routes pointer events (beginFrame passes the frame's from the input).
  void routePointer(const std::vector<PointerEvent>& events);
  // The keyboard / gamepad stick, for every enabled joystick.
  void applyVirtualStick(glm::vec2 stick, bool touched);

  // Joysticks sign in while enabled (Joystick::onEnable).
  void addJoystick(Joystick* j);
  // The scene has an on-screen joystick (one that was ever enabled and
  // still exists): Space and the pad's A are its finger then.
  bool hasJoystick() const;

  // The button each key role would press now (null: none shown), in the
  // order None, Accept, Back, Previous, Next; what the keys act through.
  std::array<Button*, 6> keyTargets() const;
  // Presses the shown button of that role as a click would; false if none.
  bool pressKeyRole(KeyRole role);

 private:
  struct Capture {
    int64_t pointer = 0;  // keyOf
    Ref<Component> control;
  };
  Component* controlAt(glm::vec2 screenPos) const;
  void press(const PointerEvent& e);
  void drag(const PointerEvent& e);
  void release(const PointerEvent& e);
  void cancel(int64_t pointer);
  static int64_t keyOf(const PointerEvent& e);
  void letGo(Component* c);
  Capture* capture(int64_t pointer);
  void dropCapture(int64_t pointer);
  void joystickTo(Joystick& j, glm::vec2 screenPos);
  void placeHandle(Joystick& j);
  void sliderTo(Slider& s, glm::vec2 screenPos);
  ScreenRect layoutChild(const GameObject& obj, const ScreenRect& parent) const;
  ScreenRect screenBox() const;
  void walk(GameObject& obj, const ScreenRect& parentRect, const DrawFn& fn) const;
  void navigateByKeys();

  SceneHost& rt_;
  const Input& input_;
  std::vector<Capture> captures_;
  std::vector<Ref<Joystick>> joysticks_;
  bool keyMode_ = false;                  // a navigation key was used since the last press of the pointer
  std::vector<Ref<Button>> highlighted_;  // lit last frame
};

template <>
struct Codec<Binding> {
  static void read(const nlohmann::json& j, Binding& v, LoadContext& c);
  static void remap(Binding& v, const RemapFn& fn);
};
template <>
struct Codec<Event> {
  static void read(const nlohmann::json& j, Event& v, LoadContext& c) { Codec<std::vector<Binding>>::read(j, v.bindings, c); }
  static void remap(Event& v, const RemapFn& fn) { Codec<std::vector<Binding>>::remap(v.bindings, fn); }
};
template <class T>
struct Codec<ValueEvent<T>> {
  static void read(const nlohmann::json& j, ValueEvent<T>& v, LoadContext& c) {
    Codec<std::vector<Binding>>::read(j, v.bindings, c);
  }
  static void remap(ValueEvent<T>& v, const RemapFn& fn) { Codec<std::vector<Binding>>::remap(v.bindings, fn); }
};
template <>
struct FieldType<Event> {
  static std::string name() { return "event"; }
};
template <class T>
struct FieldType<ValueEvent<T>> {
  static std::string name() { return "event(" + FieldType<T>::name() + ")"; }
};
template <>
struct EnumTraits<TextAlign> {
  static std::vector<std::pair<TextAlign, const char*>> names();
};
template <>
struct EnumTraits<KeyRole> {
  static std::vector<std::pair<KeyRole, const char*>> names();
};

class Registry;
void registerUiComponents(Registry& r);

}  // namespace engine
