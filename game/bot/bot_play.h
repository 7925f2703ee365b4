#pragma once
// What the autoplay bot does the same in both modes: the finger and the
// stick it moves, the car and the hero as a player knows them (from the
// game's own tuning), the throw predicted from a hold in the slow area, the
// wait for the game to take a tap, steering the car to a spot on the track
// and tapping the summary away. The wall bot and the bowling bot each plan
// their throws on top of it.
#include <algorithm>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "game/core/tuning.h"

namespace engine {
class BoxCollider;
class Runtime;
class Scene;
}  // namespace engine

namespace game {

class carController;
class roundController;

namespace botplay {

inline constexpr float kStep = 0.02f;  // the game's physics step
// the launch push lasts its time from the throw's own step on
inline constexpr int kPushSteps = static_cast<int>(tuning::kLaunchSeconds / kStep + 0.5) + 1;

// A trigger volume, in world units.
struct Volume {
  glm::vec3 c{0}, half{0};
};
// A web opens from a speck: `fullSize` plans with the size it grows to.
Volume volumeOf(const engine::GameObject& o, const engine::BoxCollider& b, bool fullSize = false);

// The finger on the screen and the stick under it, as input events.
class Hands {
 public:
  void press(engine::InputEvents& out) {
    if (!finger_) out.stickTouch = true;
    finger_ = true;
  }
  void release(engine::InputEvents& out) {
    if (finger_) out.stickTouch = false;
    finger_ = false;
    setStick(out, {0, 0});
  }
  // Lifts the finger but leaves the stick where it is.
  void lift(engine::InputEvents& out) {
    if (finger_) out.stickTouch = false;
    finger_ = false;
  }
  void setStick(engine::InputEvents& out, glm::vec2 s) {
    s = glm::clamp(s, glm::vec2(-1), glm::vec2(1));
    if (s != stick_) out.stick = s;
    stick_ = s;
  }
  bool down() const { return finger_; }
  // A new scene: nothing is held.
  void forget() { finger_ = false; }

 private:
  bool finger_ = false;
  glm::vec2 stick_{0};
};

// Stick right pushes the car and the hero towards the object's -right.
inline float sideSign(const engine::GameObject& o) { return o.right().x >= 0 ? 1.0f : -1.0f; }
// The throw's sideways lean from a stick held as the car enters the slow
// area, and back.
inline float stickFor(float lean) { return lean * tuning::kLeanDivisor / tuning::kThrowLeanFactor; }
inline float leanFor(float stick) { return stick * tuning::kThrowLeanFactor / tuning::kLeanDivisor; }

// The car's drive, steering and dial, from its perks and body.
struct CarModel {
  float drive = tuning::kDrive, drag = 0, mass = 1, divisor = 3, rise = 20, throwFactor = 1;
  float sideAccel() const { return 1.0f / (divisor * mass * kStep); }  // per unit of stick
};
CarModel carModel(const carController& cc);
// Seconds the car takes to cover `dist` from `speed`, holding the stick.
float timeTo(const CarModel& c, float dist, float speed);
// The stick that steers the car towards x = goal, easing off on the way.
float steerStick(const carController& cc, float goal);

// The hero that will be thrown: its body's mass and drag, where its torso
// sits, and its perks as the flight feels them.
struct HeroModel {
  float mass = 10, drag = 0, torsoUp = 0.6f;
  float torsoShare = 0.35f;  // of the whole body: the boosts push the torso only
  float steer = 20;          // the stick's full force
  bool smoothFly = false;    // Medusa's launch
  bool magnet = false, goldX2 = false, ignoresWebs = false;
  float magnetReach = 0;
  // the oil wrestler's jetpack burns from the start; his first body flies
  // without gravity
  bool jetpack = false, gravity = true;
};
HeroModel heroModel(const roundController& rc);

// The torso when the launch push ends.
struct Launch {
  glm::vec3 pos{0}, vel{0};
  float t = 0;       // seconds after the throw
  float angle = 0;
  float zStart = 0;  // the torso's depth at the throw
  float hold = 0;    // seconds in the slow area from now
};
// Where the slow area lets the car go, and what pulls on the hero.
struct Ground {
  float slowEnd = -19, carHalfLength = 1.1f, gravity = 20;
};
// The car in the slow area from its present state until the finger lifts at
// `target` degrees (or the area ends, or 65 degrees), then the push, with
// `calibration` the share of the push a throw has been seen to give.
Launch launchFor(const CarModel& c, const HeroModel& h, const Ground& g, glm::vec3 carPos, float speed, float angle,
                 float target, float lean, glm::vec3 calibration = glm::vec3(1));

// One point of a predicted flight: the side (x) is carried apart.
struct Sample {
  float t, y, z;
  float vy = 0, vz = 0;
};

struct Forces {
  float gravity = 20;     // downwards, when the body feels it
  glm::vec2 extra{0};     // (y, z) accelerations, the jetpack's
  float drag = 0;
  float ceiling = 1e9f;
  float wallZ = -1e9f;
  float floor = 0.5f;     // where the torso meets the ground it flies over
};

// The flight in the (y, z) plane under gravity, drag and the jetpack's pull,
// as the physics integrates it, bumping along the slippery ceiling, until it
// reaches the wall or the floor or runs out of time.
void flyPath(glm::vec3 p, glm::vec3 v, float t, const Forces& f, std::vector<Sample>& out, float dt = 0.04f,
             float until = 9.0f, const Forces* boost = nullptr, float boostUntil = 0);

// Where the path crosses depth z, or false if it ends first. A path only
// ever goes on towards -z (flyPath stops it when it no longer does).
bool crossing(const std::vector<Sample>& path, float z, Sample& at);

// Reads the scene's gravity, and the slow area nearest the car's lane (each
// mode's track has its own); returns the area's start (its +z face).
float readGround(engine::Runtime& rt, float laneX, Ground& g);

// The wait for the start: the game takes a tap when nothing else holds it;
// a player taps `reaction` seconds later.
class StartTap {
 public:
  // True on the frame the bot taps.
  bool operator()(const roundController& rc, double now, double reaction, Hands& hands, engine::InputEvents& out);

 private:
  double since_ = -1;
};

// The summary: the finger comes off, the panel is read for `wait` seconds
// (<0: until it goes by itself), then a tap.
class SummaryTap {
 public:
  void operator()(double now, double wait, Hands& hands, engine::InputEvents& out);
  void forget() { since_ = -1; }

 private:
  double since_ = -1;
};

}  // namespace botplay
}  // namespace game
