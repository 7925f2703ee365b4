#pragma once
// The engine's immediate-mode overlay: code draws labels, buttons, pictures
// and boxes every frame it wants them shown, and a button answers whether it
// was clicked this frame. Nothing persists from one frame to the next but
// what the caller keeps; the list of what was drawn is the frame's picture
// (the front end paints it over everything, headless runs and tests read it).
//
// Rectangles are in screen pixels from the top-left corner, y downwards, as
// immediate-mode interfaces lay themselves out; the input's pointer is from
// the bottom-left and is turned over here.
//
//   Overlay& o = *runtime().system<Overlay>();
//   o.setFontSize(int(0.05f * rt.screenHeight()));
//   o.label({20, 20, w, h / 4}, status);
//   if (o.button({x, y, bw, bh}, "Sign Out")) ...
//
// F10 switches the development overlay on and off (developmentShown()):
// tools that a player must never see unasked draw only while it is on.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/input.h"
#include "engine/scene/color.h"
#include "engine/scene/host.h"

namespace engine {

struct OverlayRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool contains(glm::vec2 topLeftPoint) const;
};

struct OverlayItem {
  enum class Kind {
    Label,    // text in the rectangle
    Button,   // a box with its text, that takes clicks
    Box,      // a panel: `text` names the picture ("panel_light"), empty for a plain fill in `color`
    Icon,     // a picture from the front end's icon set, named by `text`
    Picture,  // a picture of its own (a profile picture), named by `text`
    Bar,      // a progress bar filled to `value` (0..1)
  };
  Kind kind = Kind::Label;
  OverlayRect rect;
  std::string text;
  int fontSize = 0;          // pixels; labels and buttons
  Color color{1, 1, 1, 1};   // text colour for labels and buttons, fill for boxes, tint for pictures
  enum class Align { Left, Center, Right } align = Align::Left;
  bool bold = false;
  // A plain label reads from the top-left and wraps, as immediate-mode
  // labels do; a styled one sits on one line, centred on its rectangle's height.
  bool plain = false;
  float value = 0;           // a bar's fill
  bool hovered = false;      // a button under the pointer
};

class Overlay : public System {
 public:
  Overlay(SceneHost& host, const Input& input);

  // The font size of the labels and buttons drawn after it (pixels).
  void setFontSize(int px) { fontSize_ = px; }
  int fontSize() const { return fontSize_; }

  // A plain label: white, from the top-left of the rectangle, wrapped.
  void label(const OverlayRect& r, const std::string& text);
  // A styled one: one line, centred on the rectangle's height.
  void label(const OverlayRect& r, const std::string& text, Color color, OverlayItem::Align align, bool bold = false,
             int fontSize = 0);
  // True in the frame the primary pointer is let go inside the rectangle
  // after going down inside it.
  bool button(const OverlayRect& r, const std::string& text);
  void box(const OverlayRect& r, const std::string& panel, Color color = Color(1, 1, 1, 1));
  void icon(const OverlayRect& r, const std::string& name, Color tint = Color(1, 1, 1, 1));
  // A picture scaled to fit the rectangle, keeping its shape.
  void picture(const OverlayRect& r, const std::string& name);
  void bar(const OverlayRect& r, float fill);

  // What was drawn this frame so far, in drawing order (later on top).
  const std::vector<OverlayItem>& items() const { return items_; }
  // The texts of this frame's labels and buttons, in drawing order (tests).
  std::vector<std::string> texts() const;

  // The development overlay (F10); off at start.
  bool developmentShown() const { return developmentShown_; }
  void setDevelopmentShown(bool on) { developmentShown_ = on; }

  // A screen drawn this frame that takes all the input while it is up (the
  // game service's lists): the window then hands its input here instead of
  // to the scene (push), so that nothing under it is clicked.
  void setModal(bool on = true) { modal_ = on; }
  // Whether the last frame drawn holds such a screen (asked between frames).
  bool modal() const { return modal_; }
  void push(const InputEvents& events, float wheel);
  // Wheel notches and drags of the primary pointer this frame, in pixels
  // upwards on the screen, for lists that scroll.
  float scrollThisFrame() const { return scroll_; }
  // The pointer, from the top-left (where it is, or was last).
  glm::vec2 pointer() const { return pointer_; }
  // Keys of this frame, from the scene's input or, under a modal screen, the window's.
  bool keyDown(Key k) const;

  void beginFrame() override;

 private:
  glm::vec2 flip(glm::vec2 bottomLeft) const;
  // A new item of this frame's list, with what every kind has.
  OverlayItem& add(OverlayItem::Kind kind, const OverlayRect& r, const std::string& text);

  SceneHost& host_;
  const Input& input_;
  int fontSize_ = 14;
  std::vector<OverlayItem> items_;
  struct Release {
    glm::vec2 down, up;  // top-left coordinates
  };
  std::vector<Release> releases_;
  std::vector<Key> keys_;
  glm::vec2 pointer_{0};
  bool pointerHeld_ = false;
  int heldId_ = 0;
  glm::vec2 heldAt_{0};
  glm::vec2 dragFrom_{0};
  bool developmentShown_ = false;
  bool modal_ = false;
  float scroll_ = 0;
  InputEvents pushed_;
  float pushedWheel_ = 0;
  bool havePushed_ = false;
};

}  // namespace engine
