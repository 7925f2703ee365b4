#pragma once
// The UI model: canvases, anchored rectangles, texts with rich-text colour,
// images, buttons, toggles, sliders and the on-screen joystick. Laid out for
// a 1080 x 1920 portrait reference and scaled to the screen. The front end
// draws it; UiSystem routes the pointer to the topmost widget.
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/scene/component.h"
#include "engine/scene/runtime.h"

namespace engine {

inline constexpr float kReferenceWidth = 1080.0f;
inline constexpr float kReferenceHeight = 1920.0f;

// The colour type of UI and materials: linear 0..1 RGBA.
using Color = glm::vec4;
// "#rrggbb" or "#rrggbbaa"; nullopt if malformed.
std::optional<Color> parseHexColor(std::string_view hex);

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
struct Binding {
  Ref<Component> target;
  std::string op;
  nlohmann::json arg;  // null for operations without an argument
};
// A list of bound calls plus listeners added in code.
class Event {
 public:
  std::vector<Binding> bindings;
  void addListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
  void removeAllListeners() { listeners_.clear(); }
  void invoke(Runtime& rt) const;
 private:
  std::vector<std::function<void()>> listeners_;
};
template <class T>
class ValueEvent {
 public:
  std::vector<Binding> bindings;  // the value is passed when a binding has no arg
  void addListener(std::function<void(T)> fn) { listeners_.push_back(std::move(fn)); }
  void removeAllListeners() { listeners_.clear(); }
  void invoke(Runtime& rt, T value) const;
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

class Image : public Behaviour<Image> {
 public:
  std::string picture;          // a generated picture by name; empty draws a plain rectangle
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;    // blocks the pointer for what lies below
  bool preserveAspect = false;
  float cornerRadius = 0;       // reference pixels, for panels drawn without a picture
};

class Button : public Behaviour<Button> {
 public:
  bool interactable = true;
  Event onClick;
  bool pressed() const { return *pressed_; }
  void click();                 // as if pressed and released
 private:
  friend class UiSystem;
  Fresh<bool> pressed_;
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
class UiSystem : public System {
 public:
  explicit UiSystem(Runtime& rt);
  void beginFrame() override;

  // Scale from reference pixels to screen pixels.
  float scaleFactor() const;
  // The screen rectangle of a UI element (an object under a Canvas).
  ScreenRect screenRect(const GameObject& obj) const;
  // Canvases in draw order (lowest first).
  std::vector<Canvas*> canvasesInOrder() const;
  // The topmost pointer target at a screen point, or nullptr.
  GameObject* pick(glm::vec2 screenPos) const;
  // Visible = the object is active and its canvas enabled.
  bool visible(const GameObject& obj) const;

 private:
  Runtime& rt_;
};

}  // namespace engine
