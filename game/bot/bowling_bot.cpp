#include "game/bot/bowling_bot.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"
#include "game/bowling/game_play_manager_bowling.h"
#include "game/car/car_controller.h"
#include "game/hero/man_controller.h"

namespace game {

using namespace botplay;

namespace {
// The torso's middle above the ground it rolls on.
constexpr float kTorsoAbove = 0.6f;
}  // namespace

BowlingBot::BowlingBot(const BotStyle& s) : style_(s), rng_(s.seed * 0x9E3779B97F4A7C15ull + 11) {
  hand_ = std::bernoulli_distribution(0.5)(rng_) ? 1.0f : -1.0f;
}

void BowlingBot::operator()(engine::Runtime& rt, engine::InputEvents& out) {
  if (!rt.hasScene()) return;
  if (rt.sceneLoads() != sceneLoads_ || !manager_) lookAround(rt);
  gamePlayManagerBowling* gm = manager_.get();
  if (!gm || !gm->started()) {
    hands_.release(out);
    return;
  }
  const double now = rt.clock().time();
  if (flying_ && gm->state != 3) flying_ = false;
  switch (gm->state) {
    case 0:
      if (startTap_(*gm, now, style_.reaction, hands_, out)) {
        readRack(*gm);
        std::normal_distribution<float> hand(0.0f, style_.lineUpJitter);
        lineX_ = rackX_ + hand(rng_);
        aimStart_ = -1;
        release_ = -1;
      }
      break;
    case 1: drive(*gm, out); break;
    case 2: aim(*gm, now, out); break;
    case 3: fly(*gm, now, out); break;
    case 4: summaryTap_(now, style_.summaryWait, hands_, out); break;
    default: hands_.release(out); break;
  }
}

// --- what the bot sees of the lane, once per scene ---------------------------------

void BowlingBot::lookAround(engine::Runtime& rt) {
  sceneLoads_ = rt.sceneLoads();
  auto& sc = rt.scene();
  auto* obj = sc.tryFind("GamePlayManagerBowling");
  manager_ = obj ? obj->getComponent<gamePlayManagerBowling>() : nullptr;
  hands_.forget();
  startTap_ = {};
  summaryTap_.forget();
  flying_ = false;
  if (!manager_) return;
  gamePlayManagerBowling& gm = *manager_;
  slowStart_ = readGround(rt, gm.carResetPosition.x, ground_);
  if (auto& car = gm.carCont)
    if (auto* b = car->gameObject().getComponent<engine::BoxCollider>()) carHalfLength_ = b->size.z * 0.5f;
  ground_.carHalfLength = carHalfLength_;
  readRack(gm);
  // the lane: the floor nearest the rack
  float gap = 1e9f;
  for (auto* f : sc.findGameObjectsWithTag("BowlingFloor"))
    if (auto* b = f->getComponent<engine::BoxCollider>()) {
      const Volume v = volumeOf(*f, *b);
      if (std::abs(v.c.x - rackX_) > v.half.x || std::abs(v.c.x - rackX_) >= gap) continue;
      gap = std::abs(v.c.x - rackX_);
      laneY_ = v.c.y + v.half.y;
    }
}

void BowlingBot::readRack(gamePlayManagerBowling& gm) {
  float x = 0, n = 0, front = -1e9f, top = -1e9f;
  const engine::GameObject* head = nullptr;
  const auto take = [&](const engine::GameObject& p) {
    x += p.position().x;
    n += 1;
    if (p.position().z > front) {
      front = p.position().z;
      head = &p;
    }
    if (auto* c = p.getComponent<engine::CapsuleCollider>()) {
      const float h = std::max(c->height, 2 * c->radius) * 0.5f * p.lossyScale().y;
      top = std::max(top, p.transformPoint(c->center).y + h);
    } else {
      top = std::max(top, p.position().y + 1.0f);
    }
  };
  // the pins still standing are the ones the throw is for
  for (auto& p : gm.pins)
    if (p && p->activeInHierarchy()) take(*p);
  const bool standing = n > 0;
  if (!standing)
    for (auto& p : gm.pins)
      if (p) take(*p);
  if (n == 0) return;
  rackX_ = x / n;
  headZ_ = front;
  pinTop_ = top;
  // With the head pin up, a player rolls into the pocket: between it and a
  // pin of the row behind, on the side of the hand, which carries the rack
  // over far more often than a hit on the nose.
  if (standing && n >= 3 && head) {
    float beside = 1e9f;
    for (auto& p : gm.pins)
      if (p && p->activeInHierarchy() && p->position().z < front - 0.5f)
        beside = std::min(beside, std::abs(p->position().x - head->position().x));
    if (beside < 1e8f) rackX_ = head->position().x + hand_ * beside * 0.5f;
  }
}

Forces BowlingBot::forcesOn(const HeroModel& h) const {
  Forces f;
  f.gravity = h.gravity ? ground_.gravity : 0;
  f.drag = h.drag;
  f.floor = laneY_ + kTorsoAbove;
  return f;
}

// --- the drive and the aim ---------------------------------------------------------

void BowlingBot::drive(gamePlayManagerBowling& gm, engine::InputEvents& out) {
  hands_.press(out);
  carController& cc = *gm.carCont;
  const glm::vec3 p = cc.gameObject().position();
  const auto* rb = cc.myRigbody.get();
  const float speed = rb ? std::max(-rb->velocity().z, 0.0f) : 0.0f;
  const float toArea = p.z - carHalfLength_ - slowStart_;
  // The last moments before the slow area set the lean the throw keeps:
  // straight, so the throw runs down the lane from where the car is.
  const bool lock = toArea < speed * 0.1f + 0.6f;
  const float stick = lock || !style_.lineUp ? 0.0f : steerStick(cc, lineX_);
  hands_.setStick(out, {std::clamp(stick, -1.0f, 1.0f), 0});
}

float BowlingBot::chooseAngle(gamePlayManagerBowling& gm) {
  carController& cc = *gm.carCont;
  const HeroModel h = heroModel(gm);
  const CarModel c = carModel(cc);
  const Forces f = forcesOn(h);
  const auto* rb = cc.myRigbody.get();
  const glm::vec3 carPos = cc.gameObject().position();
  const float speed = rb ? rb->speed() : 0;
  const float lean = cc.carRotation * tuning::kThrowLeanFactor;
  float best = -1, bestCost = 1e9f;
  for (float target = std::max(gm.throwAngle + 0.5f, 3.0f); target <= tuning::kMaxThrowAngle + 0.49f;
       target += 0.25f) {
    const Launch l = launchFor(c, h, ground_, carPos, speed, gm.throwAngle, target, lean);
    flyPath(l.pos, l.vel, l.t, f, path_, 0.04f, l.t + 12.0f);
    // where it comes down, against the spot in the rack; one that clears the
    // head pin by far sails over the rest too
    float cost = std::abs(path_.back().z - (headZ_ - kLandInto));
    Sample at;
    if (crossing(path_, headZ_, at) && at.y > pinTop_ + kOverTop) cost += 3.0f * (at.y - pinTop_ - kOverTop);
    if (cost < bestCost) {
      bestCost = cost;
      best = l.angle;
    }
    if (l.angle >= tuning::kMaxThrowAngle || l.hold <= 0) break;
  }
  return best;
}

void BowlingBot::aim(gamePlayManagerBowling& gm, double now, engine::InputEvents& out) {
  hands_.setStick(out, {0, 0});
  hands_.press(out);
  if (aimStart_ < 0) {
    aimStart_ = now;
    release_ = -1;
  }
  if (style_.holdTime) {
    if (now - aimStart_ >= *style_.holdTime) hands_.release(out);
    return;
  }
  const CarModel c = carModel(*gm.carCont);
  if (release_ < 0) {
    const float angle = chooseAngle(gm);
    std::normal_distribution<double> finger(0.0, style_.holdJitter);
    release_ = angle < 0 ? static_cast<float>(style_.firstHold) * c.rise
                         : angle + static_cast<float>(finger(rng_)) * c.rise;
  }
  if (gm.throwAngle + 0.5f * c.rise * static_cast<float>(gm.runtime().clock().deltaTime()) >= release_)
    hands_.release(out);
}

// --- in the air and down the lane ----------------------------------------------------

void BowlingBot::fly(gamePlayManagerBowling& gm, double now, engine::InputEvents& out) {
  hands_.lift(out);
  aimStart_ = -1;
  manController* mc = gm.manCont.get();
  if (!mc || !mc->torso) return;
  auto* body = mc->torso->getComponent<engine::Rigidbody>();
  if (!body) return;
  if (!flying_) {
    flying_ = true;
    decided_ = -1;
  }
  if (!style_.steer) {
    hands_.setStick(out, {0, 0});
    return;
  }
  // a player looks again about ten times a second
  if (now - decided_ < 0.05) return;
  decided_ = now;
  const glm::vec3 p = mc->torso->position();
  const glm::vec3 v = body->velocity();
  const HeroModel h = heroModel(gm);
  const float a = h.steer / h.mass;
  glm::vec2 cmd(0);
  if (p.z > headZ_ && v.z < -0.5f) {
    // on the way: where the hero will be at the rack, moved to its middle
    const float t = std::clamp((p.z - headZ_) / -v.z, 0.2f, 5.0f);
    cmd.x = 2.0f * (rackX_ - (p.x + v.x * t)) / (t * t);
    // sailing over the pins: dive
    flyPath(p, v, 0, forcesOn(h), path_, 0.04f, 6.0f);
    Sample at;
    if (crossing(path_, headZ_, at) && at.y > pinTop_ - 0.3f) cmd.y = -a;
  } else {
    // among the pins: on through the middle of the rack
    cmd.x = 2.0f * (rackX_ - p.x) - 1.5f * v.x;
  }
  // Stick right pushes the hero towards -x; the stick's down pull dives.
  hands_.setStick(out, {std::clamp(-cmd.x / a * 1.3f, -1.0f, 1.0f), std::clamp(cmd.y / a * 1.3f, -1.0f, 0.0f)});
}

}  // namespace game
