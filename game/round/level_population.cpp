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

// One point, its coordinates drawn in x, y, z order: the order of the draws
// in one call's arguments is the compiler's to choose, and the same seed must
// lay out the same level whichever compiler built the game.
glm::vec3 drawPoint(int xa, int xb, int ya, int yb, int za, int zb) {
  const float x = draw(xa, xb);
  const float y = draw(ya, yb);
  const float z = draw(za, zb);
  return {x, y, z};
}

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
    if (k >= coins.size() || !coins[k]) continue;
    engine::GameObject& coin = *coins[k];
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
  if (goldCoins.size() < 2 * kCoinsPerRow)
    engine::Log::warning("the level has " + std::to_string(goldCoins.size()) + " gold coins; it needs " +
                         std::to_string(2 * kCoinsPerRow));
  const glm::vec3 rowA = drawPoint(49, 60, 50, 60, -10, 0);
  placeRow(goldCoins, 0, rowA, 0);
  const glm::vec3 rowB = drawPoint(13, 29, 55, 65, -20, 0);
  placeRow(goldCoins, kCoinsPerRow, rowB, kSecondRowGap);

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
  auto& tweens = runtime().tweens();
  for (size_t m = 0; m < 2; ++m) {
    const MineLayout& l = mines[m];
    if (!l.mine) continue;
    engine::GameObject& mine = *l.mine;
    const float x = draw(l.xa, l.xb);
    const float z = draw(l.za, l.zb);
    mine.setPosition({x, 73, z});
    mine.setActive(true);
    engine::GameObject& spider = mine.child(0);
    engine::GameObject& web = spider.child(0);
    engine::GameObject& thread = mine.child(1);
    spider.setLocalPosition({0, 0, 0});
    thread.setLocalPosition({0, 0, 0});
    web.setLocalScale(glm::vec3(0.01f));
    // The thread grows by this round's drop from its authored length: left to
    // grow on from the last round it would hang far below the spider.
    auto& authored = *mineThreadScale_;
    if (authored.size() <= m) authored.resize(m + 1, glm::vec3(std::nanf("")));
    if (std::isnan(authored[m].x)) authored[m] = thread.localScale();
    tweens.stop(thread);
    tweens.stop(spider);
    tweens.stop(web);
    thread.setLocalScale(authored[m]);

    const float drop = static_cast<float>(Random::range(250, 600));
    engine::TweenParams grow;
    grow.time = l.threadTime;
    tweens.scaleBy(thread, {drop, 0, 0}, grow);
    engine::TweenParams descend;
    descend.time = 4.0;
    tweens.moveBy(spider, {-0.07f * drop, 0, 0}, descend);
    engine::TweenParams open;
    open.time = 1.0;
    open.delay = 2.0;
    tweens.scaleTo(web, glm::vec3(1), open);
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

void gamePlayManager::createWaspPath() {
  if (!PU_Obstacle) return;
  std::vector<glm::vec3> points;
  for (auto* p : scene().findGameObjectsWithTag("WaspPath")) points.push_back(p->position());
  engine::TweenParams patrol;
  patrol.time = 25;
  patrol.loop = engine::LoopType::Loop;
  patrol.ease = "linear";
  patrol.orientToPath = true;
  runtime().tweens().moveAlongPath(*PU_Obstacle, std::move(points), patrol);
}

void gamePlayManager::OpenNewShelf() {
  scene().find("Shelves_Open").setActive(false);
  backupShelf->setActive(true);
  fallenGuys = 0;
  totalScore += 20000;
  txtScore->text = std::to_string(totalScore);
  newShelfOpened = true;
}

}  // namespace game
