/*
 * Turns SDL events into entries of an InputEvents that the caller passes in. translate handles one
 * event at a time, using the sizes from setSizes to place pointers, and appends pointers and keys
 * in order of arrival. Stick axes and d-pad directions are first kept as state, from which
 * stickChanged works out one stick position and sends it only when it differs from the last. Open
 * controllers are held by instance id, and that stick state is shared between them.
 */
#include "engine/front/input_map.h"

#include <algorithm>
#include <cmath>

#include "engine/data/log.h"

namespace engine::front {

// Relies on letters, digits and function keys being consecutive both in SDL and in Key: SDLK_c is
// two past SDLK_a, so it becomes Key::A + 2. Unknown makes translate report the event as not
// handled.
Key keyFromSdl(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Key::Escape;
    case SDLK_TAB: return Key::Tab;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    default: return Key::Unknown;
  }
}

// At least 1 per side, since toScreen divides by the window size and a window can report 0.
void InputMapper::setSizes(glm::ivec2 windowPoints, glm::ivec2 drawablePixels) {
  window_ = glm::max(windowPoints, glm::ivec2(1));
  drawable_ = glm::max(drawablePixels, glm::ivec2(1));
}

// SDL counts y from the top, so it is flipped. With a 540x960 window on a 1080x1920 drawable,
// point (100, 200) becomes (200, 1520).
glm::vec2 InputMapper::toScreen(float x, float y) const {
  const glm::vec2 k = glm::vec2(drawable_) / glm::vec2(window_);
  return {x * k.x, static_cast<float>(drawable_.y) - y * k.y};
}

glm::vec2 InputMapper::touchToScreen(float nx, float ny) const {
  return {nx * drawable_.x, (1 - ny) * drawable_.y};
}

void InputMapper::stickChanged(InputEvents& out) {
  // The d-pad wins while pressed; otherwise the analogue stick with a dead zone.
  glm::vec2 v(0);
  if (dpad_ != glm::ivec2(0)) {
    // Two directions may be held together: up and right give (1, 1), which the clamp below leaves
    // alone as it limits each component separately.
    v = glm::vec2(dpad_);
  } else {
    const float len = glm::length(axes_);
    // The length is rescaled so that the stick starts from 0 at the edge of the dead zone instead
    // of jumping: 0.2 gives 0, 0.575 gives 0.5, and 0.95 or more gives 1. The direction is kept.
    if (len > 0.2f) v = axes_ / len * std::min(1.0f, (len - 0.2f) / 0.75f);
  }
  v = glm::clamp(v, -1.0f, 1.0f);
  // The comparison is with the last position sent, not the last one seen, so a slow drift still
  // gets through once it adds up to more than 0.001.
  if (glm::length(lastStick_ - v) > 1e-3f) {
    out.stick = v;
    lastStick_ = v;
  }
}

