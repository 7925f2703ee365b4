#pragma once
// The development overlay of the game service: the sign-in state, and a
// button that signs in or out. It draws through the engine's immediate-mode
// overlay, only while the development overlay is switched on (F10), so a
// player never meets it unasked; nothing else in the game refers to it.
#include <string>

#include "engine/scene/component.h"

namespace game {

class MainGui : public engine::Behaviour<MainGui> {
 public:
  // Font size of the buttons and labels, as a fraction of the screen height.
  static constexpr float FontSizeMult = 0.05f;

  bool mWaitingForAuth = false;
  std::string mStatusText = "Ready.";

  void start() override;
  void update() override;
  // One interface frame of the overlay.
  void OnGUI();
};

}  // namespace game
