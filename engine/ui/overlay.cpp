/*
 * Turns the frame's pointer and key events into clicks, scrolling and a key list, then records
 * what callers draw as a flat list of items. beginFrame() must run before drawing: it empties the
 * list and gathers the releases that button() compares with its rectangle. Events handed over
 * through push() wait until the next beginFrame(), which then reads them in place of the scene's
 * input. The held pointer, its position and the development switch carry over between frames.
 */
#include "engine/ui/overlay.h"

#include <algorithm>

namespace engine {

bool OverlayRect::contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }

Overlay::Overlay(SceneHost& host, const Input& input) : host_(host), input_(input) {}

// The flip is its own inverse; on a screen 720 high, y 700 becomes 20.
glm::vec2 Overlay::flip(glm::vec2 p) const { return {p.x, static_cast<float>(host_.screenHeight()) - p.y}; }

void Overlay::push(const InputEvents& events, float wheel) {
  // Set even when the events are empty, so the next beginFrame() still takes this source and not
  // the scene's input.
  havePushed_ = true;
  pushed_.pointer.insert(pushed_.pointer.end(), events.pointer.begin(), events.pointer.end());
  pushed_.keysDown.insert(pushed_.keysDown.end(), events.keysDown.begin(), events.keysDown.end());
  pushedWheel_ += wheel;
}

void Overlay::beginFrame() {
  items_.clear();
  releases_.clear();
  keys_.clear();
  scroll_ = 0;
  modal_ = false;
  // Under a modal screen the window hands its input here and the scene gets
  // only what lets go; otherwise the overlay reads what the scene reads.
  const bool fromWindow = havePushed_;
  const std::vector<PointerEvent>& events = fromWindow ? pushed_.pointer : input_.pointerEvents();
  if (fromWindow) {
    keys_ = pushed_.keysDown;
  } else {
    for (int k = 1; k < static_cast<int>(Key::Count); ++k)
      if (input_.keyDown(static_cast<Key>(k))) keys_.push_back(static_cast<Key>(k));
  }
  for (const PointerEvent& e : events) {
    if (e.virtualFinger) continue;
    const glm::vec2 at = flip(e.position);
    switch (e.type) {
      case PointerEvent::Type::Down:
        if (!pointerHeld_) {
          pointerHeld_ = true;
          heldId_ = e.id;
          heldAt_ = at;
          dragFrom_ = at;
        }
        break;
      case PointerEvent::Type::Move:
        // A drag scrolls by how far the finger went: the list follows it.
        if (pointerHeld_ && e.id == heldId_) {
          // y grows downwards here, so a finger moving up from 300 to 280 adds 20.
          scroll_ += dragFrom_.y - at.y;
          dragFrom_ = at;
        }
        break;
      case PointerEvent::Type::Up:
        // Only the pointer that went down first clicks; other fingers meanwhile do nothing.
        if (pointerHeld_ && e.id == heldId_) {
          releases_.push_back({heldAt_, at});
          pointerHeld_ = false;
        }
        break;
    }
    pointer_ = at;
  }
  if (fromWindow)
    scroll_ -= pushedWheel_ * 90.0f;
  else
    pointer_ = flip(input_.pointerPosition());
  // Cleared only after the loop, since events may refer to the pushed list itself.
  pushed_ = InputEvents{};
  pushedWheel_ = 0;
  havePushed_ = false;
  for (Key k : keys_)
    if (k == Key::F10) developmentShown_ = !developmentShown_;
}

bool Overlay::keyDown(Key k) const { return std::find(keys_.begin(), keys_.end(), k) != keys_.end(); }

void Overlay::label(const OverlayRect& r, const std::string& text) {
  label(r, text, Color(1, 1, 1, 1), OverlayItem::Align::Left);
  // The styled overload has just appended the item, so the last one is this label.
  items_.back().plain = true;
}

// The reference holds only until the next add(), which may move the list's storage.
OverlayItem& Overlay::add(OverlayItem::Kind kind, const OverlayRect& r, const std::string& text) {
  OverlayItem& i = items_.emplace_back();
  i.kind = kind;
  i.rect = r;
  i.text = text;
  return i;
}

void Overlay::label(const OverlayRect& r, const std::string& text, Color color, OverlayItem::Align align, bool bold,
                    int fontSize) {
  OverlayItem& i = add(OverlayItem::Kind::Label, r, text);
  // A size of 0 or less takes the current font size.
  i.fontSize = fontSize > 0 ? fontSize : fontSize_;
  i.color = color;
  i.align = align;
  i.bold = bold;
}

bool Overlay::button(const OverlayRect& r, const std::string& text) {
  OverlayItem& i = add(OverlayItem::Kind::Button, r, text);
  i.fontSize = fontSize_;
  i.align = OverlayItem::Align::Center;
  i.hovered = r.contains(pointer_);
  // Both ends must be inside: a press begun elsewhere and let go here is no click, nor is one
  // dragged out.
  for (const Release& rel : releases_)
    if (r.contains(rel.down) && r.contains(rel.up)) return true;
  return false;
}

void Overlay::box(const OverlayRect& r, const std::string& panel, Color color) {
  add(OverlayItem::Kind::Box, r, panel).color = color;
}

void Overlay::icon(const OverlayRect& r, const std::string& name, Color tint) {
  add(OverlayItem::Kind::Icon, r, name).color = tint;
}

void Overlay::picture(const OverlayRect& r, const std::string& name) { add(OverlayItem::Kind::Picture, r, name); }

void Overlay::bar(const OverlayRect& r, float fill) {
  add(OverlayItem::Kind::Bar, r, {}).value = std::clamp(fill, 0.0f, 1.0f);
}

std::vector<std::string> Overlay::texts() const {
  std::vector<std::string> out;
  for (const OverlayItem& i : items_)
    if (i.kind == OverlayItem::Kind::Label || i.kind == OverlayItem::Kind::Button) out.push_back(i.text);
  return out;
}

}  // namespace engine
