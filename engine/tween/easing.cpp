/*
 * Maps a curve's name to a plain function from progress to eased progress. Lookup walks one static
 * table, whose rows pair a name with a curve wrapped to hit both ends exactly. The curves keep no
 * state, so a returned pointer can be stored and called for as long as the program runs.
 */
#include "engine/tween/easing.h"

#include <cctype>
#include <cmath>

#include "engine/scene/errors.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kBack = 1.70158f;
// The in-out form draws each half at half height; the larger factor keeps its dip at about 0.1,
// the same as in the one-way forms.
constexpr float kBackInOut = kBack * 1.525f;

// Four parabolas of the same steepness, each shifted to its own centre and raised so that
// neighbours meet at 1. At t = 0.5 the second applies: t becomes about -0.045, and the result is
// 0.75 + 0.0156 = 0.7656.
float bounceOut(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// The curves proper; the table wraps each so that the ends are exact, which
// the curves with exponentials and sines alone would only approximate.
float linear(float t) { return t; }
float inQuad(float t) { return t * t; }
// The out forms are the in forms turned round, 1 - in(1 - t), so they start fast and end slowly.
float outQuad(float t) { return 1 - (1 - t) * (1 - t); }
// The second half mirrors the first about the middle: 0.25 gives 0.125 and 0.75 gives 1 - 0.125 =
// 0.875.
float inOutQuad(float t) { return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2; }
float inCubic(float t) { return t * t * t; }
float outCubic(float t) { return 1 - std::pow(1 - t, 3.0f); }
float inOutCubic(float t) { return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2; }
float inQuart(float t) { return t * t * t * t; }
float outQuart(float t) { return 1 - std::pow(1 - t, 4.0f); }
float inOutQuart(float t) { return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.0f) / 2; }
float inQuint(float t) { return t * t * t * t * t; }
float outQuint(float t) { return 1 - std::pow(1 - t, 5.0f); }
float inOutQuint(float t) { return t < 0.5f ? 16 * t * t * t * t * t : 1 - std::pow(-2 * t + 2, 5.0f) / 2; }
float inSine(float t) { return 1 - std::cos(t * kPi / 2); }
float outSine(float t) { return std::sin(t * kPi / 2); }
float inOutSine(float t) { return -(std::cos(kPi * t) - 1) / 2; }
// At 0 this is 2^-10, about 0.001, and outExpo misses 1 by the same amount at its end; the wrapper
// hides both gaps.
float inExpo(float t) { return std::pow(2.0f, 10 * t - 10); }
float outExpo(float t) { return 1 - std::pow(2.0f, -10 * t); }
float inOutExpo(float t) {
  return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
}
// The root needs t within 0..1, which the wrapper ensures before calling.
float inCirc(float t) { return 1 - std::sqrt(1 - t * t); }
float outCirc(float t) { return std::sqrt(1 - (t - 1) * (t - 1)); }
float inOutCirc(float t) {
  return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - std::pow(-2 * t + 2, 2.0f)) + 1) / 2;
}
// Dips to about -0.1 near t = 0.42 before rising; outBack mirrors this and peaks at about 1.1.
// Callers must accept values outside 0..1.
float inBack(float t) { return (kBack + 1) * t * t * t - kBack * t * t; }
float outBack(float t) {
  const float u = t - 1;
  return 1 + (kBack + 1) * u * u * u + kBack * u * u;
}
float inOutBack(float t) {
  return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((kBackInOut + 1) * 2 * t - kBackInOut)) / 2
                  : (std::pow(2 * t - 2, 2.0f) * ((kBackInOut + 1) * (t * 2 - 2) + kBackInOut) + 2) / 2;
}
float inElastic(float t) { return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * (2 * kPi / 3)); }
float outElastic(float t) { return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1; }
// The phase of 11.125 puts the sine at -1 when t = 0.5, so both halves meet at exactly one half
// there.
float inOutElastic(float t) {
  constexpr float c = 2 * kPi / 4.5f;
  return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c)) / 2
                  : (std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c)) / 2 + 1;
}
float inBounce(float t) { return 1 - bounceOut(1 - t); }
float outBounce(float t) { return bounceOut(t); }
float inOutBounce(float t) { return t < 0.5f ? (1 - bounceOut(1 - 2 * t)) / 2 : (1 + bounceOut(2 * t - 1)) / 2; }
// Overshoots by about a sixth, settles with a small wobble.
float spring(float t) { return 1 - (1 - t) * (1 - t) * std::exp(-3 * t) * std::cos(3 * kPi * t); }
// Straight progress with a quick decaying shake on top.
float punch(float t) { return t + (1 - t) * std::pow(2.0f, -10 * t) * std::sin(2 * kPi * t / 0.3f); }

// Taking the curve as a template argument makes each wrapper an ordinary function that fits
// EaseFn. Input at or beyond an end gives exactly 0 or 1.
template <float (*F)(float)>
float exact(float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  return F(t);
}

struct Entry {
  const char* name;
  EaseFn fn;
};

constexpr Entry kTable[] = {
    {"linear", exact<linear>},
    {"easeInQuad", exact<inQuad>},       {"easeOutQuad", exact<outQuad>},       {"easeInOutQuad", exact<inOutQuad>},
    {"easeInCubic", exact<inCubic>},     {"easeOutCubic", exact<outCubic>},     {"easeInOutCubic", exact<inOutCubic>},
    {"easeInQuart", exact<inQuart>},     {"easeOutQuart", exact<outQuart>},     {"easeInOutQuart", exact<inOutQuart>},
    {"easeInQuint", exact<inQuint>},     {"easeOutQuint", exact<outQuint>},     {"easeInOutQuint", exact<inOutQuint>},
    {"easeInSine", exact<inSine>},       {"easeOutSine", exact<outSine>},       {"easeInOutSine", exact<inOutSine>},
    {"easeInExpo", exact<inExpo>},       {"easeOutExpo", exact<outExpo>},       {"easeInOutExpo", exact<inOutExpo>},
    {"easeInCirc", exact<inCirc>},       {"easeOutCirc", exact<outCirc>},       {"easeInOutCirc", exact<inOutCirc>},
    {"easeInBack", exact<inBack>},       {"easeOutBack", exact<outBack>},       {"easeInOutBack", exact<inOutBack>},
    {"easeInElastic", exact<inElastic>}, {"easeOutElastic", exact<outElastic>}, {"easeInOutElastic", exact<inOutElastic>},
    {"easeInBounce", exact<inBounce>},   {"easeOutBounce", exact<outBounce>},   {"easeInOutBounce", exact<inOutBounce>},
    {"spring", exact<spring>},
    {"punch", exact<punch>},
};

// The casts matter: tolower is undefined for negative values, which a plain char can hold for
// non-ASCII bytes.
bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

EaseFn findEase(std::string_view name) {
  // Scene authors write "easeoutcirc" as often as "easeOutCirc"; both mean the same curve.
  for (const Entry& e : kTable)
    if (sameName(e.name, name)) return e.fn;
  return nullptr;
}

// For callers that can't go on without the curve; findEase suits those with a fallback of their
// own.
EaseFn easeByName(std::string_view name) {
  if (EaseFn f = findEase(name)) return f;
  throw ContentError("unknown easing \"" + std::string(name) + "\"");
}

// Gives the names in table order and in the table's spelling, whatever case a lookup accepts.
std::vector<std::string> easeNames() {
  std::vector<std::string> out;
  for (const Entry& e : kTable) out.emplace_back(e.name);
  return out;
}

}  // namespace engine
