// The UI widgets as scene files and bindings see them.
#include "engine/scene/registry.h"
#include "engine/ui/ui.h"

namespace engine {

// Ties the names used in scene files to widget members and methods: fields hold a widget's
// settings, ops are what a Binding can call. The strings belong to the file format, so renaming
// one breaks scenes that use it. Runtime state, such as a button's pressed flag, is not
// registered.
void registerUiComponents(Registry& r) {
  r.add<Canvas>("Canvas").field("sortingOrder", &Canvas::sortingOrder);
  // With anchors 0 and 1 on an axis, a size of -40 makes the element 40 reference pixels smaller
  // than its parent.
  r.add<RectTransform>("RectTransform")
      .field("anchorMin", &RectTransform::anchorMin)
      .field("anchorMax", &RectTransform::anchorMax)
      .field("pivot", &RectTransform::pivot)
      .field("size", &RectTransform::size);
  r.add<Text>("Text")
      .field("text", &Text::text)
      .field("fontSize", &Text::fontSize)
      .field("color", &Text::color)
      .field("alignment", &Text::alignment)
      .field("bold", &Text::bold)
      .field("richText", &Text::richText)
      .field("wrap", &Text::wrap)
      .field("outline", &Text::outline)
      .field("raycastTarget", &Text::raycastTarget);
  r.add<Image>("Image")
      .field("picture", &Image::picture)
      .field("color", &Image::color)
      .field("raycastTarget", &Image::raycastTarget)
      .field("preserveAspect", &Image::preserveAspect)
      .field("cornerRadius", &Image::cornerRadius);
  r.add<Button>("Button")
      .field("interactable", &Button::interactable)
      .field("onClick", &Button::onClick)
      .field("keyRole", &Button::keyRole)
      .op("click", &Button::click);
  // A binding to setIsOn without an arg, placed on another toggle's onValueChanged, receives that
  // toggle's new state.
  r.add<Toggle>("Toggle")
      .field("isOn", &Toggle::isOn)
      .field("interactable", &Toggle::interactable)
      .field("onValueChanged", &Toggle::onValueChanged)
      .op("setIsOn", &Toggle::setIsOn);
  // The value field is the bare member; clamping and onValueChanged belong to setValue.
  r.add<Slider>("Slider")
      .field("value", &Slider::value)
      .field("minValue", &Slider::minValue)
      .field("maxValue", &Slider::maxValue)
      .field("interactable", &Slider::interactable)
      .field("onValueChanged", &Slider::onValueChanged)
      .op("setValue", &Slider::setValue);
  // The op stores the inverse: true sets dynamic to false.
  r.add<Joystick>("Joystick")
      .field("dynamic", &Joystick::dynamic)
      .field("handleRange", &Joystick::handleRange)
      .field("deadZone", &Joystick::deadZone)
      .op("setStatic", &Joystick::setStatic);
}

}  // namespace engine
