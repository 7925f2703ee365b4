#include "game/bot/autoplay_bot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "game/car/car_controller.h"
#include "game/hero/man_controller.h"
#include "game/round/game_play_manager.h"

namespace game {

namespace {

class Bot {
 public:
  explicit Bot(const BotStyle& s) : style_(s), rng_(s.seed * 0x9E3779B97F4A7C15ull + 7), hold_(s.firstHold) {}

  void operator()(engine::Runtime& rt, engine::InputEvents& out) {
    if (!rt.hasScene()) return;
    if (rt.sceneLoads() != sceneLoads_ || !manager_) {
      // A new game scene: look its round controller and baskets up once.
      sceneLoads_ = rt.sceneLoads();
      auto* gmObj = rt.scene().tryFindWithTag("GameManager");
      manager_ = gmObj ? gmObj->getComponent<gamePlayManager>() : nullptr;
      baskets_.clear();
      if (manager_)
        for (auto* o : rt.scene().findGameObjectsWithTag("Score")) baskets_.emplace_back(o);
      finger_ = false;
      since_ = -1;
      flying_ = false;
      wallFront_ = -1e9f;
      for (auto& b : baskets_) wallFront_ = std::max(wallFront_, b->position().z);
      wallFront_ -= 2.0f;
    }
    gamePlayManager* gm = manager_.get();
    if (!gm || !gm->started()) {
      release(out);
      return;
    }
    const double now = rt.clock().time();
    if (flying_ && gm->state != 3) learn(*gm);
    switch (gm->state) {
      case 0: waitForStart(*gm, now, out); break;
      case 1: drive(*gm, out); break;
      case 2: aim(*gm, now, out); break;
      case 3: fly(rt, *gm, out); break;
      case 4: summary(now, out); break;
      default: release(out); break;
    }
  }

 private:
  void press(engine::InputEvents& out) {
    if (!finger_) out.stickTouch = true;
    finger_ = true;
  }
  void release(engine::InputEvents& out) {
    if (finger_) out.stickTouch = false;
    finger_ = false;
    if (stick_ != glm::vec2(0)) out.stick = glm::vec2(0);
    stick_ = glm::vec2(0);
  }
  void setStick(engine::InputEvents& out, glm::vec2 s) {
    s = glm::clamp(s, glm::vec2(-1), glm::vec2(1));
    if (s != stick_) out.stick = s;
    stick_ = s;
  }

  void waitForStart(gamePlayManager& gm, double now, engine::InputEvents& out) {
    const bool ready = !gm.gameOver && gm.canPlay && gm.txtStartText && gm.txtStartText->activeInHierarchy();
    if (!ready || finger_) {
      release(out);
      since_ = -1;
      return;
    }
    if (since_ < 0) since_ = now;
    if (now - since_ < style_.reaction) return;
    since_ = -1;
    std::uniform_real_distribution<double> jitter(-style_.holdJitter, style_.holdJitter);
    thisHold_ = style_.holdTime ? *style_.holdTime : std::clamp(hold_ + jitter(rng_), 0.3, 4.4);
    aimStart_ = -1;
    press(out);
  }

  void drive(gamePlayManager& gm, engine::InputEvents& out) {
    press(out);
    // Keep to the middle of the lane; the track's rails do the rest.
    auto& car = gm.carCont->gameObject();
    const float off = car.position().x - gm.carResetPosition.x;
    setStick(out, {std::clamp(off * 0.3f, -0.6f, 0.6f) * sideSign(car), 0});
  }

  // Stick right pushes the car and the hero towards the object's -right.
  static float sideSign(const engine::GameObject& o) { return o.right().x >= 0 ? 1.0f : -1.0f; }

  void aim(gamePlayManager& gm, double now, engine::InputEvents& out) {
    if (aimStart_ < 0) aimStart_ = now;
    setStick(out, {0, 0});
    if (now - aimStart_ >= thisHold_) release(out);
    else press(out);
  }

