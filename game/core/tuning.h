#pragma once
// The game's numbers: what the drive, the aim, the launch and the flight do
// with the scene's masses and distances. The car, the round controller, the
// hero, the bots and the scene generator all take them from here (the
// generator through `toylaunch --print-tuning`), so a change is made once
// and every planner keeps flying the same throws as the game.
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

namespace game::tuning {

// --- where things start ----------------------------------------------------------
// The car's place at the head of the track; the scene sets the round
// controller's carResetPosition to it and the car object stands there.
inline constexpr float kCarStart[3] = {36.0f, 13.67f, 91.5f};
// The rails ("Colliders") are put here as each round begins, whatever the
// scene left them at, so a moved rail cannot open the lane.
inline constexpr float kCollidersAt[3] = {34.0f, 16.0f, 82.0f};
// The hero leaves from above and just ahead of the car, clear of its body.
inline constexpr float kHeroFromCar[3] = {0.0f, 3.5f, -2.0f};

inline glm::vec3 vec(const float (&v)[3]) { return {v[0], v[1], v[2]}; }

// --- the drive ---------------------------------------------------------------------
// Accelerations along the track while the finger is down (the fast car's
// perk is a fifth more).
inline constexpr float kDrive = 15.0f;
inline constexpr float kFastDrive = 18.0f;
constexpr float drive(bool fasterCar) { return fasterCar ? kFastDrive : kDrive; }
// Entering the slow area cuts the car to a thousandth of its speed; inside
// it the car drives at 0.9 of its acceleration, so the hold's length, not
// the run-up, decides the throw's speed.
inline constexpr float kSlowAreaFactor = 0.001f;
inline constexpr float kSlowAreaDrive = 0.9f;
// The sideways impulse per unit of stick is 1/divisor: the G-Class and the
// Cobra steer harder, so they can line a throw up after smashing a tower.
constexpr float steerDivisor(bool easySteer, bool stableCar) {
  return easySteer ? 2.0f : stableCar ? 1.8f : 3.0f;
}
// The model leans by stick / 19; the throw goes sideways by -5 x that lean,
// so where and how the car enters the slow area aims the throw.
inline constexpr float kLeanDivisor = 19.0f;
inline constexpr float kThrowLeanFactor = -5.0f;

// --- the aim -----------------------------------------------------------------------
// Degrees per second while the finger is held; the golf cart's perk is a
// slower dial, for a finer aim.
constexpr float angleRise(bool slowAngleRise) { return slowAngleRise ? 15.5f : 20.0f; }
// The throw comes by itself at this angle.
inline constexpr float kMaxThrowAngle = 65.0f;

// --- the launch --------------------------------------------------------------------
// For 0.3 s after the throw the torso is pushed along (lean, angle/divisor,
// -1) with a force of carSpeed x 4000 + base: the hold's speed decides how
// far, the angle how steep. Medusa's perk flies steeper and softer.
inline constexpr float kLaunchPerSpeed = 4000.0f;
inline constexpr double kLaunchSeconds = 0.3;
constexpr float launchDivisor(bool smoothFly) { return smoothFly ? 25.0f : 30.0f; }
constexpr float launchBase(bool smoothFly) { return smoothFly ? 1900.0f : 2100.0f; }
// The double-throw car hands the hero twice its speed.
constexpr float throwSpeedFactor(bool fasterThrow) { return fasterThrow ? 2.0f : 1.0f; }

struct Launch {
  glm::vec3 direction;  // per unit of force
  float force;          // newtons along it, each physics step of the push
};
// The launch push of a hero thrown at `angle` degrees with `lean` sideways
// from a car at `carSpeed` (already multiplied by throwSpeedFactor).
inline Launch launch(float lean, float angle, float carSpeed, bool smoothFly) {
  return {glm::vec3(lean, angle / launchDivisor(smoothFly), -1), carSpeed * kLaunchPerSpeed + launchBase(smoothFly)};
}

// --- the flight --------------------------------------------------------------------
// The stick's force on the torso in the air, and with the jetpack on; the
// aerodynamic perk doubles it.
inline constexpr float kHeroSteer = 20.0f;
inline constexpr float kJetpackSteer = 90.0f;
constexpr float heroSteerFactor(bool aerodynamic) { return aerodynamic ? 2.0f : 1.0f; }
// The jetpack switches gravity off and pulls down and forwards, per second
// of the step (the pull is scaled by the step: a gentle drift, not a climb).
inline constexpr float kJetpackDown = -160.0f;
inline constexpr float kJetpackForward = -110.0f;
// The rockets: the first lifts steeply for 1 s, the second pushes on flat
// for 0.7 s; accelerations of the torso along a direction.
inline constexpr float kRocket1Dir[3] = {0.0f, 1.5f, -0.6f};
inline constexpr float kRocket1Accel = 350.0f;
inline constexpr double kRocket1Seconds = 1.0;
inline constexpr float kRocket2Dir[3] = {0.0f, 0.1f, -0.3f};
inline constexpr float kRocket2Accel = 200.0f;
inline constexpr double kRocket2Seconds = 0.7;
inline glm::vec3 rocket1Boost() { return vec(kRocket1Dir) * kRocket1Accel; }
inline glm::vec3 rocket2Boost() { return vec(kRocket2Dir) * kRocket2Accel; }

// --- the tutorial ------------------------------------------------------------------
// The car goes back here whenever the tutorial parks it; the creep through
// the slow area ends (and starts over) at the creep-out line.
inline constexpr float kTutorialCarReset[3] = {36.0f, 13.85f, 92.0f};
inline constexpr float kTutorialCreepOutZ = 45.0f;
// Rates of a 60 Hz display, whatever the refresh: the creep is per second of
// game time and the dial steps by a fixed amount per repetition, so a fast
// display still reaches the throw window long before the creep-out line.
inline constexpr float kTutorialCreepSpeed = 1.2f;
inline constexpr float kTutorialAngleStep = 10.0f / 60.0f;
inline constexpr double kTutorialAngleDelay = 1.0;
inline constexpr double kTutorialAnglePeriod = 0.05;
// The throw opens at a step that lands in this window; the dial wraps at the top.
inline constexpr float kTutorialWindowLow = 30.0f;
inline constexpr float kTutorialWindowHigh = 31.0f;
inline constexpr float kTutorialMaxAngle = 65.0f;
// The practice hero leaves just behind the car and is pushed for 1.7 s along
// (0, angle/30, -1) with 2700 per second of the step; the stick steers as in
// the game.
inline constexpr float kTutorialHeroFromCar[3] = {0.0f, 0.0f, 0.5f};
inline constexpr float kTutorialLaunchForce = 2700.0f;
inline constexpr float kTutorialLaunchDivisor = 30.0f;
inline constexpr double kTutorialLaunchSeconds = 1.7;
// A flight ends when the torso drops below this height, or at the latest
// after the game's own flight limit.
inline constexpr float kTutorialLandedY = 3.0f;
inline constexpr double kTutorialFlightLimit = 15.0;

// Every value above, for tools that plan with the game's numbers.
nlohmann::ordered_json toJson();

}  // namespace game::tuning
