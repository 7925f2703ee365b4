// What the torso meets in the air besides the room: baskets, pick-ups and
// hazards. The basket is here in full; the rest of the pick-ups follow.
#include <charconv>

#include "engine/data/log.h"
#include "engine/media/media.h"
#include "engine/physics/physics.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"
#include "game/hero/man_collisions.h"
#include "game/hero/man_controller.h"
#include "game/round/game_play_manager.h"
#if __has_include("game/effects/screen_effect.h")
#include "game/effects/activate_puff.h"
#include "game/effects/generic_move.h"
#include "game/effects/screen_effect.h"
#define TOYLAUNCH_HAS_EFFECTS 1
#endif

namespace game {

namespace {

bool pointsOf(const std::string& name, int& points) {
  const char* first = name.data();
  const char* last = first + name.size();
  auto [p, ec] = std::from_chars(first, last, points);
  return !name.empty() && ec == std::errc() && p == last;
}

void scoreTarget(manCollisions& self, engine::GameObject& basket) {
  if (auto* box = basket.getComponent<engine::BoxCollider>()) box->setEnabled(false);
  int points = 0;
  if (!pointsOf(basket.name(), points)) {
    // Baskets are named by their points; one that is not cannot score, but
    // the figure still falls.
    engine::Log::warning("basket \"" + basket.path() + "\" is not named by its points; it scores nothing");
  } else if (self.wallMode()) {
    auto& gm = *self.gameManager;
    gm.addScore(points);
    gm.fallenGuys += 1;
    if (gm.fallenGuys == 10) gm.invoke("OpenNewShelf", 5, [&gm] { gm.OpenNewShelf(); });
  }
  self.playEffectAt(6, basket.position());
#ifdef TOYLAUNCH_HAS_EFFECTS
  if (self.screenEffect) self.screenEffect->ShowBasketEffect();
#endif
  auto& tw = self.runtime().tweens();
  tw.stop(basket);
  engine::TweenParams turn;
  turn.time = 0.5;
  tw.rotateBy(basket, {90, 0, 0}, turn);

  double puffDelay = 0;
  if (basket.childCount() > 1) {
    auto& figure = basket.child(1);
    self.fallingMan = &figure;
    if (auto* anchor = self.scene().tryFind("Anchor_" + figure.name())) figure.setParent(anchor);
    if (auto* anim = figure.getComponent<engine::Animator>()) anim->setEnabled(true);
    if (auto* snd = figure.getComponent<engine::AudioSource>()) snd->play();
#ifdef TOYLAUNCH_HAS_EFFECTS
    if (auto* puff = figure.getComponent<ActivatePuff>()) {
      puff->setEnabled(true);
      puffDelay = puff->timeToActivate;
    }
#endif
  }
  if (auto* snd = basket.getComponent<engine::AudioSource>()) snd->play();
  if (auto* snd = self.heroSound(0)) snd->play();
#ifdef TOYLAUNCH_HAS_EFFECTS
  if (auto* mv = basket.getComponent<genericMove>()) {
    mv->StopMovement();
    mv->setEnabled(false);
  }
#endif
  self.invoke("hideFallingMan", puffDelay, [&self] { self.hideFallingMan(); });
}

}  // namespace

void manCollisions::onPickupTrigger(const engine::Contact& c) {
  engine::GameObject& other = *c.other;
  if (other.compareTag("Score")) scoreTarget(*this, other);
}

void manCollisions::onWaspCollision(const engine::Contact&) {}

void manCollisions::ResetPowerUps() {}

void manCollisions::CheckPowerUpPosition() {}

void manCollisions::endJetpack() { manCont->toggleJetPack(); }

void manCollisions::hideFallingMan() {
  if (fallingMan) fallingMan->setActive(false);
}

}  // namespace game
