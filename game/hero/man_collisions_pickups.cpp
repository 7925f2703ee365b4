// What the torso meets in the air besides the room: baskets, coins, jetpacks,
// rockets, extra lives, webs, breakables and the wasp; and the power-ups
// fading from view once the hero has flown past them.
#include <charconv>

#include "engine/data/log.h"
#include "engine/data/random.h"
#include "engine/media/media.h"
#include "engine/media/render.h"
#include "engine/physics/physics.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"
#include "game/bowling/game_play_manager_bowling.h"
#include "game/effects/activate_puff.h"
#include "game/effects/generic_move.h"
#include "game/effects/screen_effect.h"
#include "game/hero/man_collisions.h"
#include "game/hero/man_controller.h"
#include "game/round/game_play_manager.h"
#include "game/services/gpgs_ids.h"
#include "game/services/play_games.h"

namespace game {

namespace {

// Entries of the shared hit effects.
enum Effect : size_t { kWaspHit = 1, kGoldHit = 3, kBasketHit = 6, kWebHit = 7, kLifeHit = 8, kBreakHit = 10 };

constexpr float kNotifTime = 2.0f;
constexpr double kJetpackTime = 3.0;
constexpr double kWebEnd = 2.0;
constexpr int kSpiderSenseWall = 5;
constexpr int kSpiderSenseBowling = 4;
constexpr int kShelfFigures = 10;
constexpr double kNewShelfDelay = 5.0;

// The whole name must be a number for this to return true: "50" gives 50, while "50b" stops at the
// b and fails, as does an empty name. points may already hold the leading digits then, so use it
// only on true.
bool pointsOf(const std::string& name, int& points) {
  const char* first = name.data();
  const char* last = first + name.size();
  auto [p, ec] = std::from_chars(first, last, points);
  return !name.empty() && ec == std::errc() && p == last;
}

// Only the box collider goes off, so the object stays visible but its box cannot trigger again;
// without one nothing changes.
void disarm(engine::GameObject& o) {
  if (auto* box = o.getComponent<engine::BoxCollider>()) box->setEnabled(false);
}

void playSound(engine::GameObject& o, size_t i = 0) {
  auto all = o.getComponents<engine::AudioSource>();
  if (i < all.size()) all[i]->play();
}

void flash(manCollisions& self, void (ScreenEffect::*show)()) {
  if (ScreenEffect* fx = self.screenEffect.get()) (fx->*show)();
}

void notify(manCollisions& self, const std::string& text) {
  if (auto* r = self.round()) r->showNotif(text, kNotifTime);
}

// A short shake of the live camera, settled again after `settle` seconds.
void jolt(manCollisions& self, float strength, double settle) {
  self.shake(self.activeCamera(), strength);
  self.invoke("NullCamera3Shake", settle, [&self] { self.NullCamera3Shake(); });
}

void scoreTarget(manCollisions& self, engine::GameObject& basket) {
  disarm(basket);
  int points = 0;
  if (!pointsOf(basket.name(), points)) {
    // Baskets are named by their points; one that is not cannot score, but
    // the figure still falls.
    engine::Log::warning("basket \"" + basket.path() + "\" is not named by its points; it scores nothing");
  } else if (self.wallMode()) {
    auto& gm = *self.gameManager;
    gm.addScore(points);
    gm.fallenGuys += 1;
    if (gm.fallenGuys == kShelfFigures) gm.invoke("OpenNewShelf", kNewShelfDelay, [&gm] { gm.OpenNewShelf(); });
  } else if (self.bowlingMode()) {
    self.gameManagerBowling->addScore(points);
    PlayGames::UnlockAchivement(self.runtime(), GPGSIds::achievement_first_brick_in_the_wall);
  }
  self.playEffectAt(kBasketHit, basket.position());
  flash(self, &ScreenEffect::ShowBasketEffect);
  auto& tw = self.runtime().tweens();
  tw.stop(basket);
  engine::TweenParams turn;
  turn.time = 0.5;
  turn.space = engine::Space::Self;
  tw.rotateBy(basket, {90, 0, 0}, turn);

  double puffDelay = 0;
  if (basket.childCount() > 1) {
    auto& figure = basket.child(1);
    self.fallingMan = &figure;
    if (auto* anchor = self.scene().tryFind("Anchor_" + figure.name())) figure.setParent(anchor);
    if (auto* anim = figure.getComponent<engine::Animator>()) anim->setEnabled(true);
    playSound(figure);
    if (auto* puff = figure.getComponent<ActivatePuff>()) {
      puff->setEnabled(true);
      puffDelay = puff->timeToActivate;
    }
  }
  playSound(basket);
  if (auto* snd = self.heroSound(0)) snd->play();
  if (auto* mv = basket.getComponent<genericMove>()) {
    mv->StopMovement();
    mv->setEnabled(false);
  }
  self.invoke("hideFallingMan", puffDelay, [&self] { self.hideFallingMan(); });
}

void jetpack(manCollisions& self, engine::GameObject& pack) {
  // Returning before disarm leaves a refused pack armed. rocket tests jetPackOn in the same way,
  // and endJetpack does not clear that flag.
  if (self.gotRocket) return;
  self.jetPackOn = true;
  disarm(pack);
  // This is a toggle, so the call here and the one in endJetpack 3 s later have to stay paired.
  self.manCont->toggleJetPack();
  notify(self, "JETPACK !!");
  self.invoke("endJetpack", kJetpackTime, [&self] { self.endJetpack(); });
  flash(self, &ScreenEffect::ShowJetpackEffect);
}

// The web stays armed: every entry catches the hero again.
void web(manCollisions& self, engine::GameObject& net) {
  if (self.manCont->perks.ignoreMine) return;
  self.stopTime = true;
  self.webStop += 1;
  if (auto* r = self.round()) {
    notify(self, "Caught In the WEB!!");
    if (self.manCont->magnet && self.manCont->magnet->activeSelf()) r->stopAllGoldCoins();
    const int sense = self.wallMode() ? kSpiderSenseWall : kSpiderSenseBowling;
    if (self.webStop == sense) PlayGames::UnlockAchivement(self.runtime(), GPGSIds::achievement_spider_sense);
  }
  jolt(self, 3, 0.4);
  self.invoke("endMan", kWebEnd, [&self] { self.endMan(); });
  self.playEffectAt(kWebHit, net.position());
  flash(self, &ScreenEffect::ShowMineEffect);
  // The web hangs below its spider; the sound may sit on the mine itself.
  if (auto* snd = net.getComponentInParent<engine::AudioSource>()) snd->play();
  if (auto* rb = self.gameObject().getComponent<engine::Rigidbody>()) rb->setVelocity({0, 0, 0});
}

void gold(manCollisions& self, engine::GameObject& coin) {
  jolt(self, 0.6f, 0.2);
  if (coin.childCount() > 0) coin.child(0).setActive(false);
  if (auto* mv = coin.getComponent<genericMove>()) mv->setEnabled(false);
  disarm(coin);
  self.goldCoins += self.manCont->perks.goldX2 ? 2 : 1;
  self.playEffectAt(kGoldHit, coin.position());
  flash(self, &ScreenEffect::ShowGoldEffect);
  playSound(coin);
  PlayGames::IncrementAchivement(self.runtime(), GPGSIds::achievement_coin_collector, 1);
}

void rocket(manCollisions& self, engine::GameObject& r) {
  if (self.jetPackOn) return;
  self.gotRocket = true;
  disarm(r);
  if (self.wallMode()) {
    notify(self, "SECOND BOOST!!");
    self.manCont->secondBoost1();
  } else if (self.bowlingMode()) {
    notify(self, "SECOND BOOST!!");
    self.manCont->secondBoost2();
  }
  flash(self, &ScreenEffect::ShowRocketEffect);
  playSound(r);
  jolt(self, 1.5f, 0.2);
}

void life(manCollisions& self, engine::GameObject& l) {
  if (auto* r = self.round()) {
    r->addLife();
    notify(self, "EXTRA LIFE!!");
  }
  self.playEffectAt(kLifeHit, l.position());
  flash(self, &ScreenEffect::ShowLifeEffect);
  playSound(l);
  disarm(l);
}

void breakable(manCollisions& self, engine::GameObject& b) {
  PlayGames::IncrementAchivement(self.runtime(), GPGSIds::achievement_scratch_body_paint, 1);
  PlayGames::IncrementAchivement(self.runtime(), GPGSIds::achievement_thrashed_hood, 1);
  if (self.wallMode() && self.gameManager) {
    self.gameManager->brokenObjCount += 1;
    // Its volume stays armed: flying through it again breaks it again.
    if (b.childCount() > 0) b.child(0).setActive(false);
  } else if (self.bowlingMode()) {
    // The train's wagons are whole objects: broken, one is neither drawn nor
    // met again until the next throw mends it.
    self.gameManagerBowling->brokenObjCount += 1;
    if (auto* r = b.getComponent<engine::MeshRenderer>()) r->setEnabled(false);
    disarm(b);
  }
  self.playEffectAt(kBreakHit, b.position());
  flash(self, &ScreenEffect::ShowBreakEffect);
  playSound(b, static_cast<size_t>(engine::Random::range(0, 2)));
  jolt(self, 1, 0.2);
}

}  // namespace

void manCollisions::onPickupTrigger(const engine::Contact& c) {
  engine::GameObject& other = *c.other;
  if (other.compareTag("Score")) scoreTarget(*this, other);
  else if (other.compareTag("PU_JetPack")) jetpack(*this, other);
  else if (other.compareTag("Net")) web(*this, other);
  else if (other.compareTag("PU_Gold")) gold(*this, other);
  else if (other.compareTag("PU_Rocket")) rocket(*this, other);
  else if (other.compareTag("PU_Life")) life(*this, other);
  else if (other.compareTag("BreakableMan")) breakable(*this, other);
}

void manCollisions::onWaspCollision(const engine::Contact&) {
  notify(*this, "HIT THE WASP!!");
  playEffectAt(kWaspHit, gameObject().position());
  jolt(*this, 2.5f, 0.3);
}

namespace {
// A power-up's look is child 0 and whatever meshes hang below it.
void showLook(engine::GameObject& look, bool on) {
  // By index, without a list of its own: this runs for every power-up in every
  // frame of a flight.
  const auto& comps = look.components();
  // Only renderers are switched, so colliders and active flags keep their state; the loop after
  // this one carries the change down through every level of children.
  for (size_t i = 0; i < comps.size(); ++i)
    if (auto* r = engine::componentCast<engine::MeshRenderer>(comps[i].get())) r->setEnabled(on);
  for (size_t i = 0; i < look.childCount(); ++i) showLook(*look.children()[i], on);
}
}  // namespace

// Brings back what CheckPowerUpPosition hid. A child switched off with setActive stays off, since
// only renderers are enabled here.
void manCollisions::ResetPowerUps() {
  for (auto& pu : allPowerUps)
    if (pu && pu->childCount() > 0) showLook(pu->child(0), true);
  lookHidden_->clear();
}

// Hidden, not disarmed: a power-up the hero has flown past keeps its volume.
void manCollisions::CheckPowerUpPosition() {
  const float z = gameObject().position().z;
  std::vector<bool>& hidden = *lookHidden_;
  // After a reset the list is empty and grows back filled with false; otherwise the marks stay.
  hidden.resize(allPowerUps.size());
  for (size_t i = 0; i < allPowerUps.size(); ++i) {
    engine::GameObject* pu = allPowerUps[i].get();
    // With the hero at z = -60 a power-up at -50 is hidden, while one at -70 or at exactly -60
    // stays. Marked entries are skipped before their meshes are walked.
    if (hidden[i] || !pu || pu->childCount() == 0 || !(z < pu->position().z)) continue;
    showLook(pu->child(0), false);
    hidden[i] = true;
  }
}

void manCollisions::endJetpack() { manCont->toggleJetPack(); }

void manCollisions::hideFallingMan() {
  if (fallingMan) fallingMan->setActive(false);
}

}  // namespace game
