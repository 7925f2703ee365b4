// Laying out the level for every round: coins, power-ups, mines, the wasp,
// the breakables, and the fresh shelf after ten fallen figures.
#include <cmath>
#include <string>

#include "engine/data/log.h"
#include "engine/data/random.h"
#include "engine/physics/physics.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"
#include "game/round/game_play_manager.h"

namespace game {

namespace {

using engine::Random;

// Every coordinate of the layout is a whole number drawn like this, with the
// lower end included and the upper one left out, whichever way round.
float draw(int a, int b) { return static_cast<float>(Random::range(a, b)); }

// Restores the collider along with the active flag, so a piece whose collider was switched off on
// its own can be hit again. An object without a BoxCollider is merely activated.
void arm(engine::GameObject& o) {
  if (auto* box = o.getComponent<engine::BoxCollider>()) box->setEnabled(true);
  o.setActive(true);
}

void showLook(engine::GameObject& o) {
  if (o.childCount() > 0) o.child(0).setActive(true);
}

constexpr int kCoinsPerRow = 5;
constexpr float kCoinSpacing = 8.0f;
constexpr float kWaveHeight = 6.0f;
constexpr float kWaveStep = 0.42f;  // radians per coin
constexpr float kSecondRowGap = 40.0f;

// A row of five coins on a sine wave; the first coin already sits one step
// up the wave.
void placeRow(const std::vector<engine::Ref<engine::GameObject>>& coins, size_t first, glm::vec3 origin,
              float gap) {
  for (int i = 0; i < kCoinsPerRow; ++i) {
    const size_t k = first + static_cast<size_t>(i);
    // A missing coin is skipped rather than ending the row, so the others keep their own places on
    // the wave.
    if (k >= coins.size() || !coins[k]) continue;
    engine::GameObject& coin = *coins[k];
    // For the first coin the height is 6 * sin(0.42), about 2.4, at z offset -gap; for the fifth
    // it is 6 * sin(2.1), about 5.2, at -gap - 32. With the second row's gap of 40 its coins run
    // from -40 to -72.
    coin.setPosition(origin + glm::vec3(0, kWaveHeight * std::sin(kWaveStep * static_cast<float>(i + 1)),
                                        -gap - kCoinSpacing * static_cast<float>(i)));
    showLook(coin);
    arm(coin);
  }
}

void place(const engine::Ref<engine::GameObject>& o, glm::vec3 at) {
  if (!o) return;
  o->setPosition(at);
  arm(*o);
}

}  // namespace

void gamePlayManager::createPowerups() {
  // Too few coins gives a warning and nothing more: placeRow() then lays as many as there are.
  if (goldCoins.size() < 2 * kCoinsPerRow)
    engine::Log::warning("the level has " + std::to_string(goldCoins.size()) + " gold coins; it needs " +
                         std::to_string(2 * kCoinsPerRow));
  const glm::vec3 rowA = drawPoint(49, 60, 50, 60, -10, 0);
  placeRow(goldCoins, 0, rowA, 0);
  const glm::vec3 rowB = drawPoint(13, 29, 55, 65, -20, 0);
  placeRow(goldCoins, kCoinsPerRow, rowB, kSecondRowGap);

  // The point is drawn before place() tests the reference, so a missing pick-up still uses up its
  // three random numbers and the later ones land where they would have anyway.
  place(PU_Jetpack1, drawPoint(60, 45, 45, 65, -25, 10));
  place(PU_Jetpack2, drawPoint(10, 25, 40, 70, -30, -50));
  place(PU_Life1, drawPoint(20, 40, 10, 20, -40, -90));
  place(PU_Life2, drawPoint(0, 60, 10, 30, -70, -110));

  struct MineLayout {
    engine::Ref<engine::GameObject> mine;
    int xa, xb, za, zb;
    double threadTime;
  };
  const MineLayout mines[] = {{PU_Mine1, 43, 57, -40, -90, 4.0}, {PU_Mine2, 10, 27, -45, -80, 5.0}};
  for (size_t m = 0; m < 2; ++m) {
    const MineLayout& l = mines[m];
    if (!l.mine) continue;
    // Unlike the pick-ups, a missing mine has already been skipped here and draws nothing, which
    // shifts the draws that follow for the same seed. x and z are separate statements to keep
    // their order fixed.
    const float x = draw(l.xa, l.xb);
    const float z = draw(l.za, l.zb);
    l.mine->setPosition({x, 73, z});
    dropMine(*l.mine, m, 250, 600, l.threadTime);
  }

  place(PU_Rocket1, drawPoint(30, 45, 10, 15, -55, -70));
  place(PU_Rocket2, drawPoint(25, 55, 15, 20, -25, -40));

  if (PU_Obstacle) PU_Obstacle->setActive(true);
}

void gamePlayManager::resetAllBreakables() {
  for (auto& b : manBreakables)
    if (b) b->setActive(false);
  for (auto& b : carBreakables)
    if (b) b->setActive(false);
}

void gamePlayManager::createBreakables() {
  // The upper end is left out, so one or two car breakables are laid, at z 70 and 68. Objects are
  // only switched on here; one left active from an earlier round stays unless resetAllBreakables()
  // ran first.
  const int count = Random::range(1, 3);
  for (int k = 0; k < count && static_cast<size_t>(k) < carBreakables.size(); ++k) {
    if (!carBreakables[k]) continue;
    engine::GameObject& b = *carBreakables[k];
    b.setPosition({draw(36, 39), 12, 70.0f - 2.0f * static_cast<float>(k)});
    b.setActive(true);
    showLook(b);
  }
  for (auto& b : manBreakables) {
    if (!b) continue;
    b->setActive(true);
    showLook(*b);
  }
}

void gamePlayManager::OpenNewShelf() {
  scene().find("Shelves_Open").setActive(false);
  backupShelf->setActive(true);
  // The count starts again from zero for the new shelf. The bonus goes straight into totalScore,
  // not through addScore(), so no multiplier touches it.
  fallenGuys = 0;
  totalScore += 20000;
  txtScore->text = std::to_string(totalScore);
  newShelfOpened = true;
}

}  // namespace game
