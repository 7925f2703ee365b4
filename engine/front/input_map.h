#pragma once
// Desktop events as the engine's input: the left mouse button and touches are
// pointers (screen pixels from the bottom-left of the drawable), keys by
// name, and a game controller's left stick (or d-pad) and A button as the
// virtual stick and its finger; A and the d-pad's left and right also as the
// keys PadA, PadLeft and PadRight, B (and Back) as Escape, Start as Enter.
// Space and the arrow keys are mapped onto the stick by engine/input itself.
#include <SDL.h>

#include <map>
#include <optional>

#include <glm/glm.hpp>

#include "engine/input/input.h"

namespace engine::front {

Key keyFromSdl(SDL_Keycode k);

class InputMapper {
 public:
  // Window size in points and drawable size in pixels (they differ on HiDPI).
  void setSizes(glm::ivec2 windowPoints, glm::ivec2 drawablePixels);
  // Adds what the event means to `out`; true if it was an input event.
  bool translate(const SDL_Event& e, InputEvents& out);
  // Opens or closes controllers as they come and go.
  void controllerAdded(int deviceIndex);
  // A pad pulled out lets go of the stick and the finger.
  void controllerRemoved(SDL_JoystickID id, InputEvents& out);
  void closeAll();
  int controllers() const { return static_cast<int>(pads_.size()); }

 private:
  glm::vec2 toScreen(float x, float y) const;       // window points
  glm::vec2 touchToScreen(float nx, float ny) const;  // normalised 0..1
  void stickChanged(InputEvents& out);

  glm::ivec2 window_{540, 960}, drawable_{540, 960};
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  glm::vec2 axes_{0};
  glm::ivec2 dpad_{0};
  bool aHeld_ = false;
  glm::vec2 lastStick_{0};  // the stick as last sent (at rest to begin with)
};

}  // namespace engine::front
