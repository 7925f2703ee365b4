#pragma once
// The mute button, the mute toggle and the volume slider keep the stored
// "Muted" and "Volume" in step with the controls. They leave the sound
// itself alone: nothing in the game reads these two settings (the menus'
// sound switch has its own).
#include "engine/scene/component.h"
#include "engine/ui/ui.h"

namespace game {

class MuteButtonHandler : public engine::Behaviour<MuteButtonHandler> {
 public:
  engine::Ref<engine::Image> unmuteImage;  // shown while the sound is on
  engine::Ref<engine::Image> muteImage;    // shown while muted
  bool isMuted = false;

  void OnMuteButtonPressed();
  void ChangeMuteState(bool _isMuted);

  void start() override;
};

// On the toggle's object: on means muted.
class MuteToggleHandler : public engine::Behaviour<MuteToggleHandler> {
 public:
  engine::Ref<engine::Toggle> toggle;

  void start() override;
};

// On the slider's object.
class VolumeInputHandler : public engine::Behaviour<VolumeInputHandler> {
 public:
  engine::Ref<engine::Slider> slider;

  void start() override;
};

}  // namespace game
