// The tuning table the scene generator reads: the game's own numbers, written
// as a person would type them, so the generated scenes carry 13.67, not the
// float's long double expansion.
#include <gtest/gtest.h>

#include "game/core/tuning.h"

namespace {

TEST(TuningTable, CarriesTheGamesNumbersInShortDecimals) {
  namespace t = game::tuning;
  const auto j = t::toJson();
  EXPECT_EQ(j["start"]["car"].dump(), "[36.0,13.67,91.5]");
  EXPECT_EQ(j["flight"]["rocket1"]["dir"].dump(), "[0.0,1.5,-0.6]");
  EXPECT_EQ(j["drive"]["slowAreaFactor"].dump(), "0.001");
  // each printed value reads back as the float the game flies with
  const struct {
    const nlohmann::ordered_json& v;
    float want;
  } cases[] = {
      {j["start"]["car"][1], t::kCarStart[1]},
      {j["drive"]["slowAreaDrive"], t::kSlowAreaDrive},
      {j["drive"]["steerDivisor"]["stableCar"], t::steerDivisor(false, true)},
      {j["aim"]["angleRise"]["slowAngleRise"], t::angleRise(true)},
      {j["launch"]["base"]["smoothFly"], t::launchBase(true)},
      {j["flight"]["rocket2"]["dir"][1], t::kRocket2Dir[1]},
  };
  for (const auto& c : cases) EXPECT_EQ(static_cast<float>(c.v.get<double>()), c.want) << c.v.dump();
}

// The hero's push and the bot's plan of it both come from launch(): the
// angle decides how steep, the car's speed how hard, the perk both.
TEST(TuningTable, LaunchPushByAngleSpeedAndPerk) {
  namespace t = game::tuning;
  const t::Launch plain = t::launch(0.1f, 30.0f, 10.0f, false);
  EXPECT_EQ(plain.direction, glm::vec3(0.1f, 1.0f, -1.0f));
  EXPECT_FLOAT_EQ(plain.force, 10.0f * 4000 + 2100);
  const t::Launch medusa = t::launch(0, 30.0f, 10.0f, true);
  EXPECT_FLOAT_EQ(medusa.direction.y, 30.0f / 25);
  EXPECT_FLOAT_EQ(medusa.force, 10.0f * 4000 + 1900);
}

}  // namespace