  void fly(engine::Runtime& rt, gamePlayManager& gm, engine::InputEvents& out) {
    if (finger_) out.stickTouch = false;
    finger_ = false;
    aimStart_ = -1;
    if (!flying_) {
      flying_ = true;
      reached_ = false;
    }
    if (hero() && gm.manCont->torso && gm.manCont->torso->position().z <= wallFront_) reached_ = true;
    if (!style_.steer) {
      setStick(out, {0, 0});
      return;
    }
    auto* hero = gm.manCont.get();
    if (!hero || !hero->torso) return;
    auto& torso = *hero->torso;
    auto* body = torso.getComponent<engine::Rigidbody>();
    const glm::vec3 p = torso.position();
    const glm::vec3 v = body ? body->velocity() : glm::vec3(0);
    const engine::GameObject* goal = nearestBasket(rt.scene(), p);
    if (!goal) {
      setStick(out, {0, 0});
      return;
    }
    const glm::vec3 g = goal->position();
    // Where the hero will be when it reaches the basket's depth, on its
    // present course; steer so that it gets there.
    float t = 0.5f;
    if (v.z < -1e-3f) t = std::clamp((g.z - p.z) / v.z, 0.05f, 3.0f);
    float gravity = 9.81f;
    if (auto* w = rt.system<engine::PhysicsWorld>()) gravity = -w->gravity().y;
    const float arriveX = p.x + v.x * t;
    const float arriveY = p.y + v.y * t - 0.5f * gravity * t * t;
    // The hero's side push is along world x: stick right sends it to -x.
    const float sx = std::clamp((arriveX - g.x) * 0.25f, -1.0f, 1.0f);
    const float sy = arriveY > g.y + 1.5f ? -std::clamp((arriveY - g.y) * 0.2f, 0.0f, 1.0f) : 0.0f;
    setStick(out, {sx, sy});
  }

  // The nearest basket still standing ahead of the hero; a fresh shelf's
  // baskets join the list when it opens.
  const engine::GameObject* nearestBasket(engine::Scene& sc, const glm::vec3& p) {
    if (baskets_.empty() || !std::any_of(baskets_.begin(), baskets_.end(),
                                         [](auto& b) { return b && b->activeInHierarchy(); })) {
      baskets_.clear();
      for (auto* o : sc.findGameObjectsWithTag("Score")) baskets_.emplace_back(o);
    }
    const engine::GameObject* best = nullptr;
    float bestD = std::numeric_limits<float>::max();
    for (auto& ref : baskets_) {
      const engine::GameObject* o = ref.get();
      if (!o || !o->activeInHierarchy()) continue;
      auto* box = o->getComponent<engine::BoxCollider>();
      if (box && !box->enabled()) continue;
      const glm::vec3 q = o->position();
      if (q.z > p.z + 1) continue;  // already behind
      const float d = std::abs(q.x - p.x) + std::abs(q.y - p.y) * 0.5f;
      if (d < bestD) {
        bestD = d;
        best = o;
      }
    }
    return best;
  }

  // What a player takes from a throw: short of the shelves, hold longer;
  // there but nothing hit, try a little either way.
  void learn(const gamePlayManager& gm) {
    flying_ = false;
    if (style_.holdTime) return;
    if (!reached_) {
      hold_ = std::min(hold_ + 0.3, 4.3);
    } else if (gm.scoreCount == 0) {
      std::uniform_real_distribution<double> nudge(-0.25, 0.25);
      hold_ = std::clamp(hold_ + nudge(rng_), 0.5, 4.3);
    }
  }
  bool hero() const { return manager_ && manager_->manCont; }

  void summary(double now, engine::InputEvents& out) {
    if (finger_) {
      release(out);
      return;
    }
    setStick(out, {0, 0});
    if (style_.summaryWait < 0) return;
    if (since_ < 0) since_ = now;
    if (now - since_ >= style_.summaryWait) {
      since_ = -1;
      press(out);
    }
  }

  BotStyle style_;
  std::mt19937_64 rng_;
  bool finger_ = false;
  glm::vec2 stick_{0};
  double since_ = -1;
  double aimStart_ = -1;
  double hold_ = 0, thisHold_ = 0;
  bool flying_ = false, reached_ = false;
  float wallFront_ = -1e9f;
  int sceneLoads_ = -1;
  engine::Ref<gamePlayManager> manager_;
  std::vector<engine::Ref<engine::GameObject>> baskets_;
};

}  // namespace

std::shared_ptr<engine::InputSource> makeAutoplayBot(const BotStyle& style) {
  auto bot = std::make_shared<Bot>(style);
  return engine::makeBotSource([bot](engine::Runtime& rt, engine::InputEvents& out) { (*bot)(rt, out); });
}

}  // namespace game
