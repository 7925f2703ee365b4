/*
 * Each control loads its stored setting at start and writes changes back through PrefsHandler. The
 * button keeps its own flag and updates both images and the store together, while the toggle and
 * slider write from a listener.
 */
#include "game/effects/sound_controls.h"

#include "engine/scene/game_object.h"
#include "game/core/prefs_handler.h"

namespace game {

void MuteButtonHandler::start() {
  unmuteImage->setEnabled(false);
  muteImage->setEnabled(false);
  // Shares the press path, so the value just read is also stored again.
  ChangeMuteState(PrefsHandler::Instance(*this).GetIsMuted());
}

void MuteButtonHandler::ChangeMuteState(bool _isMuted) {
  isMuted = _isMuted;
  muteImage->setEnabled(_isMuted);
  unmuteImage->setEnabled(!_isMuted);
  PrefsHandler::Instance(*this).SetMuted(_isMuted);
}

void MuteButtonHandler::OnMuteButtonPressed() { ChangeMuteState(!isMuted); }

// The stored state goes into the control before anyone listens, so showing
// it writes nothing back.
void MuteToggleHandler::start() {
  toggle = &gameObject().component<engine::Toggle>();
  toggle->setIsOnWithoutNotify(PrefsHandler::Instance(*this).GetIsMuted());
  engine::Ref<MuteToggleHandler> self(this);
  // The listener holds a Ref, so a change arriving after this handler is gone does nothing.
  toggle->onValueChanged.addListener([self](bool on) {
    if (self) PrefsHandler::Instance(*self).SetMuted(on);
  });
}

void VolumeInputHandler::start() {
  slider = &gameObject().component<engine::Slider>();
  slider->setValueWithoutNotify(PrefsHandler::Instance(*this).GetVolume());
  engine::Ref<VolumeInputHandler> self(this);
  slider->onValueChanged.addListener([self](float v) {
    if (self) PrefsHandler::Instance(*self).SetVolume(v);
  });
}

}  // namespace game