bool InputMapper::translate(const SDL_Event& e, InputEvents& out) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Touches arrive as touch events of their own.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      PointerEvent p;
      p.type = e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Type::Down : PointerEvent::Type::Up;
      p.id = 0;
      p.position = toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      out.pointer.push_back(p);
      return true;
    }
    // Moves are passed on whether or not the button is held. Only a mouse move at the very end of
    // the list is replaced, so a press between two moves keeps its place and its position.
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
      PointerEvent p;
      p.type = PointerEvent::Type::Move;
      p.id = 0;
      p.position = toScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      // Many moves in one frame: only the last one matters.
      if (!out.pointer.empty() && out.pointer.back().type == PointerEvent::Type::Move && out.pointer.back().id == 0)
        out.pointer.back() = p;
      else
        out.pointer.push_back(p);
      return true;
    }
    // The id is made unsigned before the remainder, so a negative finger id cannot give a negative
    // result; ids run from 1 to 0x3fffffff. It depends on the finger id alone, which keeps a
    // finger's down, moves and up together.
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      PointerEvent p;
      p.type = e.type == SDL_FINGERDOWN ? PointerEvent::Type::Down
               : e.type == SDL_FINGERUP ? PointerEvent::Type::Up
                                        : PointerEvent::Type::Move;
      // Finger ids are arbitrary 64-bit numbers; 0 is the mouse, so keep them positive.
      p.id = 1 + static_cast<int>(static_cast<uint64_t>(e.tfinger.fingerId) % 0x3fffffff);
      p.touch = true;
      p.position = touchToScreen(e.tfinger.x, e.tfinger.y);
      out.pointer.push_back(p);
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Auto-repeat counts as handled but adds nothing, so a held key gives a single press.
      if (e.key.repeat) return true;
      const Key k = keyFromSdl(e.key.keysym.sym);
      if (k == Key::Unknown) return false;
      (e.type == SDL_KEYDOWN ? out.keysDown : out.keysUp).push_back(k);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      // The axis reaches -32768, which would come out slightly below -1 without the clamp.
      const float v = std::clamp(e.caxis.value / 32767.0f, -1.0f, 1.0f);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) axes_.x = v;
      else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) axes_.y = -v;  // the pad's y grows downwards
      else return false;
      // Each event carries one axis, so the other keeps its stored value and the position is
      // worked out from both.
      stickChanged(out);
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A:
          // The finger is sent only when the held state changes, while the key is added for each
          // button event.
          if (aHeld_ != down) out.stickTouch = down;
          aHeld_ = down;
          (down ? out.keysDown : out.keysUp).push_back(Key::PadA);
          return true;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_BACK:
          (down ? out.keysDown : out.keysUp).push_back(Key::Escape);
          return true;
        case SDL_CONTROLLER_BUTTON_START:
          (down ? out.keysDown : out.keysUp).push_back(Key::Enter);
          (down ? out.keysDown : out.keysUp).push_back(Key::PadStart);
          return true;
        // The d-pad steers the stick and, as keys, steps the menus' carousels.
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
          // Letting go clears the axis only if it still points this way: press left, press right,
          // release left, and it stays at 1.
          dpad_.x = down ? -1 : (dpad_.x < 0 ? 0 : dpad_.x);
          (down ? out.keysDown : out.keysUp).push_back(Key::PadLeft);
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
          dpad_.x = down ? 1 : (dpad_.x > 0 ? 0 : dpad_.x);
          (down ? out.keysDown : out.keysUp).push_back(Key::PadRight);
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: dpad_.y = down ? 1 : (dpad_.y > 0 ? 0 : dpad_.y); break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: dpad_.y = down ? -1 : (dpad_.y < 0 ? 0 : dpad_.y); break;
        default: return false;
      }
      stickChanged(out);
      return true;
    }
    default:
      return false;
  }
}

// SDL announces a new pad by device index but names it by instance id in later events, so the map
// uses the instance id.
void InputMapper::controllerAdded(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
  if (!pad) return;
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
  // SDL counts how often a pad is opened. Closing here gives back only the extra open, and the
  // handle in the map stays valid.
  if (pads_.count(id)) {
    SDL_GameControllerClose(pad);
    return;
  }
  pads_[id] = pad;
  const char* name = SDL_GameControllerName(pad);
  Log::info(std::string("gamepad connected: ") + (name ? name : "unnamed"));
}

void InputMapper::controllerRemoved(SDL_JoystickID id, InputEvents& out) {
  auto it = pads_.find(id);
  if (it == pads_.end()) return;
  SDL_GameControllerClose(it->second);
  pads_.erase(it);
  Log::info("gamepad disconnected");
  // A pad that is gone sends no release, so the stick is centred here; stickChanged stays silent
  // if it was already at rest. An id that isn't in the map returns earlier and changes nothing.
  axes_ = glm::vec2(0);
  dpad_ = glm::ivec2(0);
  stickChanged(out);
  if (aHeld_) out.stickTouch = false;
  aHeld_ = false;
}

// There is no destructor to close the pads, so the owner must call this while SDL's controller
// support is still running. It sends no events and leaves the stick state as it is.
void InputMapper::closeAll() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
  pads_.clear();
}

}  // namespace engine::front
