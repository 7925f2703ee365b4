/*
 * Checks each named easing curve at its start, middle and end against a table of expected
 * midpoints, then the lookup by name. The curves are listed by the engine and not by the test, so
 * a curve added there without a midpoint here fails.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "engine/scene/errors.h"
#include "engine/tween/easing.h"

using namespace engine;

// Values at the midpoint, worked out by hand from the curves' definitions.
TEST(Easing, EveryCurveAtZeroHalfAndOne) {
  // Each in/out pair mirrors the other, so their midpoints add up to 1: easeInBack -0.0876975 and
  // easeOutBack 1.0876975. The InOut curves all cross at 0.5.
  const std::map<std::string, float> half = {
      {"linear", 0.5f},
      {"easeInQuad", 0.25f},          {"easeOutQuad", 0.75f},          {"easeInOutQuad", 0.5f},
      {"easeInCubic", 0.125f},        {"easeOutCubic", 0.875f},        {"easeInOutCubic", 0.5f},
      {"easeInQuart", 0.0625f},       {"easeOutQuart", 0.9375f},       {"easeInOutQuart", 0.5f},
      {"easeInQuint", 0.03125f},      {"easeOutQuint", 0.96875f},      {"easeInOutQuint", 0.5f},
      {"easeInSine", 0.2928932f},     {"easeOutSine", 0.7071068f},     {"easeInOutSine", 0.5f},
      {"easeInExpo", 0.03125f},       {"easeOutExpo", 0.96875f},       {"easeInOutExpo", 0.5f},
      {"easeInCirc", 0.1339746f},     {"easeOutCirc", 0.8660254f},     {"easeInOutCirc", 0.5f},
      {"easeInBack", -0.0876975f},    {"easeOutBack", 1.0876975f},     {"easeInOutBack", 0.5f},
      {"easeInElastic", -0.015625f},  {"easeOutElastic", 1.015625f},   {"easeInOutElastic", 0.5f},
      {"easeInBounce", 0.234375f},    {"easeOutBounce", 0.765625f},    {"easeInOutBounce", 0.5f},
      // Our own two: a spring that has overshot by the middle, a punch that
      // is still shaking there.
      {"spring", 1.0f - 0.25f * std::exp(-1.5f) * std::cos(1.5f * 3.14159265f)},
      {"punch", 0.5f + 0.5f * std::pow(2.0f, -5.0f) * std::sin(2 * 3.14159265f * 0.5f / 0.3f)},
  };
  const auto names = easeNames();
  // Going through a set removes duplicates. With the same size, and each name found in the table,
  // the two lists must be identical.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), half.size());
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(half.count(name)) << "no midpoint value for " << name;
    const EaseFn f = findEase(name);
    ASSERT_NE(f, nullptr);
    // Both ends are exact, with no tolerance: a tween that multiplies by the curve would otherwise
    // miss its start or target slightly. This holds for spring and punch too.
    EXPECT_EQ(f(0.0f), 0.0f);
    EXPECT_EQ(f(1.0f), 1.0f);
    EXPECT_NEAR(f(0.5f), half.at(name), 1e-5f);
  }
}

TEST(Easing, NamesAndTheDefault) {
  EXPECT_STREQ(kDefaultEase, "easeOutExpo");
  // Lookup ignores case. For an unknown name findEase returns null, to be tested by the caller,
  // while easeByName throws with the name in the message.
  EXPECT_EQ(findEase("easeoutcirc"), findEase("easeOutCirc"));
  EXPECT_EQ(findEase("easeOutWobble"), nullptr);
  try {
    easeByName("easeOutWobble");
    FAIL() << "an unknown easing was accepted";
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("easeOutWobble"), std::string::npos);
  }
}
