/*
 * Turns the live car and hero into a predicted throw, and plays the start, the steering and the
 * summary as finger and stick events. carModel and heroModel copy perks and body values into plain
 * structs, and readGround supplies gravity and the slow area. launchFor steps the car and the push
 * from these, flyPath carries its result on through the air, and crossing then looks up a depth in
 * the filled path. The two taps are called once a frame and share the caller's Hands, so each
 * lifts a held finger before it can press again.
 */
#include "game/bot/bot_play.h"

#include <cmath>

#include "engine/physics/physics.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"
#include "game/car/car_controller.h"
#include "game/core/pref_keys.h"
#include "game/hero/man_controller.h"
#include "game/round/round_controller.h"

namespace game::botplay {

// For `fullSize` the parent's scale replaces the object's own, as if its local scale were already
// one; without a parent the current scale stands.
Volume volumeOf(const engine::GameObject& o, const engine::BoxCollider& b, bool fullSize) {
  glm::vec3 s = o.lossyScale();
  if (fullSize && o.parent()) s = o.parent()->lossyScale();
  return {o.transformPoint(b.center), glm::abs(b.size * s) * 0.5f};
}

CarModel carModel(const carController& cc) {
  CarModel c;
  const auto& p = cc.perks;
  c.drive = tuning::drive(p.fasterCar);
  if (auto* rb = cc.myRigbody.get()) {
    c.drag = rb->drag;
    c.mass = rb->mass;
  }
  c.divisor = tuning::steerDivisor(p.easySteer, p.stableCar);
  c.rise = tuning::angleRise(p.slowAngleRise);
  c.throwFactor = tuning::throwSpeedFactor(p.fasterThrow);
  return c;
}

// Adds the drive, then damps, then moves, step by step. The 20 second cap ends the loop for a car
// that never gets there; a distance of zero or less gives 0.
float timeTo(const CarModel& c, float dist, float speed) {
  float t = 0;
  const float damp = 1.0f / (1.0f + c.drag * kStep);
  while (dist > 0 && t < 20) {
    speed = (speed + c.drive * kStep) * damp;
    dist -= speed * kStep;
    t += kStep;
  }
  return t;
}

float steerStick(const carController& cc, float goal) {
  const auto& obj = cc.gameObject();
  const auto* rb = cc.myRigbody.get();
  const glm::vec3 v = rb ? rb->velocity() : glm::vec3(0);
  // A damped spring: one unit short of the goal and closing at 1.5, the two terms cancel, and any
  // faster brakes. The result isn't clamped here; Hands::setStick does that.
  const float want = 3.0f * (goal - obj.position().x) - 2.0f * v.x;
  return -want / carModel(cc).sideAccel() * sideSign(obj);
}

HeroModel heroModel(const roundController& rc) {
  HeroModel h;
  manController& mc = *rc.manCont;
  const engine::GameObject* body = mc.activeMan.get();
  // Before a body is active, the saved character choice stands in, with an index out of range
  // falling back to the first.
  if (!body) {
    int i = GamePrefs(rc.runtime().prefs()).getInt(PrefKeys::char_);
    if (i < 0 || static_cast<size_t>(i) >= mc.chars.size()) i = 0;
    if (static_cast<size_t>(i) < mc.chars.size()) body = mc.chars[static_cast<size_t>(i)].get();
  }
  if (body) {
    float m = 0;
    for (size_t i = 0; i < manController::kBodyParts && i < body->childCount(); ++i)
      if (auto* rb = body->child(i).getComponent<engine::Rigidbody>()) m += rb->mass;
    if (m > 0) h.mass = m;
    if (body->childCount() > manController::kTorsoChild) {
      auto& torso = body->child(manController::kTorsoChild);
      h.torsoUp = torso.localPosition().y;
      if (auto* rb = torso.getComponent<engine::Rigidbody>()) {
        h.drag = rb->drag;
        // Needs the summed mass from above, so the sum has to come first.
        h.torsoShare = rb->mass / h.mass;
        h.gravity = rb->useGravity;
      }
    }
  }
  const auto& p = mc.perks;
  h.steer = mc.modifier * tuning::heroSteerFactor(p.aerodynamic);
  h.jetpack = mc.modifier == manController::kJetpackSteer;
  h.smoothFly = p.smoothFly;
  h.goldX2 = p.goldX2;
  h.magnet = p.goldMagnet;
  h.ignoresWebs = p.ignoreMine;
  if (h.magnet && mc.magnet)
    if (auto* s = mc.magnet->getComponent<engine::SphereCollider>()) h.magnetReach = s->radius * mc.magnet->lossyScale().x;
  return h;
}

Launch launchFor(const CarModel& c, const HeroModel& h, const Ground& g, glm::vec3 carPos, float speed, float angle,
                 float target, float lean, glm::vec3 calibration) {
  Launch l;
  const float damp = 1.0f / (1.0f + c.drag * kStep);
  const float goal = std::min(target, tuning::kMaxThrowAngle);
  // The angle rises in whole steps, so it can pass the goal by part of one: at a rise of 20 a step
  // adds 0.4 degrees. The loop also ends once the car's front reaches the area's end, leaving a
  // smaller angle than asked for.
  while (angle < goal && carPos.z - g.carHalfLength > g.slowEnd) {
    speed = (speed + tuning::kSlowAreaDrive * c.drive * kStep) * damp;
    carPos.z -= speed * kStep;
    angle += c.rise * kStep;
    l.hold += kStep;
  }
  l.angle = angle;
  const float carSpeed = speed * c.throwFactor;
  glm::vec3 from = tuning::vec(tuning::kHeroFromCar);
  from.y += h.torsoUp;
  glm::vec3 p = carPos + from;
  l.zStart = p.z;
  glm::vec3 v(0);
  const tuning::Launch push = tuning::launch(lean, angle, carSpeed, h.smoothFly);
  // The velocity gained in one push step, before gravity and drag; it stays the same for all
  // kPushSteps.
  const glm::vec3 dv = push.direction * (kStep * kStep * push.force / h.mass) * calibration;
  const float hdamp = 1.0f / (1.0f + h.drag * kStep);
  for (int i = 0; i < kPushSteps; ++i) {
    v += dv;
    if (h.gravity) v.y -= g.gravity * kStep;
    v *= hdamp;
    p += v * kStep;
  }
  l.pos = p;
  l.vel = v;
  l.t = kPushSteps * kStep;
  return l;
}

void flyPath(glm::vec3 p, glm::vec3 v, float t, const Forces& f, std::vector<Sample>& out, float dt, float until,
             const Forces* boost, float boostUntil) {
  out.clear();
  out.push_back({t, p.y, p.z, v.y, v.z});
  const float damp = 1.0f / (1.0f + f.drag * dt);
  while (t < until) {
    // The boost replaces only gravity and the extra pull; drag, ceiling, wall and floor still come
    // from `f`.
    const Forces& now = boost && t < boostUntil ? *boost : f;
    v.y += (now.extra.x - now.gravity) * dt;
    v.z += now.extra.y * dt;
    v *= damp;
    p += v * dt;
    t += dt;
    // The torso is held 0.6 below the ceiling and loses only its upward speed, so it slides on
    // towards the wall.
    if (p.y > f.ceiling - 0.6f) {
      p.y = f.ceiling - 0.6f;
      v.y = std::min(v.y, 0.0f);
    }
    out.push_back({t, p.y, p.z, v.y, v.z});
    // Tested after the sample is stored, so the last one may lie past the wall or floor. Stopping
    // once the forward speed drops below 0.5 keeps z falling, which the search in crossing relies
    // on.
    if (p.z <= f.wallZ || p.y <= f.floor || v.z > -0.5f) break;
  }
}

bool crossing(const std::vector<Sample>& path, float z, Sample& at) {
  if (path.size() < 2 || path.back().z > z) return false;
  // Starting at the second sample guarantees one before it to interpolate from; the check above
  // guarantees one at or beyond z.
  const auto it = std::partition_point(path.begin() + 1, path.end(), [z](const Sample& s) { return s.z > z; });
  const Sample& b = *it;
  const Sample& a = *(it - 1);
  const float u = a.z == b.z ? 0 : std::clamp((a.z - z) / (a.z - b.z), 0.0f, 1.0f);
  at = {a.t + (b.t - a.t) * u, a.y + (b.y - a.y) * u, z, a.vy + (b.vy - a.vy) * u, a.vz + (b.vz - a.vz) * u};
  return true;
}

float readGround(engine::Runtime& rt, float laneX, Ground& g) {
  g.gravity = 20;
  if (auto* w = rt.system<engine::PhysicsWorld>()) g.gravity = -w->gravity().y;
  float start = 45, gap = 1e9f;
  for (auto* area : rt.scene().findGameObjectsWithTag("SlowArea"))
    if (auto* b = area->getComponent<engine::BoxCollider>()) {
      const Volume v = volumeOf(*area, *b);
      // With no slow area found, slowEnd keeps the caller's value and the start stays 45.
      if (std::abs(v.c.x - laneX) >= gap) continue;
      gap = std::abs(v.c.x - laneX);
      start = v.c.z + v.half.z;
      g.slowEnd = v.c.z - v.half.z;
    }
  return start;
}

bool StartTap::operator()(const roundController& rc, double now, double reaction, Hands& hands,
                          engine::InputEvents& out) {
  const bool ready = !rc.gameOver && rc.canPlay && rc.txtStartText && rc.txtStartText->activeInHierarchy();
  // Any lapse in readiness restarts the reaction time. With a reaction of 0.4, ready at 10.0 means
  // a tap on the first frame from 10.4 on.
  if (!ready || hands.down()) {
    hands.release(out);
    since_ = -1;
    return false;
  }
  if (since_ < 0) since_ = now;
  if (now - since_ < reaction) return false;
  since_ = -1;
  hands.press(out);
  return true;
}

void SummaryTap::operator()(double now, double wait, Hands& hands, engine::InputEvents& out) {
  // The frame after a tap lifts the finger; if the summary is still up, the wait then starts
  // afresh.
  if (hands.down()) {
    hands.release(out);
    return;
  }
  hands.setStick(out, {0, 0});
  if (wait < 0) return;
  if (since_ < 0) since_ = now;
  if (now - since_ >= wait) {
    since_ = -1;
    hands.press(out);
  }
}

}  // namespace game::botplay
