// The level's effect helpers as a player meets them in a wall game played by
// the bot: the ceiling fan turns at its scheduled rate, the lamp shade's
// lining faces inwards so its inside shows from below, and the speed lines
// come at a fresh angle at every throw.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/media/mesh_filter.h"
#include "game/bot/autoplay_bot.h"
#include "wall_support.h"

namespace {

float turnedSince(float now, float before) { return std::fmod(now - before + 720.0f, 360.0f); }

}  // namespace

TEST(EffectsScene, FanTurnsLiningFacesInAndSpeedLinesTurnAtEachThrow) {
  walle2e::Game g;
  g.load();
  g.rt->frame();

  // Two degrees a step of the schedule: about 120 degrees a second.
  engine::GameObject& blades = g.object("Blades");
  const float before = blades.localEulerAngles().y;
  const double from = g.now();
  g.runUntil([&] { return g.now() >= from + 1.0 - 1e-9; }, 2);
  EXPECT_NEAR(turnedSince(blades.localEulerAngles().y, before), 120, 4);

  // The shell's outside faces out, its lining in, wound the other way round.
  auto shell = g.object("Shade").component<engine::MeshFilter>().sharedMesh();
  auto lining = g.object("ShadeLining").component<engine::MeshFilter>().sharedMesh();
  ASSERT_EQ(shell->vertices.size(), lining->vertices.size());
  for (size_t i = 0; i < shell->vertices.size(); ++i) {
    const glm::vec2 out(shell->vertices[i].x, shell->vertices[i].z);
    EXPECT_GT(glm::dot(glm::vec2(shell->normals[i].x, shell->normals[i].z), out), 0) << i;
    EXPECT_LT(glm::dot(glm::vec2(lining->normals[i].x, lining->normals[i].z), out), 0) << i;
  }
  const auto& a = shell->subMeshes[0];
  const auto& b = lining->subMeshes[0];
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i + 2 < a.size(); i += 3) {
    EXPECT_EQ(b[i], a[i + 1]);
    EXPECT_EQ(b[i + 1], a[i]);
    EXPECT_EQ(b[i + 2], a[i + 2]);
  }

  // The speed lines are switched on at each throw, at a new turn about
  // their view axis each time.
  engine::GameObject& lines = g.object("Speedlines");
  g.rt->input().addSource(game::makeAutoplayBot({}));
  std::vector<glm::vec3> atThrow;
  bool was = lines.activeInHierarchy();
  glm::vec3 last = lines.localEulerAngles();
  g.runUntil([&] {
    const bool on = lines.activeInHierarchy();
    if (on && !was) {
      const glm::vec3 e = lines.localEulerAngles();
      EXPECT_NEAR(e.x, last.x, 1e-2);
      EXPECT_NEAR(e.y, last.y, 1e-2);
      atThrow.push_back(e);
    }
    if (!on) last = lines.localEulerAngles();
    was = on;
    return atThrow.size() >= 3;
  }, 120);
  ASSERT_EQ(atThrow.size(), 3u);
  EXPECT_NE(atThrow[0].z, atThrow[1].z);
  EXPECT_NE(atThrow[1].z, atThrow[2].z);
}
