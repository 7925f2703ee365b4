/*
 * Draws a small sign-in panel afresh on each update while the development overlay is shown, and
 * starts sign-in or sign-out when its button is pressed. The status text and the waiting flag
 * carry the state from one frame to the next; the answer to a sign-in changes both later through a
 * callback.
 */
#include "game/services/main_gui.h"

#include "engine/platform/services.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/overlay.h"

namespace game {

void MainGui::start() { runtime().services().games().activate(); }

void MainGui::update() {
  engine::Overlay* overlay = runtime().system<engine::Overlay>();
  if (overlay && overlay->developmentShown()) OnGUI();
}

// Dereferences the overlay unchecked, so a caller must first make sure the runtime has one, as
// update() does.
void MainGui::OnGUI() {
  engine::Runtime& rt = runtime();
  engine::Overlay& gui = *rt.system<engine::Overlay>();
  engine::GameService& games = rt.services().games();
  const float w = static_cast<float>(rt.screenWidth()), h = static_cast<float>(rt.screenHeight());
  gui.setFontSize(static_cast<int>(FontSizeMult * h));
  gui.label({20, 20, w, h * 0.25f}, mStatusText);

  const engine::OverlayRect button{w * 0.25f, h * 0.1f, w * 0.5f, h * 0.25f};
  // On a 1000 by 800 screen the button is 500 by 200 at (250, 80), and the picture a 250 square at
  // (375, 300).
  const engine::OverlayRect picture{button.x + button.width / 4, button.y + button.height * 1.1f, button.width / 2,
                                    button.width / 2};
  if (mWaitingForAuth) return;

  std::string label;
  if (games.isAuthenticated()) {
    // The local player has no picture of their own.
    if (games.hasProfilePicture())
      gui.picture(picture, "profile");
    else
      gui.label(picture, "No image available");
    mStatusText = "Ready";
    label = "Sign Out";
  } else {
    label = "Authenticate";
  }

  if (!gui.button(button, label)) return;
  if (!games.isAuthenticated()) {
    // Set before the call, so an answer that arrives at once can still clear it.
    mWaitingForAuth = true;
    mStatusText = "Authenticating...";
    // The scene may be gone when the answer comes.
    engine::Ref<MainGui> self(this);
    games.authenticate([self, &games](bool ok) {
      if (!self) return;
      self->mWaitingForAuth = false;
      self->mStatusText = ok ? "Welcome " + games.userName() : "Authentication failed.";
    });
  } else {
    mStatusText = "Signing out.";
    games.signOut();
  }
}

}  // namespace game
