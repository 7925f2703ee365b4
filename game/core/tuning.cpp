/*
 * Turns the tuning constants into one JSON tree for tools that plan with the game's numbers.
 * toJson builds it group by group, passing floats through dec and three-part vectors through arr
 * so that they come out as short decimals. Values that depend on a perk come from calling the
 * header's own functions, so a changed formula shows up here without an edit.
 */
#include "game/core/tuning.h"

#include <cstdio>
#include <cstdlib>

namespace game::tuning {

namespace {
// The shortest decimal that reads back as the same float: 13.67f goes out as
// 13.67, not as the double 13.670000076293945, so a tool that writes it
// into a scene writes what a person would have typed.
double dec(float v) {
  char buf[32];
  // Nine significant digits tell any two floats apart, so a finite value has matched by the last
  // pass. 13.67f is tried as 1e+01, 14, 13.7 and then 13.67, which matches.
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
    if (std::strtof(buf, nullptr) == v) break;
  }
  // Parsed as a double this time; going through float would bring the long tail back.
  return std::strtod(buf, nullptr);
}
nlohmann::ordered_json arr(const float (&v)[3]) { return nlohmann::ordered_json::array({dec(v[0]), dec(v[1]), dec(v[2])}); }
}  // namespace

// Grouped as in the header; the perk variants are written out by perk, so a
// reader needs none of the formulas' branches.
nlohmann::ordered_json toJson() {
  nlohmann::ordered_json j;
  j["start"] = {{"car", arr(kCarStart)}, {"colliders", arr(kCollidersAt)}, {"heroFromCar", arr(kHeroFromCar)}};
  // steerDivisor tests easySteer first, so both perks together would give 2, the same as easySteer
  // alone.
  j["drive"] = {{"drive", dec(kDrive)},
                {"fastDrive", dec(kFastDrive)},
                {"slowAreaFactor", dec(kSlowAreaFactor)},
                {"slowAreaDrive", dec(kSlowAreaDrive)},
                {"steerDivisor", {{"base", dec(steerDivisor(false, false))},
                                  {"easySteer", dec(steerDivisor(true, false))},
                                  {"stableCar", dec(steerDivisor(false, true))}}},
                {"leanDivisor", dec(kLeanDivisor)},
                {"throwLeanFactor", dec(kThrowLeanFactor)}};
  j["aim"] = {{"angleRise", {{"base", dec(angleRise(false))}, {"slowAngleRise", dec(angleRise(true))}}},
              {"maxThrowAngle", dec(kMaxThrowAngle)}};
  j["launch"] = {{"perSpeed", dec(kLaunchPerSpeed)},
                 {"seconds", kLaunchSeconds},
                 {"divisor", {{"base", dec(launchDivisor(false))}, {"smoothFly", dec(launchDivisor(true))}}},
                 {"base", {{"base", dec(launchBase(false))}, {"smoothFly", dec(launchBase(true))}}},
                 {"throwSpeedFactor", {{"base", dec(throwSpeedFactor(false))}, {"fasterThrow", dec(throwSpeedFactor(true))}}}};
  // The rocket directions are not unit vectors: the acceleration is dir times accel, for rocket1
  // (0, 525, -210).
  j["flight"] = {{"steer", dec(kHeroSteer)},
                 {"jetpackSteer", dec(kJetpackSteer)},
                 {"aerodynamicFactor", dec(heroSteerFactor(true))},
                 {"jetpack", {{"down", dec(kJetpackDown)}, {"forward", dec(kJetpackForward)}}},
                 {"rocket1", {{"dir", arr(kRocket1Dir)}, {"accel", dec(kRocket1Accel)}, {"seconds", kRocket1Seconds}}},
                 {"rocket2", {{"dir", arr(kRocket2Dir)}, {"accel", dec(kRocket2Accel)}, {"seconds", kRocket2Seconds}}}};
  // angleStep is 10/60 held as a float and goes out as 0.16666667. The window's inner list starts
  // with a number, not a key, so it becomes a plain array.
  j["tutorial"] = {{"carReset", arr(kTutorialCarReset)},
                   {"creepOutZ", dec(kTutorialCreepOutZ)},
                   {"creepSpeed", dec(kTutorialCreepSpeed)},
                   {"angleStep", dec(kTutorialAngleStep)},
                   {"angleDelay", kTutorialAngleDelay},
                   {"anglePeriod", kTutorialAnglePeriod},
                   {"window", {dec(kTutorialWindowLow), dec(kTutorialWindowHigh)}},
                   {"maxAngle", dec(kTutorialMaxAngle)},
                   {"heroFromCar", arr(kTutorialHeroFromCar)},
                   {"launchForce", dec(kTutorialLaunchForce)},
                   {"launchDivisor", dec(kTutorialLaunchDivisor)},
                   {"launchSeconds", kTutorialLaunchSeconds},
                   {"landedY", dec(kTutorialLandedY)},
                   {"flightLimit", kTutorialFlightLimit}};
  return j;
}

}  // namespace game::tuning
